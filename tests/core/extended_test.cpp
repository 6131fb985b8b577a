// The extended type's corners with the bits the x87 gives, so that a build
// without an x87 (ARM, WebAssembly) checks them too.

#include "numbers/conversions.h"
#include "numbers/extended.h"
#include "numbers/failure.h"

#include <gtest/gtest.h>

#include <functional>

namespace talvenor {
namespace {

// Builds a value from its parts. The exponent is biased by 0x3fff, and the significand shows its
// leading 1 in bit 63, so 1.0 is exponent 0x3fff with significand 1 << 63.
Extended bits(bool negative, std::uint16_t exponent, std::uint64_t significand)
{
    return Extended::fromBits(negative, exponent, significand);
}

// Reads with German settings, so the texts in the tables use a decimal comma.
Extended decimal(const char* text)
{
    return toDecimal(text, RegionalSettings::german());
}

const Extended one = 1;
// Exponent field 0 with the lowest significand bit alone: 2^-16445, about 3.6E-4951.
const Extended smallestSubnormal = bits(false, 0, 1);
// 0x7ffe is the highest exponent of a finite number, as 0x7fff is kept for infinities and NaNs.
const Extended largest = bits(false, 0x7ffe, ~std::uint64_t(0));

struct BitsCase {
    const char* name;
    // Deferred until the test runs, so a Failure thrown by a conversion is reported by that test
    // and does not end the program while the table is being set up.
    std::function<Extended()> compute;
    Extended expected;
};

// The tie cases add to 1.0, whose last bit is worth 2^-63. Adding 2^-64 is exactly half of that
// and leaves the even significand; adding 1.5 times 2^-64 is three quarters and rounds up by one.
// Among the subnormals the unit is about 3.645E-4951, so 3.6E-4951 rounds to one unit, while
// 1.8E-4951 lies just below half and becomes zero. The double 0.1 is slightly larger than the
// extended one, hence the negative difference.
const BitsCase bitsCases[] = {
    {"a subnormal text stays subnormal", [] { return decimal("1E-4940"); }, bits(false, 0, 0x0000000663278e62)},
    {"a text near the smallest subnormal", [] { return decimal("-3,6E-4951"); }, bits(true, 0, 1)},
    {"below half the smallest subnormal", [] { return decimal("1,8E-4951"); }, bits(false, 0, 0)},
    {"the largest finite text", [] { return decimal("1,1897314953572317650E4932"); }, largest},
    {"one tenth", [] { return decimal("0,1"); }, bits(false, 0x3ffb, 0xcccccccccccccccd)},
    {"a tie goes to even", [] { return add(one, bits(false, 0x3fff - 64, 1ULL << 63)); },
     bits(false, 0x3fff, 1ULL << 63)},
    {"above the tie rounds up", [] { return add(one, bits(false, 0x3fff - 64, 3ULL << 62)); },
     bits(false, 0x3fff, (1ULL << 63) + 1)},
    {"half the smallest subnormal is a tie to zero", [] { return mul(smallestSubnormal, 0.5); }, bits(false, 0, 0)},
    {"three quarters of it round up", [] { return mul(smallestSubnormal, 0.75); }, smallestSubnormal},
    {"one third", [] { return div(1, 3); }, bits(false, 0x3ffd, 0xaaaaaaaaaaaaaaab)},
    {"minus two thirds", [] { return div(-2, 3); }, bits(true, 0x3ffe, 0xaaaaaaaaaaaaaaab)},
    {"the extended tenth less the double one", [] { return sub(decimal("0,1"), 0.1); },
     bits(true, 0x3fc5, 0xccc0000000000000)},
    {"270,43", [] { return decimal("270,43"); }, bits(false, 0x4007, 0x87370a3d70a3d70a)},
    {"0,0601654", [] { return decimal("0,0601654"); }, bits(false, 0x3ffa, 0xf66ffe959cb4d70d)},
    {"0,84626", [] { return decimal("0,84626"); }, bits(false, 0x3ffe, 0xd8a47ecfe9b7bf1f)},
    {"-22,2879", [] { return decimal("-22,2879"); }, bits(true, 0x4003, 0xb24d9e83e425aee6)},
    {"0,95", [] { return decimal("0,95"); }, bits(false, 0x3ffe, 0xf333333333333333)},
    // A separator without digits is zero, and the sign stays.
    {"-,", [] { return decimal("-,"); }, bits(true, 0, 0)},
    {"+,", [] { return decimal("+,"); }, bits(false, 0, 0)},
    {"-,e5", [] { return decimal("-,e5"); }, bits(true, 0, 0)},
    {",e-3", [] { return decimal(",e-3"); }, bits(false, 0, 0)},
};

class ExtendedBits : public ::testing::TestWithParam<BitsCase> {};

TEST_P(ExtendedBits, AreTheX87Bits)
{
    const Extended got = GetParam().compute();
    const Extended& want = GetParam().expected;
    // Compares the three parts because == treats -0 and +0 as equal, and the zero cases of the
    // table differ in nothing but the sign.
    EXPECT_TRUE(got.negative() == want.negative() && got.biasedExponent() == want.biasedExponent() &&
                got.significand() == want.significand())
        << GetParam().name << ": " << got << " instead of " << want;
}

// No name generator is given, since the case names contain spaces and commas. Tests are numbered,
// and the failure message supplies the name.
INSTANTIATE_TEST_SUITE_P(Table, ExtendedBits, ::testing::ValuesIn(bitsCases));

TEST(ExtendedStatus, OverflowAndSpecialQuotientsAreReported)
{
    // The Raw functions hand back a status with the result, so these corners can be checked
    // without catching a Failure.
    EXPECT_EQ(mulRaw(largest, 2).status, Status::overflow);
    EXPECT_EQ(addRaw(largest, largest).status, Status::overflow);
    EXPECT_EQ(subRaw(-largest, largest).status, Status::overflow);
    EXPECT_EQ(divRaw(largest, smallestSubnormal).status, Status::overflow);
    // Zero by zero is invalid, while a nonzero number by zero is a division by zero; the two must
    // stay distinct.
    EXPECT_EQ(divRaw(0, 0).status, Status::invalid);
    EXPECT_EQ(divRaw(-5, 0).status, Status::divisionByZero);
    EXPECT_EQ(toDoubleRaw(largest).status, Status::overflow);
    // The tie goes to the even neighbour, -2^63. An int64 could hold that, yet it is reported as
    // invalid; one above it, on the next line, is accepted.
    EXPECT_EQ(roundToInteger(-9223372036854775807.5L).status, Status::invalid);
    EXPECT_EQ(roundToInteger(-9223372036854775807.0L).value, INT64_MIN + 1);
}

TEST(ExtendedZero, KeepsTheSignsTheHardwareKeeps)
{
    EXPECT_FALSE(sub(5, 5).negative());  // an exact cancellation is +0
    EXPECT_TRUE(mul(-0.0, 7).negative());  // a product of zero keeps the sign
    EXPECT_TRUE(add(-0.0, -0.0).negative());
    EXPECT_TRUE(mul(-smallestSubnormal, 0.5).negative());  // an underflow to zero too
    // Equality and order ignore the sign of zero, although the sign itself is kept.
    EXPECT_EQ(Extended(-0.0), Extended(0.0));
    EXPECT_LT(Extended(-1), Extended(-0.0));
    // The smallest subnormal is below the smallest normal number, 2^-16382, so the order has to
    // hold across the change from exponent field 0 to 1.
    EXPECT_LT(smallestSubnormal, bits(false, 1, 1ULL << 63));
}

}  // namespace
}  // namespace talvenor
