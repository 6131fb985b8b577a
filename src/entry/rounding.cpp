/*
 * Rounds extended values to integers or to one decimal, and does 32-bit arithmetic that wraps
 * instead of overflowing.
 */
#include "entry/rounding.h"

#include "entry/failure.h"

#include <cmath>

namespace talvenor {

namespace {
constexpr Extended twoTo63 = 9223372036854775808.0L;
}

// In the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
std::int64_t integerRound(Extended x)
{
    // Negated so that a NaN, which fails the comparison, is refused too.
    if (!(std::fabs(x) < twoTo63))
        throw invalidOperation();
    // Just below 2^63 the halves can round up onto 2^63 itself.
    const Extended rounded = std::nearbyint(x);
    if (!(std::fabs(rounded) < twoTo63))
        throw invalidOperation();
    return static_cast<std::int64_t>(rounded);
}

std::int32_t low32(std::int64_t value)
{
    // Keeps the low 32 bits: 2^32 + 5 gives 5, and 2^31 gives -2^31.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

double roundToOneDecimal(double x)
{
    constexpr double tenth = 0.1;
    // 12.34 / 0.1 is about 123.4, so n is 123 and the result 12.3.
    const std::int64_t n = integerRound(div(x, tenth));
    return toDouble(mul(static_cast<Extended>(n), tenth));
}

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
    // Unsigned sums wrap by definition, where a signed overflow would be undefined.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t wrappingSub(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

std::int32_t wrappingMul(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

}  // namespace talvenor
