#pragma once

#include "numbers/extended.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace talvenor {

// digits * 10^exponent10 rounded to the nearest extended value, ties to even,
// however many digits there are: too small a value becomes a subnormal or
// zero, too large a one is an overflow. digits holds '0' to '9' only.
ExtendedResult decimalToExtended(bool negative, std::string_view digits, std::int64_t exponent10);

// The first count significant digits of |x| (x nonzero), rounded to nearest
// with ties to even: |x| ~ 0.d1d2...d_count * 10^exponent.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};
DecimalDigits significantDigits(Extended x, int count);

}  // namespace talvenor
