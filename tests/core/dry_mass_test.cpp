/*
 * Runs the dry mass estimate on filled grids and checks its complete outcome: one caption on
 * success, or a failure message and no effects at all. Small builders make the grids, and the
 * tables add the sample's fresh, dried and tare masses and the row spacing as typed texts. Which
 * message appears depends on the order in which the estimate converts and divides, and the failure
 * table holds that order fixed.
 */
#include "estimators/dry_mass.h"

#include "grids.h"
#include "support/examples.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using namespace talvenor::testing;

// count main plants of `mass` g, the last one `last` g instead.
GridTexts<6> stand(int count, const char* mass, const char* last)
{
    // Only the first column of the first count rows is filled. stand(15, "1120", "1140") holds 14
    // * 1120 + 1140 = 16820 g, the sum that many cases below rest on.
    auto g = zeroGrid<6>();
    for (int p = 0; p < count; ++p)
        g[static_cast<std::size_t>(p)][0] = p + 1 == count ? last : mass;
    return g;
}

GridTexts<6> freshMassExampleOnDryPanel()
{
    auto g = zeroGrid<6>();
    // The example numbers plants and columns from 1, the grid from 0.
    for (const ExampleWeight& w : freshMassExample)
        g[static_cast<std::size_t>(w.plant - 1)][static_cast<std::size_t>(w.column - 1)] = w.grams;
    return g;
}

struct DryCase {
    const char* name;
    DryMassInput input;
    const char* caption;
};

class DryMass : public ::testing::TestWithParam<DryCase> {};

TEST_P(DryMass, SetsOnlyTheCaption)
{
    const Outcome o = estimateDryMass(GetParam().input, RegionalSettings::german());
    // Asserted first, so that a failure shows its message instead of a bare difference in the
    // effects.
    ASSERT_FALSE(o.failure) << o.failure->message;
    EXPECT_EQ(o.effects, (std::vector<Effect>{SetCaption{"P3_Ergebnis", GetParam().caption}}));
}

GridTexts<6> withCobsAndAGap()
{
    // The first example with cobs typed and plant 3 moved to row 16.
    auto g = stand(15, "1120", "1140");
    // All rows get cobs, the empty ones too: the column may add neither weight nor plants.
    for (auto& row : g)
        row[5] = "300";
    // Row 3 is now empty and row 16 filled, so counting must not stop at the first gap.
    std::swap(g[2], g[15]);
    return g;
}

GridTexts<6> uncountedTillers()
{
    // 14 plants and the tillers of an uncounted plant make S = 16820 again.
    auto g = stand(14, "1120", "1120");
    // The main plant of row 18 stays empty, so its 1140 g count towards the sum of 14 * 1120 +
    // 1140 but not towards the number of plants.
    g[17][3] = "1140";
    return g;
}

