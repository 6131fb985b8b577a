/*
 * Rounds extended values to integers or tenths, and does 32-bit arithmetic in unsigned types,
 * where overflow is defined to wrap.
 */
#include "numbers/rounding.h"

#include "numbers/failure.h"

namespace talvenor {

std::int64_t integerRound(Extended x)
{
    const IntegerResult r = roundToInteger(x);
    if (r.status != Status::ok)
        throw invalidOperation();
    return r.value;
}

std::int32_t low32(std::int64_t value)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value)));
}

double roundToOneDecimal(double x)
{
    constexpr double tenth = 0.1;
    // Take 2.75: the double tenth lies slightly above 0.1, so the extended quotient is just below
    // 27.5, n is 27 and the result 2.7.
    const std::int64_t n = integerRound(div(x, tenth));
    return toDouble(mul(n, tenth));
}

std::int32_t wrappingAdd(std::int32_t a, std::int32_t b)
{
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
