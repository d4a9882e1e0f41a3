#pragma once

#include "platform/base/errors.h"

#include <utility>
#include <variant>

namespace gv {

// A value, or what kept it from being made: an error number unless said otherwise.
// error() of a result that holds a value is the error type's empty value (Err::None).
template <typename T, typename E = Err>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_held(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : m_held(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_held.index() == 0; }
    explicit operator bool() const { return ok(); }

    T &value() & { return std::get<0>(m_held); }
    const T &value() const & { return std::get<0>(m_held); }
    T &&value() && { return std::get<0>(std::move(m_held)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    E error() const { return ok() ? E{} : std::get<1>(m_held); }

private:
    std::variant<T, E> m_held;
};

} // namespace gv
