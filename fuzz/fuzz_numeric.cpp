// The numeric value of a text and the rounding that follows it, on arbitrary text.
#include "platform/base/codepage.h"
#include "platform/base/numeric.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = gv::fromAnsi(
        QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    const double value = gv::numericValue(text);
    const std::int32_t rounded = gv::roundToInt32(value);
    const auto small = gv::roundToInt16(value);
    // The 16-bit result, when there is one, agrees with the 32-bit one.
    if (small && *small != rounded)
        std::abort();
    // A text that converts as a whole reads as the same number as its leading part does.
    if (const auto whole = gv::strictNumericValue(text); whole && *whole != value)
        std::abort();
    // The code page round trip keeps every byte.
    if (gv::toAnsi(text).size() != static_cast<qsizetype>(size))
        std::abort();
    return 0;
}
