#include "season/forecast.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace talvenor {
namespace {

std::int64_t day(unsigned dayOfMonth, unsigned month)
{
    return daysFromCivil({2026, month, dayOfMonth});
}

struct ForecastCase {
    const char* name;
    std::vector<DryMatterPoint> samples;
    double target;
    std::int64_t expectedDay, earliest;
    std::optional<std::int64_t> latest;
    const char* text;
};

// By hand: least squares through the points; three or more give the range
// from b ± t(0.975, k−2)·SE(b) through the points' centre.
const ForecastCase forecastCases[] = {
    // b = 0.5; the range from the later sample at 1.0 and 0.3 %/day (2 and 6.7 days).
    {"TwoSamples",
     {{day(1, 9), 28.0}, {day(5, 9), 30.0}},
     32,
     day(9, 9),
     day(7, 9),
     day(12, 9),
     "32 % TM am 09.09.2026 (07.09.2026 bis 12.09.2026)"},
    // b = 0.5, SE = 0.03055, t(3) = 3.1824: days 15.92, 13.98 and 18.80 after 20.08.
    {"FiveSamples",
     {{day(20, 8), 24.0}, {day(22, 8), 25.2}, {day(24, 8), 25.8}, {day(26, 8), 27.2}, {day(28, 8), 28.0}},
     32,
     day(5, 9),
     day(3, 9),
     day(8, 9),
     "32 % TM am 05.09.2026 (03.09.2026 bis 08.09.2026)"},
    // Two on one day count as two points: b = 0.5, SE = 0.0433, t(2) = 4.3027.
    {"SameDayCountsTwice",
     {{day(20, 8), 26}, {day(24, 8), 28}, {day(24, 8), 28.4}, {day(28, 8), 30}},
     32,
     day(1, 9),
     day(30, 8),
     day(5, 9),
     "32 % TM am 01.09.2026 (30.08.2026 bis 05.09.2026)"},
    // b = 2 but SE = 2.89 with t(1) = 12.7: the slower end is open; the
    // faster one (1.2 days) is held at the last sample, which is still below.
    {"WideSpreadOpenEnd",
     {{day(1, 9), 20}, {day(2, 9), 27}, {day(3, 9), 24}},
     32,
     day(6, 9),
     day(3, 9),
     std::nullopt,
     "32 % TM frühestens am 03.09.2026"},
    // b = 0.45 through (4.5, 30.625) crosses 32 on 09.08, before the latest
    // sample (31.5 on 10.08), which is still below: no day before it; the
    // flatter slope, 0.45 − 4.3027 · 0.2255, falls, so the later end is open.
    {"FitCrossesBeforeTheLatestSampleBelow",
     {{day(1, 8), 28}, {day(4, 8), 30}, {day(7, 8), 33}, {day(10, 8), 31.5}},
     32,
     day(10, 8),
     day(10, 8),
     std::nullopt,
     "32 % TM frühestens am 10.08.2026"},
    // One sample: 0.5 %/day, from 1.0 to 0.3 (4, 8 and 13.3 days).
    {"OneSample",
     {{day(1, 9), 28.0}},
     32,
     day(9, 9),
     day(5, 9),
     day(14, 9),
     "32 % TM am 09.09.2026 (05.09.2026 bis 14.09.2026)"},
    // All on one day: one sample of their mean, 30 %.
    {"AllOnOneDay",
     {{day(1, 9), 29}, {day(1, 9), 31}},
     32,
     day(5, 9),
     day(3, 9),
     day(8, 9),
     "32 % TM am 05.09.2026 (03.09.2026 bis 08.09.2026)"},
    {"TargetOfForty",
     {{day(1, 9), 30}},
     40,
     day(21, 9),
     day(11, 9),
     day(4, 10),
     "40 % TM am 21.09.2026 (11.09.2026 bis 04.10.2026)"},
};

class HarvestForecastTable : public ::testing::TestWithParam<ForecastCase> {};

TEST_P(HarvestForecastTable, GivesTheHandComputedDays)
{
    const auto& c = GetParam();
    const auto result = harvestForecast(c.samples, c.target);
    ASSERT_TRUE(std::holds_alternative<HarvestForecast>(result)) << std::get<std::string>(result);
    const auto& f = std::get<HarvestForecast>(result);
    EXPECT_FALSE(f.reached);
    EXPECT_EQ(f.day, c.expectedDay);
    EXPECT_EQ(f.earliest, c.earliest);
    EXPECT_EQ(f.latest, c.latest);
    EXPECT_EQ(forecastText(f, c.target, RegionalSettings::german()), c.text);
}

INSTANTIATE_TEST_SUITE_P(Table, HarvestForecastTable, ::testing::ValuesIn(forecastCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HarvestForecast, AtOrPastTheTargetIsReached)
{
    const std::vector<std::vector<DryMatterPoint>> series{
        {{day(1, 9), 32.0}},
        {{day(1, 9), 30.0}, {day(8, 9), 33.5}},
        {{day(1, 9), 36.0}, {day(8, 9), 34.0}},  // falling, but already past
    };
    for (const auto& s : series) {
        const auto result = harvestForecast(s, 32);
        ASSERT_TRUE(std::holds_alternative<HarvestForecast>(result));
        EXPECT_TRUE(std::get<HarvestForecast>(result).reached);
        EXPECT_EQ(forecastText(std::get<HarvestForecast>(result), 32, RegionalSettings::german()), "Zielwert erreicht");
    }
}

TEST(HarvestForecast, RefusesWithAGermanReason)
{
    const std::vector<DryMatterPoint> flat{{day(1, 9), 30}, {day(4, 9), 30}, {day(8, 9), 30}};
    const std::vector<DryMatterPoint> falling{{day(1, 9), 31}, {day(5, 9), 30}};
    const std::vector<DryMatterPoint> creeping{{day(1, 9), 20}, {day(30, 9), 20.1}};
    const std::vector<DryMatterPoint> one{{day(1, 9), 28}};
    const std::vector<DryMatterPoint> wrongShare{{day(1, 9), 101}};
    const std::vector<DryMatterPoint> none;
    const struct {
        const std::vector<DryMatterPoint>& samples;
        double target;
        const char* reason;
    } cases[] = {
        {flat, 32, "Die Trockenmasse steigt in den Proben nicht an."},
        {falling, 32, "Die Trockenmasse steigt in den Proben nicht an."},
        {creeping, 32, "Nach diesen Proben wird der Zielwert nicht innerhalb eines Jahres erreicht."},
        {one, 27.9, "Der Zielwert muss zwischen 28 und 40 % TM liegen."},
        {one, 40.5, "Der Zielwert muss zwischen 28 und 40 % TM liegen."},
        {wrongShare, 32, "Der TM-Gehalt einer Probe muss zwischen 0 und 100 % liegen."},
        {none, 32, "Für eine Vorhersage fehlt eine Probe mit TM-Gehalt."},
    };
    for (const auto& c : cases) {
        const auto result = harvestForecast(c.samples, c.target);
        ASSERT_TRUE(std::holds_alternative<std::string>(result)) << c.reason;
        EXPECT_EQ(std::get<std::string>(result), c.reason);
    }
}

}  // namespace
}  // namespace talvenor
