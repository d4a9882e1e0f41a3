#pragma once

#include <QStringView>

#include <cstdint>
#include <optional>

namespace gv {

// The value of a text read as a number, the way the classic BASIC Val() reads it:
// blanks, tabs and line feeds are ignored anywhere; an optional sign, digits with at
// most one period, an optional E or D exponent; "&H" and "&O" prefixes read hexadecimal
// and octal integers. Reading stops at the first character that does not fit; no number
// gives 0. The period is the decimal point whatever the locale.
double numericValue(QStringView text);

// The value of a text converted the way a property assignment converts it: the whole text,
// blanks and tabs around it aside, must read as one number: an optional sign, digits with at
// most one period, an optional E or D exponent, or an "&H" / "&O" integer. nullopt for
// anything else, the empty text included (where the classic runtime raises Type mismatch).
// A number too large for a double gives an infinity of its sign.
std::optional<double> strictNumericValue(QStringView text);

// Half-to-even rounding ("banker's rounding"): 40.5 -> 40, 2.5 -> 2, 1.5 -> 2.
double roundHalfEven(double value);

// Rounded to a 32-bit signed integer; values beyond the range are clamped to it and
// NaN gives 0, so a wild size never ends the program.
std::int32_t roundToInt32(double value);

// Rounded to a 16-bit signed integer; nullopt when the rounded value does not fit
// (where the classic runtime would raise Overflow) or the value is NaN.
std::optional<std::int16_t> roundToInt16(double value);

} // namespace gv
