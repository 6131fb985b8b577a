#include "numbers/display.h"
#include "numbers/failure.h"

#include <gtest/gtest.h>

#include <limits>

namespace talvenor {
namespace {

struct NumberCase {
    long double x;
    const char* german;
};

// Fifteen significant digits are kept: 123456789012345.6 becomes 123456789012346, and the noise in
// 597.3000000000001 disappears. Exponents begin at 1E15 and, for small values, below 0.0001.
// Negative zero loses its sign. Literals without L are doubles first, so 1e-320 is already the
// nearest subnormal and shows other digits; 1e4000L needs a long double wider than a double.
const NumberCase numberCases[] = {
    {31.2, "31,2"},
    {5, "5"},
    {0.30000000000000004, "0,3"},
    {-12.2, "-12,2"},
    {1234567.8, "1234567,8"},
    {0.0001, "0,0001"},
    {0.00001, "1E-5"},
    {1e15, "1E15"},
    {123456789012345.6, "123456789012346"},
    {0.0, "0"},
    {-0.0, "0"},
    {597.3000000000001, "597,3"},
    {0.7000000000000001, "0,7"},
    {100, "100"},
    {400.0, "400"},
    {999999999999999.0, "999999999999999"},
    {9999999999999999.0, "1E16"},  // the 15-digit rounding carries into a new digit
    {1.5e-7, "1,5E-7"},
    {-2.5e20, "-2,5E20"},
    {0.000123, "0,000123"},
    {1e308, "1E308"},
    {1e-320, "9,99988867182683E-321"},
    {1e4000L, "1E4000"},
};

class NumberDisplay : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberDisplay, GeneralFormatWith15Digits)
{
    EXPECT_EQ(numberDisplay(GetParam().x, ','), GetParam().german);
}

INSTANTIATE_TEST_SUITE_P(Table, NumberDisplay, ::testing::ValuesIn(numberCases));

TEST(NumberDisplay, UsesTheRegionalSeparator)
{
    EXPECT_EQ(numberDisplay(31.2, '.'), "31.2");
}

TEST(IntegerDisplay, DigitsWithSignAndNoGrouping)
{
    EXPECT_EQ(integerDisplay(0), "0");
    EXPECT_EQ(integerDisplay(-130), "-130");
    EXPECT_EQ(integerDisplay(2147483647), "2147483647");
}

struct DateCase {
    CivilDate date;
    const char* format;
    const char* shown;
};

// A doubled letter pads to two digits and a single one does not; yy keeps the last two digits of
// the year, while yyyy pads year 1 to 0001.
const DateCase dateCases[] = {
    {{2011, 10, 14}, "dd.MM.yyyy", "14.10.2011"}, {{2011, 10, 24}, "dd.MM.yyyy", "24.10.2011"},
    {{2026, 1, 5}, "dd.MM.yyyy", "05.01.2026"},   {{2026, 1, 5}, "d.M.yyyy", "5.1.2026"},
    {{2026, 1, 5}, "M/d/yy", "1/5/26"},           {{2026, 1, 5}, "yyyy-MM-dd", "2026-01-05"},
    {{1, 1, 1}, "dd.MM.yyyy", "01.01.0001"},
};

class DateDisplay : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateDisplay, FollowsTheShortFormat)
{
    EXPECT_EQ(dateDisplay(GetParam().date, GetParam().format), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Table, DateDisplay, ::testing::ValuesIn(dateCases));

TEST(CivilDate, AddsDaysAcrossMonthsYearsAndLeapDays)
{
    // 14 December less 130 days: 105 days lead back to 31 August and 25 more to 6 August. The year
    // 2100 has no 29 February, being divisible by 100 but not by 400, and the day before 1 January
    // of year 1 falls in year 0.
    EXPECT_EQ(addDays({2026, 12, 14}, 10), (CivilDate{2026, 12, 24}));
    EXPECT_EQ(addDays({2026, 12, 14}, -130), (CivilDate{2026, 8, 6}));
    EXPECT_EQ(addDays({2024, 2, 28}, 1), (CivilDate{2024, 2, 29}));
    EXPECT_EQ(addDays({2100, 2, 28}, 1), (CivilDate{2100, 3, 1}));
    EXPECT_EQ(addDays({2026, 12, 31}, 1), (CivilDate{2027, 1, 1}));
    EXPECT_EQ(addDays({1, 1, 1}, -1), (CivilDate{0, 12, 31}));
}

TEST(FullStop, AppendedWhenTheLastCharacterSortsAfterThePoint)
{
    // Letters and digits sort after '.', so they get a stop. The point itself does not, which
    // prevents a double one, nor does '-', which comes just before it in ASCII. An empty text has
    // no last character and stays empty.
    EXPECT_EQ(withFullStop("Floating point division by zero"), "Floating point division by zero.");
    EXPECT_EQ(withFullStop("'99999999999' is not a valid integer value"),
              "'99999999999' is not a valid integer value.");
    EXPECT_EQ(withFullStop("Done."), "Done.");
    EXPECT_EQ(withFullStop("I/O error 28"), "I/O error 28.");
    EXPECT_EQ(withFullStop("a-"), "a-");
    EXPECT_EQ(withFullStop(""), "");
}

// Every double gives a text: the sign in front of the digits, and a value
// too large for tenths with all its digits rather than a failure.
TEST(WithOneDecimal, AnyDoubleGivesItsText)
{
    const struct {
        double x;
        const char* text;
    } cases[] = {
        {0.0, "0,0"},
        {-0.0, "0,0"},
        {-0.04, "0,0"},
        {-0.5, "-0,5"},
        {-597.3, "-597,3"},
        {597.3, "597,3"},
        {31.45, "31,4"},  // 31.45 is a little below, as a double
        {9.3e17, "930000000000000000,0"},
        {-1e16, "-10000000000000000,0"},
        {1e15 + 0.125, "1000000000000000,1"},
        {std::numeric_limits<double>::infinity(), "∞"},
        {-std::numeric_limits<double>::infinity(), "-∞"},
        {std::numeric_limits<double>::quiet_NaN(), "–"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withOneDecimal(c.x, ','), c.text) << c.x;
    const std::string huge = withOneDecimal(1e300, '.');
    EXPECT_EQ(huge.size(), 303u);
    EXPECT_TRUE(huge.starts_with("100000000000000005250476025520442024870446858110815915491585411551180245798890819"));
    EXPECT_TRUE(huge.ends_with(".0"));
    EXPECT_EQ(withOneDecimal(-std::numeric_limits<double>::max(), ',').size(), 312u);
}

}  // namespace
}  // namespace talvenor
