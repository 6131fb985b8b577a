#pragma once

#include "numbers/extended.h"

#include <cstdint>

namespace talvenor {

// Nearest integer, halves to even. A magnitude of 2^63 or more fails with
// "Invalid floating point operation".
std::int64_t integerRound(Extended x);

// The calculations store a rounded value in a signed 32-bit integer: its low
// 32 bits, taken modulo 2^32 without undefined behaviour.
std::int32_t low32(std::int64_t value);

// x / t rounded to an integer n, then n * t, where t is the double nearest to
// one tenth; a value halfway between two tenths thus rounds towards zero.
double roundToOneDecimal(double x);

// 32-bit sums and products wrap around like the registers they end up in.
std::int32_t wrappingAdd(std::int32_t a, std::int32_t b);
std::int32_t wrappingSub(std::int32_t a, std::int32_t b);
std::int32_t wrappingMul(std::int32_t a, std::int32_t b);

}  // namespace talvenor
