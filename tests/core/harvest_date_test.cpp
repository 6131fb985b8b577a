/*
 * Follows a dried sample to a harvest date. The dry share is (trocken - leer) / (frisch - leer) in
 * percent, and each whole percent below 35 adds two days to a given today. Days, date and share
 * become captions in that order, so a failure partway leaves the earlier ones set. Tables cover
 * ordinary and failing input; single tests cover extreme values and the clear action.
 */
#include "estimators/harvest_date.h"

#include "grids.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using testing::captionOf;
using testing::failureMessage;

// Passed in as an argument, so the expected dates do not depend on the clock. In mid-December, 120
// days ahead also crosses into the next year.
const CivilDate today{2026, 12, 14};

struct HarvestCase {
    const char* frisch;
    const char* trocken;
    const char* leer;
    const char* days;
    const char* date;
    const char* share;
};

// First row: (350 - 200) / (700 - 200) is 30 %, so (35 - 30) * 2 = 10 days. The days use the share
// rounded to a whole percent, halves to even: 32.5 becomes 32 and gives 6 days. The share caption
// keeps one decimal, 31.25 showing as "31,2". Above 35 % the days turn negative and the date lies
// before today.
const HarvestCase harvestCases[] = {
    {"700", "350", "200", "10 Tage", "24.12.2026", "30"},
    {"600", "325", "200", "8 Tage", "22.12.2026", "31,2"},
    {"600", "330", "200", "6 Tage", "20.12.2026", "32,5"},
    {"300", "235", "200", "0 Tage", "14.12.2026", "35"},
    {"400", "276", "200", "-6 Tage", "08.12.2026", "38"},
    {"0", "0", "200", "-130 Tage", "06.08.2026", "100"},
    {"600", "100", "200", "120 Tage", "13.04.2027", "-25"},
    {"267", "223", "200", "2 Tage", "16.12.2026", "34,3"},  // 34.33 rounds to 34
    {"300", "233", "200", "4 Tage", "18.12.2026", "33"},
    {"400", "267", "200", "2 Tage", "16.12.2026", "33,5"},  // 33.5 rounds to 34
    {"400", "269", "200", "2 Tage", "16.12.2026", "34,5"},  // 34.5 rounds to 34
};

class HarvestDate : public ::testing::TestWithParam<HarvestCase> {};

TEST_P(HarvestDate, SetsDaysDateAndShareInThisOrder)
{
    const HarvestCase& c = GetParam();
    const Outcome o = estimateHarvestDate({c.frisch, c.trocken, c.leer}, today, RegionalSettings::german());
    ASSERT_FALSE(o.failure) << o.failure->message;
    const std::vector<Effect> expected{SetCaption{"P1_Ergebnis", c.days}, SetCaption{"P1_Ergebnis2", c.date},
                                       SetCaption{"P1_Ergebnis3", c.share}};
    EXPECT_EQ(o.effects, expected);
}

// Without a name generator the tests are numbered by row, so inserting a row renumbers those after
// it.
INSTANTIATE_TEST_SUITE_P(Table, HarvestDate, ::testing::ValuesIn(harvestCases));

struct HarvestFailureCase {
    const char* frisch;
    const char* trocken;
    const char* leer;
    const char* message;
    std::size_t captionsSet;
};

// The first row divides 150 by 0, the second 0 by 0, hence the two messages. In the last, 1e18 is
// still below 2^63 (about 9.2e18), so days and date are set before the share fails.
const HarvestFailureCase harvestFailures[] = {
    {"200", "350", "200", "Floating point division by zero", 0},
    {"200", "200", "200", "Invalid floating point operation", 0},
    {"700", "1E30", "0", "Invalid floating point operation", 0},  // share beyond 2^63: step 7
    {"1", "10000000000000000", "0", "Invalid floating point operation", 2},  // 1e18 %: step 12
};

TEST(HarvestDateFailures, StopAtTheFirstFailureAndKeepWhatWasSet)
{
    for (const HarvestFailureCase& c : harvestFailures) {
        const Outcome o = estimateHarvestDate({c.frisch, c.trocken, c.leer}, today, RegionalSettings::german());
        EXPECT_EQ(failureMessage(o), c.message) << c.frisch << "/" << c.trocken << "/" << c.leer;
        EXPECT_EQ(o.effects.size(), c.captionsSet);
    }
}

TEST(HarvestDateFailures, ConversionOfTheDriedMassComesFirst)
{
    // 1e5000 is beyond even an 80-bit long double, whose limit is about 1.2e4932. The message must
    // quote all 5001 digits.
    const std::string huge = "1" + std::string(5000, '0');
    Outcome o = estimateHarvestDate({huge, huge, "200"}, today, RegionalSettings::german());
    EXPECT_EQ(failureMessage(o), "'" + huge + "' is not a valid floating point value");
    EXPECT_TRUE(o.effects.empty());
    o = estimateHarvestDate({"abc", "350", "200"}, today, RegionalSettings::german());
    EXPECT_EQ(failureMessage(o), "'abc' is not a valid floating point value");
}

TEST(HarvestDate, DateOutsideTheYears1To9999GetsAPlainCaption)
{
    // A dried mass far below the tare: a share of -9999900 %, 20 million days ahead.
    const Outcome o = estimateHarvestDate({"1", "0", "0,99999"}, today, RegionalSettings::german());
    ASSERT_FALSE(o.failure);
    // Just the date is replaced; the days are still shown as a number.
    EXPECT_EQ(captionOf(o, "P1_Ergebnis2"), dateOutOfRangeCaption);
    EXPECT_EQ(captionOf(o, "P1_Ergebnis"), "19999870 Tage");
}

TEST(HarvestDate, DaysWrapAt32BitsWithoutUndefinedBehaviour)
{
    // A share of -2^31 % gives (35 + 2^31) * 2, which wraps.
    const Outcome o = estimateHarvestDate({"1", "-21474836,48", "0"}, today, RegionalSettings::german());
    ASSERT_FALSE(o.failure);
    // The product is 2^32 + 70, and its low 32 bits are 70.
    EXPECT_EQ(captionOf(o, "P1_Ergebnis"), "70 Tage");
}

TEST(HarvestDate, ClearKeepsTareDaysAndDate)
{
    const std::vector<Effect> expected{SetText{"E1_frisch", "0"}, SetText{"E1_trocken", "0"},
                                       SetCaption{"P1_Ergebnis3", "00,0"}};
    EXPECT_EQ(clearHarvestDate().effects, expected);
}

}  // namespace
}  // namespace talvenor
