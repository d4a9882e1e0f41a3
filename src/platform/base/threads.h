#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace gv {

// Starts body on a detached thread of its own; false when no thread could be made (the
// system is out of threads or memory), body then not having run and left whole.
using ThreadStarter = bool (*)(std::function<void()> &body);
bool startDetachedThread(std::function<void()> &body);

// Runs work on a thread of its own, as std::async would, or in this call when no thread can
// be made: a start-up helper that cannot be had is no reason to end the program or to throw
// out of a slot. The thread is detached: the work must own what it uses, and what depends on
// its end waits for the future.
template <class Work>
std::future<std::invoke_result_t<Work>> asyncAside(Work work,
                                                   ThreadStarter start = startDetachedThread)
{
    using Result = std::invoke_result_t<Work>;
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    std::future<Result> result = task->get_future();
    std::function<void()> body = [task] { (*task)(); };
    if (!start(body))
        body();
    return result;
}

} // namespace gv
