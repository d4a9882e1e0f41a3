/*
 * Reads numbers from text, leniently or strictly, and rounds doubles to integers. The strict
 * reader first checks the shape of the whole text and then leaves the conversion to the lenient
 * one, so both must accept the same number forms: a form added to one belongs in the other. The
 * integer conversions share one half-to-even step and check the range before they narrow. Nothing
 * is kept between calls.
 */
#include "platform/base/numeric.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace gv {

namespace {

// A carriage return is not in this set, so it ends the number: "1", CR, "2" reads as 1.
bool isIgnored(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// Reads "&H..." or "&O..." after the ampersand; digits stop at the first that does not fit.
double radixValue(const std::u16string &s, std::size_t pos, int radix)
{
    // Summing in a double means long digit strings can't wrap round, though beyond 2^53 low digits
    // may be lost. The result is never negative: "&HFFFF" gives 65535.
    double value = 0;
    for (; pos < s.size(); ++pos) {
        const char16_t c = s[pos];
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        // Also stops at a digit too big for the radix: "&O18" gives 1.
        if (digit < 0 || digit >= radix)
            break;
        value = value * radix + digit;
    }
    return value;
}

} // namespace

double numericValue(QStringView text)
{
    // Blanks go first, so they can't split a number or a prefix: "1 2" reads as 12 and "& H1F" as
    // 31.
    std::u16string s;
    s.reserve(text.size());
    for (QChar c : text) {
        if (!isIgnored(c))
            s.push_back(c.unicode());
    }

    if (s.size() >= 2 && s[0] == u'&') {
        const char16_t kind = s[1];
        if (kind == u'H' || kind == u'h')
            return radixValue(s, 2, 16);
        if (kind == u'O' || kind == u'o')
            return radixValue(s, 2, 8);
        return 0;
    }

    // Collect the longest prefix that reads as a decimal number, in plain ASCII.
    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        // Only the minus is copied, because std::from_chars rejects a leading plus.
        if (s[i] == u'-')
            number.push_back('-');
        ++i;
    }
    bool digits = false;
    bool period = false;
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c >= u'0' && c <= u'9') {
            number.push_back(static_cast<char>(c));
            digits = true;
        } else if (c == u'.' && !period) {
            number.push_back('.');
            period = true;
        } else {
            break;
        }
    }
    if (!digits)
        return 0;
    // The exponent is gathered apart and joined only once it has a digit, so "5E+" still reads as
    // 5. A D becomes "e", the only exponent letter from_chars knows: "1D3" gives 1000.
    if (i < s.size() && (s[i] == u'E' || s[i] == u'e' || s[i] == u'D' || s[i] == u'd')) {
        std::string exponent = "e";
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exponent.push_back(static_cast<char>(s[j++]));
        bool expDigits = false;
        for (; j < s.size() && s[j] >= u'0' && s[j] <= u'9'; ++j) {
            exponent.push_back(static_cast<char>(s[j]));
            expDigits = true;
        }
        if (expDigits)
            number += exponent;
    }

    // from_chars ignores the locale, which keeps the period as decimal point. On a range error it
    // leaves value untouched, so that case needs a result of its own.
    double value = 0;
    const char *first = number.data();
    const char *last = first + number.size();
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: keep the sign of what was written.
        const bool negative = number.front() == '-';
        const auto e = number.find('e');
        const bool tiny = e != std::string::npos && e + 1 < number.size() && number[e + 1] == '-';
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity()
                        : std::numeric_limits<double>::infinity();
    }
    return value;
}

namespace {

bool isDigit(QChar c, int radix)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0' < radix;
    if (radix == 16)
        return (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
    return false;
}

// True when the whole text, already trimmed, is one number of the forms numericValue reads.
bool isWholeNumber(QStringView s)
{
    // Must accept only what numericValue reads to the end; otherwise strictNumericValue would
    // return the value of just a part of the text.
    qsizetype i = 0;
    const qsizetype n = s.size();
    if (n >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        const int radix = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        // A bare "&H" is refused here, while numericValue reads it as 0.
        if (radix == 0 || n == 2)
            return false;
        for (i = 2; i < n; ++i) {
            if (!isDigit(s[i], radix))
                return false;
        }
        return true;
    }
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    bool digits = false;
    bool period = false;
    for (; i < n; ++i) {
        if (isDigit(s[i], 10))
            digits = true;
        else if (s[i] == u'.' && !period)
            period = true;
        else
            break;
    }
    if (!digits)
        return false;
    if (i < n) {
        const QChar e = s[i].toUpper();
        if (e != u'E' && e != u'D')
            return false;
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        bool expDigits = false;
        for (; i < n && isDigit(s[i], 10); ++i)
            expDigits = true;
        // "5E" fails, though numericValue would take the 5.
        if (!expDigits)
            return false;
    }
    // Catches what is left after an exponent: "1E5x" stops at index 3 of 4.
    return i == n;
}

} // namespace

std::optional<double> strictNumericValue(QStringView text)
{
    // Only blanks and tabs at the ends are dropped. One inside stays and fails the check, so "1 2"
    // gives nullopt, not 12.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    const QStringView trimmed = text.sliced(first, last - first);
    if (!isWholeNumber(trimmed))
        return std::nullopt;
    return numericValue(trimmed);
}

double roundHalfEven(double value)
{
    // nearbyint rounds in the current rounding mode, which is to-nearest-even.
    return std::nearbyint(value);
}

std::int32_t roundToInt32(double value)
{
    // NaN compares false with everything, so it would pass both range tests below and reach the
    // cast, which is undefined for it.
    if (std::isnan(value))
        return 0;
    const double r = roundHalfEven(value);
    // The limits are compared as doubles, which hold them exactly, and before the cast, since
    // casting an out-of-range double is undefined. Infinities are clamped here too.
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(r);
}

std::optional<std::int16_t> roundToInt16(double value)
{
    if (std::isnan(value))
        return std::nullopt;
    const double r = roundHalfEven(value);
    // The range is tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768
    // and gives nullopt, and -32768.5 rounds to the even -32768 and fits.
    if (r < std::numeric_limits<std::int16_t>::min() ||
        r > std::numeric_limits<std::int16_t>::max())
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

} // namespace gv
