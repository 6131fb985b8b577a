/*
 * Checks rounding, 32-bit wrapping and checked floating-point arithmetic against exact results.
 * Two tables feed the parameterised suites, one row per test, and the plain tests cover the
 * limits, where a value either wraps or ends in a thrown Failure. Doubles are compared without a
 * tolerance, so a difference in the last bit fails.
 */
#include "numbers/extended.h"
#include "numbers/failure.h"
#include "numbers/rounding.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace talvenor {
namespace {

struct OneDecimalCase {
    double x;
    double expected;
};

// The expected values are whole tenths times the double 0.1: 3 * 0.1 is 0.30000000000000004, so a
// plain 0.3 would not compare equal. Note that 0.75 gives 7 tenths, where an exact 7.5 rounded to
// even would give 8.
const OneDecimalCase oneDecimalCases[] = {
    {0.75, 0.7000000000000001},
    {0.25, 0.2},
    {31.25, 31.200000000000003},
    {-12.25, -12.200000000000001},
    {0.05, 0.0},
    {12.35, 12.3},
    {1.05, 1.0},
    {32.45, 32.5},
    {37.5, 37.5},
    {0.3, 0.30000000000000004},
    {597.3312, 597.3000000000001},
};

class RoundToOneDecimal : public ::testing::TestWithParam<OneDecimalCase> {};

TEST_P(RoundToOneDecimal, GivesTheExactDouble)
{
    EXPECT_EQ(roundToOneDecimal(GetParam().x), GetParam().expected) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Table, RoundToOneDecimal, ::testing::ValuesIn(oneDecimalCases));

// 1e18 is 1e19 tenths, above 2^63 (about 9.22e18); 9e17 is 9e18 tenths and still fits.
TEST(RoundToOneDecimal, FailsFrom2To63Tenths)
{
    EXPECT_THROW(roundToOneDecimal(1e18), Failure);
    EXPECT_NO_THROW(roundToOneDecimal(9e17));
}

struct IntegerRoundCase {
    long double x;
    std::int64_t expected;
};

const IntegerRoundCase integerRoundCases[] = {
    {32.5L, 32}, {33.5L, 34},         {-2.5L, -2},
    {-3.5L, -4}, {62.5L, 62},         {187.5L, 188},
    {0.49L, 0},  {93333.333L, 93333}, {9223372036854775807.0L - 1, 9223372036854775806},
};

class IntegerRound : public ::testing::TestWithParam<IntegerRoundCase> {};

TEST_P(IntegerRound, HalvesGoToEven)
{
    EXPECT_EQ(integerRound(GetParam().x), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerRound, ::testing::ValuesIn(integerRoundCases));

TEST(IntegerRound, MagnitudeOf2To63IsAnInvalidOperation)
{
    // -2^63 would fit std::int64_t but has to fail too. The last value is itself below 2^63 and
    // reaches it only by rounding, so a range check on the unrounded value would let it through.
    for (long double x :
         {9223372036854775808.0L, -9223372036854775808.0L, 1e30L, 9223372036854775807.5L /* rounds onto 2^63 */}) {
        try {
            integerRound(x);
            ADD_FAILURE() << "accepted " << static_cast<double>(x);
        } catch (const Failure& f) {
            EXPECT_EQ(f, invalidOperation());
        }
    }
}

TEST(Low32, KeepsTheLowBitsAsSigned)
{
    EXPECT_EQ(low32(93333), 93333);
    EXPECT_EQ(low32(4294967296LL + 5), 5);
    EXPECT_EQ(low32(2147483648LL), INT32_MIN);
    EXPECT_EQ(low32(-1), -1);
}

// 2147483647 * 100 is 50 * 2^32 - 100, and dropping the multiples of 2^32 leaves -100.
TEST(Wrapping, SumsAndProductsWrapAt32Bits)
{
    EXPECT_EQ(wrappingAdd(INT32_MAX, 1), INT32_MIN);
    EXPECT_EQ(wrappingSub(INT32_MIN, 1), INT32_MAX);
    EXPECT_EQ(wrappingMul(2147483647, 100), -100);
}

TEST(CheckedArithmetic, TurnsSpecialResultsIntoFailures)
{
    EXPECT_EQ(div(1, 2), 0.5L);
    const auto failureOf = [](auto&& f) -> std::string {
        try {
            f();
        } catch (const Failure& failure) {
            return failure.message;
        }
        return "no failure";
    };
    EXPECT_EQ(failureOf([] { div(1, 0); }), "Floating point division by zero");
    EXPECT_EQ(failureOf([] { div(-1, 0); }), "Floating point division by zero");
    EXPECT_EQ(failureOf([] { div(0, 0); }), "Invalid floating point operation");
    EXPECT_EQ(failureOf([] { mul(LDBL_MAX, 2); }), "Floating point overflow");
    // 1e309 is finite as a wide long double but above the largest double, about 1.8e308, so the
    // narrowing is what overflows.
    EXPECT_EQ(failureOf([] { toDouble(1e309L); }), "Floating point overflow");
    EXPECT_EQ(toDouble(1e-400L), 0.0);  // an underflow is no error
}

}  // namespace
}  // namespace talvenor