// Share30 by hand: (410 - 200) / (900 - 200) = 30 %, and 16820 g * 0.3 / 15 plants = 336.4 g a
// plant; 15 plants at 0,75 stand for 100000 per hectare, which gives 336.4 dt. Two zero sample
// masses give -200 / -200 = 1, so the fresh mass comes out unreduced. A dried mass below the tare
// makes the share -1/7 and the yield negative, and this is shown rather than refused.
INSTANTIATE_TEST_SUITE_P(
    Examples, DryMass,
    ::testing::Values(
        DryCase{"Share30", {stand(15, "1120", "1140"), "900", "410", "200", "0,75"}, "336,4 dt/ha"},
        DryCase{"Spacing07", {stand(18, "1100", "1030"), "880", "395", "200", "0,7"}, "404,1 dt/ha"},
        DryCase{
            "StartingSampleEqualsFreshMass", {freshMassExampleOnDryPanel(), "0", "0", "200", "0,75"}, "597,3 dt/ha"},
        DryCase{"WholeNumber", {stand(15, "400", "400"), "0", "0", "200", "0,75"}, "400 dt/ha"},
        DryCase{"CobsAndGapsChangeNothing", {withCobsAndAGap(), "900", "410", "200", "0,75"}, "336,4 dt/ha"},
        DryCase{"NegativeShare", {stand(15, "1120", "1140"), "900", "100", "200", "0,75"}, "-160,2 dt/ha"},
        DryCase{
            "BlanksAroundSampleTexts", {stand(15, "1120", "1140"), " 900 ", "410 ", " 200", "0,75"}, "336,4 dt/ha"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DryMass, TillersOfAnUncountedPlantAreSummed)
{
    // n = 14 at 0,75 gives 93333 plants; 16820 g * 30 % / 14 plants.
    const Outcome o = estimateDryMass({uncountedTillers(), "900", "410", "200", "0,75"}, RegionalSettings::german());
    // The same result as with 15 plants: fewer plants lower the density and raise the mass per
    // plant by the same factor, so the count cancels out.
    EXPECT_EQ(captionOf(o, "P3_Ergebnis"), "336,4 dt/ha");
}

struct DryFailureCase {
    const char* name;
    DryMassInput input;
    const char* message;
};

class DryMassFailure : public ::testing::TestWithParam<DryFailureCase> {};

TEST_P(DryMassFailure, ChangesNothing)
{
    const Outcome o = estimateDryMass(GetParam().input, RegionalSettings::german());
    EXPECT_EQ(failureMessage(o), GetParam().message);
    // Even a failure late in the calculation must leave no effect behind.
    EXPECT_TRUE(o.effects.empty());
}

// A valid grid, so that the cases using it fail because of their sample masses or spacing.
const GridTexts<6> fifteen = stand(15, "1120", "1140");

// The first three cases fix the order of conversion: dried, tare, fresh. After that the numerator
// decides the message: 210 / 0 is a division by zero, 0 / 0 an invalid operation. The same holds
// for plants over a zero spacing and for the sum over the number of plants, so tillers alone
// differ from an empty grid. 1E400 is accepted as a decimal but lies beyond a double's range of
// about 1.8E308, and the share reports the overflow.
INSTANTIATE_TEST_SUITE_P(
    Table, DryMassFailure,
    ::testing::Values(
        DryFailureCase{"DriedFirst", {fifteen, "x", "abc", "y", "0,75"}, "'abc' is not a valid floating point value"},
        DryFailureCase{"TareSecond", {fifteen, "x", "410", "y", "0,75"}, "'y' is not a valid floating point value"},
        DryFailureCase{"FreshThird", {fifteen, "", "410", "200", "0,75"}, "'' is not a valid floating point value"},
        DryFailureCase{"PointInsteadOfComma",
                       {fifteen, "900.5", "410", "200", "0,75"},
                       "'900.5' is not a valid floating point value"},
        DryFailureCase{"FreshEqualsTare", {fifteen, "200", "410", "200", "0,75"}, "Floating point division by zero"},
        DryFailureCase{"AllEqual", {fifteen, "200", "200", "200", "0,75"}, "Invalid floating point operation"},
        DryFailureCase{"ZeroSpacing", {fifteen, "900", "410", "200", "0"}, "Floating point division by zero"},
        DryFailureCase{"LoneComma", {fifteen, "900", "410", "200", ","}, "Floating point division by zero"},
        DryFailureCase{
            "ZeroSpacingNoPlant", {zeroGrid<6>(), "900", "410", "200", "0"}, "Invalid floating point operation"},
        // The density comes before the grid is converted.
        DryFailureCase{"BadGridAfterDensity",
                       {grid<6>({{1, 1, "500"}, {2, 2, "99999999999"}}), "900", "410", "200", "0"},
                       "Floating point division by zero"},
        DryFailureCase{"BadGrid",
                       {grid<6>({{1, 1, "500"}, {2, 2, "99999999999"}}), "900", "410", "200", "0,75"},
                       "'99999999999' is not a valid integer value"},
        DryFailureCase{
            "TillersOnly", {grid<6>({{1, 2, "300"}}), "900", "410", "200", "0,75"}, "Floating point division by zero"},
        DryFailureCase{
            "NothingEntered", {zeroGrid<6>(), "900", "410", "200", "0,75"}, "Invalid floating point operation"},
        DryFailureCase{
            "HugeSampleOverflowsTheShare", {fifteen, "201", "1E400", "200", "0,75"}, "Floating point overflow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DryMass, ClearSetsTheSampleMasses)
{
    // The whole list is compared, so clearing must leave the tare and the spacing alone.
    EXPECT_EQ(clearDryMass().effects, (std::vector<Effect>{SetText{"E3_frisch", "0"}, SetText{"E3_trocken", "0"}}));
}

}  // namespace
}  // namespace talvenor
