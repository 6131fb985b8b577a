#pragma once

#include "numbers/extended.h"
#include "numbers/regional_settings.h"

#include <cstdint>
#include <string_view>

namespace talvenor {

// Text to a signed 32-bit integer: leading blanks, an optional sign, then
// decimal digits or a hexadecimal number introduced by $, x, X, 0x or 0X.
// Throws the integer conversion Failure naming the whole text.
std::int32_t toInteger(std::string_view text);

// Text to an extended number: blanks around, an optional sign, digits, an
// optional decimal mark with digits, an optional exponent. The mark is the
// regional separator; ',' is accepted too, because the entry rules let only
// ',' through and a row spacing could otherwise never be fractional under
// settings whose separator is '.'.
// Throws the decimal conversion Failure naming the whole text.
Extended toDecimal(std::string_view text, const RegionalSettings& settings);

}  // namespace talvenor
