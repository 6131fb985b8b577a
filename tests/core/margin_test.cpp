#include "estimators/yield_margin.h"
#include "session/margin_lines.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace talvenor {
namespace {

// The fresh-mass worked example as the calculation sums it per plant:
// plant 3 is 710 + 85 g, plant 9 is 560 + 40 + 35 g.
const std::vector<double> workedExample{620, 580, 795, 655, 590, 630, 700, 615, 635, 645, 600, 680, 590, 625};

struct MarginCase {
    const char* name;
    std::vector<double> masses;
    double yield;
    double mean, standardDeviation, variation, t, relative;
    std::int64_t plantsForFivePercent;
    const char* line;
};

// Computed by hand (four to five significant digits are checked).
const MarginCase marginCases[] = {
    {"WorkedExample", workedExample, 597.3, 640, 56.193, 0.087802, 2.1604, 0.050696, 15,
     "± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen"},
    // s = 100, CV = 0.5: √n' ≥ 10 · t(n'−1) first holds at 387 (19.672 ≥ 19.662).
    {"ThreeWideApart",
     {100, 200, 300},
     100,
     200,
     100,
     0.5,
     4.3027,
     1.24208,
     387,
     "± 124,2 dt/ha (95 %) · für ±5 %: 387 Pflanzen"},
    // No spread: no margin, and the fewest plants a margin needs.
    {"AllEqual", {500, 500, 500, 500, 500}, 400, 500, 0, 0, 2.7764, 0, 3, "± 0,0 dt/ha (95 %) · für ±5 %: 3 Pflanzen"},
    // Beyond 30 degrees of freedom the approximation: 32 plants, t = 1.96 + 2.4/31.
    {"ThirtyTwoPlants",
     {90, 110, 90, 110, 90, 110, 90, 110, 90, 110, 90, 110, 90, 110, 90, 110,
      90, 110, 90, 110, 90, 110, 90, 110, 90, 110, 90, 110, 90, 110, 90, 110},
     250,
     100,
     10.160,
     0.10160,
     2.03742,
     0.036593,
     19,
     "± 9,1 dt/ha (95 %) · für ±5 %: 19 Pflanzen"},
};

class YieldMarginTable : public ::testing::TestWithParam<MarginCase> {};

TEST_P(YieldMarginTable, MatchesTheHandComputation)
{
    const auto& c = GetParam();
    const auto result = yieldMargin(c.masses, c.yield);
    ASSERT_TRUE(std::holds_alternative<YieldMargin>(result)) << std::get<std::string>(result);
    const auto& m = std::get<YieldMargin>(result);
    EXPECT_EQ(m.plants, static_cast<std::int64_t>(c.masses.size()));
    EXPECT_NEAR(m.mean, c.mean, 1e-9);
    EXPECT_NEAR(m.standardDeviation, c.standardDeviation, 5e-4 * (1 + c.standardDeviation));
    EXPECT_NEAR(m.variation, c.variation, 5e-6);
    EXPECT_NEAR(m.t, c.t, 5e-6);
    EXPECT_NEAR(m.relative, c.relative, 5e-6);
    EXPECT_DOUBLE_EQ(m.absolute, m.relative * c.yield);
    EXPECT_EQ(m.plantsForFivePercent, c.plantsForFivePercent);
    EXPECT_EQ(marginLine(m, ','), c.line);
}

INSTANTIATE_TEST_SUITE_P(Table, YieldMarginTable, ::testing::ValuesIn(marginCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(YieldMargin, IsTheSameBitsEverywhere)
{
    // The same operations in Python's IEEE doubles; every processor must agree.
    const auto m = std::get<YieldMargin>(yieldMargin(workedExample, 597.3));
    EXPECT_EQ(m.standardDeviation, 0x1.c18bf9cb767bfp+5) << std::hexfloat << m.standardDeviation;
    EXPECT_EQ(m.relative, 0x1.9f4d8eb17eb22p-5) << std::hexfloat << m.relative;
    EXPECT_EQ(m.absolute, 0x1.e47e3a842a741p+4) << std::hexfloat << m.absolute;
}

TEST(YieldMargin, RefusesWithAGermanReason)
{
    const std::vector<double> two{600, 640}, zeros{0, 0, 0}, negative{600, -5, 640};
    const struct {
        const std::vector<double>& masses;
        const char* reason;
    } cases[] = {
        {two, "Für die Spanne des Ertrags sind mindestens 3 Pflanzen nötig."},
        {zeros, "Ohne Masse der Pflanzen gibt es keine Spanne des Ertrags."},
        {negative, "Für die Spanne des Ertrags darf keine Masse negativ sein."},
    };
    for (const auto& c : cases) {
        const auto result = yieldMargin(c.masses, 500);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), c.reason);
    }
}

TEST(YieldMargin, TQuantilesFromTheTableThenTheApproximation)
{
    EXPECT_EQ(tQuantile975(1), 12.7062);
    EXPECT_EQ(tQuantile975(13), 2.1604);
    EXPECT_EQ(tQuantile975(30), 2.0423);
    EXPECT_EQ(tQuantile975(31), 1.96 + 2.4 / 31);
    // Against the true quantiles: the approximation's worst case is its
    // first degree of freedom, 0.0021 low at 31.
    EXPECT_NEAR(tQuantile975(31), 2.0395, 0.0022);
    EXPECT_NEAR(tQuantile975(40), 2.0211, 0.0012);
    EXPECT_NEAR(tQuantile975(60), 2.0003, 0.0004);
}

TEST(YieldMargin, LineFollowsTheDecimalSeparatorAndNoteIsGerman)
{
    const auto m = std::get<YieldMargin>(yieldMargin(workedExample, 597.3));
    EXPECT_EQ(marginLine(m, '.'), "± 30.3 dt/ha (95 %) · für ±5 %: 15 Pflanzen");
    EXPECT_FALSE(dryMassMarginNote().empty());
}

}  // namespace
}  // namespace talvenor
