/*
 * Runs the fresh-mass estimate on grids of text and compares its outcome, an ordered list of
 * effects plus an optional failure, with known results. The success table expects plant count,
 * yield and caption in that order; the failure table expects the count alone, which is kept even
 * when the estimate fails. Most cases start from one worked grid and vary a cell or the spacing. A
 * wrapping sum and the clear action are checked separately.
 */
#include "estimators/fresh_mass.h"

#include "grids.h"
#include "support/examples.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using namespace talvenor::testing;

// The worked example: 14 main plants, tillers on plants 3 and 9.
GridTexts<5> exampleGrid()
{
    auto g = zeroGrid<5>();
    // The example numbers plants and columns from 1, the grid from 0. Cells it does not list stay
    // at "0".
    for (const ExampleWeight& w : freshMassExample)
        g[static_cast<std::size_t>(w.plant - 1)][static_cast<std::size_t>(w.column - 1)] = w.grams;
    return g;
}

struct FreshCase {
    const char* name;
    GridTexts<5> grid;
    const char* spacing;
    double yield;
    const char* caption;
};

class FreshMass : public ::testing::TestWithParam<FreshCase> {};

TEST_P(FreshMass, StoresCountAndYieldThenShowsTheCaption)
{
    const FreshCase& c = GetParam();
    const Outcome o = estimateFreshMass({c.grid, c.spacing}, RegionalSettings::german());
    ASSERT_FALSE(o.failure) << o.failure->message;
    const std::vector<Effect> expected{SetPflanzenzahl{14}, SetErtragFrisch{c.yield},
                                       SetCaption{"P2_Ergebnis", c.caption}};
    // Comparing the whole list also fixes the order and rules out extra effects. The yield gets no
    // tolerance here: 597.3000000000001 is the double just above the one nearest 597.3.
    EXPECT_EQ(o.effects, expected);
}

// Plant 15 has "0" in column 1, so the count stays 14, yet its 100 g enter the sum: 9060 g instead
// of 8960 g.
GridTexts<5> withTillerOnPlant15()
{
    auto g = exampleGrid();
    g[14][1] = "100";
    return g;
}

// The yields match total mass over twice the spacing: 8960 g on 1.5 m² is 597.33 dt/ha, stored as
// 597.3, while 1.4 m² gives 640 and 1.6 m² gives 560.
INSTANTIATE_TEST_SUITE_P(
    Examples, FreshMass,
    ::testing::Values(FreshCase{"Example", exampleGrid(), "0,75", 597.3000000000001, "597,3 dt/ha"},
                      FreshCase{"TillerOfUncountedPlant", withTillerOnPlant15(), "0,75", 604, "604 dt/ha"},
                      FreshCase{"Spacing07", exampleGrid(), "0,7", 640, "640 dt/ha"},
                      FreshCase{"Spacing08", exampleGrid(), "0,8", 560, "560 dt/ha"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FreshFailureCase {
    const char* name;
    GridTexts<5> grid;
    const char* spacing;
    std::int32_t count;
    const char* message;
};

class FreshMassFailure : public ::testing::TestWithParam<FreshFailureCase> {};

TEST_P(FreshMassFailure, KeepsOnlyTheNewCount)
{
    const FreshFailureCase& c = GetParam();
    const Outcome o = estimateFreshMass({c.grid, c.spacing}, RegionalSettings::german());
    EXPECT_EQ(failureMessage(o), c.message);
    EXPECT_EQ(o.effects, std::vector<Effect>{SetPflanzenzahl{c.count}});
}

// Without a counted plant the mean divides by zero: 0 / 0 is an invalid operation, 80 / 0 a
// division by zero. German settings refuse the point in "0.75", and a lone comma ends like a
// spacing of zero.
INSTANTIATE_TEST_SUITE_P(
    Table, FreshMassFailure,
    ::testing::Values(
        FreshFailureCase{"TooLargeGridText", grid<5>({{1, 1, "500"}, {2, 3, "99999999999"}}), "0,75", 1,
                         "'99999999999' is not a valid integer value"},
        FreshFailureCase{"EmptyGridText", grid<5>({{1, 1, "500"}, {2, 1, ""}}), "0,75", 1,
                         "'' is not a valid integer value"},
        FreshFailureCase{"BadSpacing", exampleGrid(), "0.75", 14, "'0.75' is not a valid floating point value"},
        FreshFailureCase{"ZeroSpacing", exampleGrid(), "0", 14, "Floating point division by zero"},
        FreshFailureCase{"LoneComma", exampleGrid(), ",", 14, "Floating point division by zero"},
        FreshFailureCase{"ZeroSpacingNoPlant", zeroGrid<5>(), "0", 0, "Invalid floating point operation"},
        FreshFailureCase{"NothingEntered", zeroGrid<5>(), "0,75", 0, "Invalid floating point operation"},
        FreshFailureCase{"TillersOnly", grid<5>({{1, 2, "80"}}), "0,75", 0, "Floating point division by zero"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FreshMass, SumsBeyond32BitsWrapInsteadOfFailing)
{
    // Two plants of 2147483647 g wrap to -2; the yield is then negative.
    const Outcome o =
        estimateFreshMass({mainPlants<5>({"2147483647", "2147483647"}), "0,75"}, RegionalSettings::german());
    ASSERT_FALSE(o.failure);
    EXPECT_EQ(captionOf(o, "P2_Ergebnis"), "-0,1 dt/ha");  // 13333 plants/ha * -0.001 kg / 100
}

TEST(FreshMass, ClearSetsTheHundredGridFieldsInReadingOrder)
{
    const Outcome o = clearFreshMass();
    // 20 plants times 5 columns; the names carry plant, then column, both from 1.
    ASSERT_EQ(o.effects.size(), 100u);
    EXPECT_EQ(o.effects.front(), Effect(SetText{"E2_1_1", "0"}));
    EXPECT_EQ(o.effects[1], Effect(SetText{"E2_1_2", "0"}));
    EXPECT_EQ(o.effects.back(), Effect(SetText{"E2_20_5", "0"}));
}

}  // namespace
}  // namespace talvenor
