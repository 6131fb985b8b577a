#pragma once

#include "numbers/civil_date.h"
#include "numbers/extended.h"

#include <cstdint>
#include <string>

namespace talvenor {

// Decimal digits, "-" when negative, no grouping.
std::string integerDisplay(std::int64_t value);

// The general format: 15 significant digits, trailing zeros dropped, fixed
// notation from 0.0001 to below 10^15, else scientific ("1E-5", "1E15").
std::string numberDisplay(Extended x, char decimalSeparator);

// x rounded half away from zero to one decimal: "30,3", "-0,5", for
// the figures the program derives beside the calculators' results (their
// captions keep the general format). Any double gives a text, never a
// failure: one too large for tenths is written with all its digits, a
// non-finite one as "∞", "-∞" or "–".
std::string withOneDecimal(double x, char decimalSeparator);

// Tokens d, dd, M, MM, yy, yyyy of the format; every other character as is.
std::string dateDisplay(const CivilDate& date, const std::string& format);

}  // namespace talvenor
