/*
 * Pins down which texts count as numbers and which value they give, for whole numbers and for
 * decimals. Each table row runs as a test of its own: with a value the result must match exactly,
 * without one the conversion must throw a Failure that quotes the text unchanged.
 */
#include "numbers/conversions.h"
#include "numbers/failure.h"

#include <gtest/gtest.h>

#include <optional>

namespace talvenor {
namespace {

struct IntegerCase {
    const char* text;
    std::optional<std::int32_t> value;  // nullopt: refused
};

// Decimal digits must fit a signed 32-bit number, but up to eight hex digits are taken as a bit
// pattern: $FFFFFFFF is -1, and negating $80000000 gives INT32_MIN again. Leading zeros do not
// count towards the decimal limit, as the last row shows.
const IntegerCase integerCases[] = {
    {"0", 0},
    {"620", 620},
    {"007", 7},
    {"2147483647", 2147483647},
    {"2147483648", std::nullopt},
    {"99999999999", std::nullopt},
    {"-2147483648", INT32_MIN},
    {"-2147483649", std::nullopt},
    {"+5", 5},
    {"-5", -5},
    {"   42", 42},
    {"42 ", std::nullopt},  // nothing may follow, not even a blank
    {"\t42", std::nullopt},  // only the space counts as a blank
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"-", std::nullopt},
    {"1a", std::nullopt},
    {"1,5", std::nullopt},
    {"$FF", 255},
    {"x1a", 26},
    {"X1A", 26},
    {"0x10", 16},
    {"0XfF", 255},
    {"-$10", -16},
    {"$FFFFFFFF", -1},
    {"$80000000", INT32_MIN},
    {"-$80000000", INT32_MIN},
    {"$7FFFFFFF", INT32_MAX},
    {"$100000000", std::nullopt},  // nine digits
    {"$", std::nullopt},
    {"0x", std::nullopt},
    {"$G", std::nullopt},
    {"00000000000000000001", 1},
};

class IntegerConversion : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerConversion, AcceptsOrRefusesWithTheWholeText)
{
    const IntegerCase& c = GetParam();
    if (c.value) {
        EXPECT_EQ(toInteger(c.text), *c.value);
    } else {
        // Only Failure is caught; another exception type leaves the test body and fails it as
        // well.
        try {
            toInteger(c.text);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const Failure& f) {
            EXPECT_EQ(f.message, std::string("'") + c.text + "' is not a valid integer value");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerConversion, ::testing::ValuesIn(integerCases));

struct DecimalCase {
    const char* text;
    char separator;
    std::optional<long double> value;
};

// Unlike whole numbers, decimals may have blanks after them, and a lone decimal mark is zero. With
// '.' as the separator both marks are understood, which gives "0.7,5" two of them. The expected
// values are long double and compared exactly, so where that type is wider than double, 0,7 must
// not be rounded to a double on the way.
const DecimalCase decimalCases[] = {
    {"0,75", ',', 0.75L},
    {"0,7", ',', 0.7L},
    {",", ',', 0.0L},
    {"5,", ',', 5.0L},
    {",5", ',', 0.5L},
    {"075", ',', 75.0L},
    {"007", ',', 7.0L},
    {"  12,5  ", ',', 12.5L},
    {"-3", ',', -3.0L},
    {"+3", ',', 3.0L},
    {"1E3", ',', 1000.0L},
    {"1,5e-2", ',', 0.015L},
    {"2e+1", ',', 20.0L},
    {"0.75", ',', std::nullopt},  // a point when the separator is ','
    {"1.000,5", ',', std::nullopt},
    {"", ',', std::nullopt},
    {"   ", ',', std::nullopt},
    {"-", ',', std::nullopt},
    {"abc", ',', std::nullopt},
    {"1,2,3", ',', std::nullopt},
    {"1E", ',', std::nullopt},
    {"E5", ',', std::nullopt},
    {"1 2", ',', std::nullopt},
    {"1E5000", ',', std::nullopt},  // beyond the extended range
    {"1E-5000", ',', 0.0L},  // an underflow is not an error
    {"0,75", '.', 0.75L},  // ',' is always a decimal mark
    {"0.75", '.', 0.75L},
    {"0.7,5", '.', std::nullopt},
};

class DecimalConversion : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalConversion, AcceptsOrRefusesWithTheWholeText)
{
    const DecimalCase& c = GetParam();
    const RegionalSettings settings{c.separator, "dd.MM.yyyy"};
    if (c.value) {
        EXPECT_EQ(toDecimal(c.text, settings), *c.value) << c.text;
    } else {
        try {
            toDecimal(c.text, settings);
            ADD_FAILURE() << "accepted '" << c.text << "'";
        } catch (const Failure& f) {
            EXPECT_EQ(f.message, std::string("'") + c.text + "' is not a valid floating point value");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DecimalConversion, ::testing::ValuesIn(decimalCases));

TEST(DecimalConversion, ThousandsOfDigitsExceedTheExtendedRange)
{
    // 10^5000 lies beyond the extended range, which ends near 1.19E4932. The second text is just
    // as long but its value is 7, so size decides and not the number of digits.
    const std::string huge = "1" + std::string(5000, '0');
    EXPECT_THROW(toDecimal(huge, RegionalSettings::german()), Failure);
    EXPECT_EQ(toDecimal(std::string(5000, '0') + "7", RegionalSettings::german()), 7.0L);
}

}  // namespace
}  // namespace talvenor
