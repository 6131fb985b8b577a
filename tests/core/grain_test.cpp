/*
 * Checks the grain estimate, which turns a grid of cob masses and a spacing into a plant count and
 * two captions. Successful cases expect the count first and then both captions; failing cases keep
 * the count and set neither caption. A plant counts through its first column, but masses in later
 * columns enter the sum even when that column is "0". The failure cases also pin down which of
 * several bad inputs is reported.
 */
#include "estimators/grain.h"

#include "grids.h"
#include "support/examples.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using namespace talvenor::testing;

GridTexts<3> exampleGrid()
{
    auto g = zeroGrid<3>();
    // Column 1 of plants 1 to 12 makes the count 12; the remaining plants stay at "0".
    for (std::size_t p = 0; p < 12; ++p)
        g[p][0] = grainExampleCobs[p];
    // Second cobs for plants 3 and 7, since indices start at 0. Together they add 45 + 60 = 105 to
    // the sum.
    g[2][1] = "45";
    g[6][1] = "60";
    return g;
}

struct GrainCase {
    const char* name;
    GridTexts<3> grid;
    const char* spacing;
    std::int32_t count;
    const char* grain;
    const char* ccm;
};

class Grain : public ::testing::TestWithParam<GrainCase> {};

TEST_P(Grain, StoresTheCountThenSetsBothCaptions)
{
    const GrainCase& c = GetParam();
    const Outcome o = estimateGrain({c.grid, c.spacing}, RegionalSettings::german());
    // The message is read only when this check fails, so an empty failure is never dereferenced.
    // ASSERT also ends the test there, before the effects are compared.
    ASSERT_FALSE(o.failure) << o.failure->message;
    const std::vector<Effect> expected{SetPflanzenzahl{c.count}, SetCaption{"P4Frisch", c.grain},
                                       SetCaption{"P4CCM", c.ccm}};
    EXPECT_EQ(o.effects, expected);
}

INSTANTIATE_TEST_SUITE_P(Examples, Grain,
                         ::testing::Values(GrainCase{"Example", exampleGrid(), "0,75", 12, "145,5 dt/ha", "192 dt/ha"},
                                           GrainCase{"NegativeGrain", mainPlants<3>({"4200"}), "0,75", 1, "-0,5 dt/ha",
                                                     "1,1 dt/ha"},
                                           // Cobs of an uncounted plant are summed: 3555 + 0 over 12 plants.
                                           GrainCase{"UncountedCobsAreSummed",
                                                     [] {
                                                         auto g = exampleGrid();
                                                         g[2][1] = "0";
                                                         g[6][1] = "0";
                                                         // Plant 16 has "0" in column 1 and is not counted.
                                                         // Its 105 replaces the 45 + 60 removed above, so
                                                         // sum, count and both captions equal those of the
                                                         // Example case.
                                                         g[15][1] = "105";
                                                         return g;
                                                     }(),
                                                     "0,75", 12, "145,5 dt/ha", "192 dt/ha"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct GrainFailureCase {
    const char* name;
    GridTexts<3> grid;
    const char* spacing;
    // Expected although the estimate fails: a cell that cannot be converted does not keep the
    // count from being stored.
    std::int32_t count;
    const char* message;
};

class GrainFailure : public ::testing::TestWithParam<GrainFailureCase> {};

TEST_P(GrainFailure, KeepsOnlyTheNewCount)
{
    const GrainFailureCase& c = GetParam();
    const Outcome o = estimateGrain({c.grid, c.spacing}, RegionalSettings::german());
    EXPECT_EQ(failureMessage(o), c.message);
    EXPECT_EQ(o.effects, std::vector<Effect>{SetPflanzenzahl{c.count}});
}

// 3000000000 is above the 32-bit limit of 2147483647 and is refused as text. With no counted
// plant, an empty grid gives 0 / 0, an invalid operation, while 300 in column 2 gives 300 / 0, a
// division by zero.
INSTANTIATE_TEST_SUITE_P(
    Table, GrainFailure,
    ::testing::Values(
        GrainFailureCase{"BadGridText", grid<3>({{1, 1, "300"}, {5, 3, "3000000000"}}), "0,75", 1,
                         "'3000000000' is not a valid integer value"},
        GrainFailureCase{"EmptyGridText", grid<3>({{1, 1, "300"}, {2, 1, ""}}), "0,75", 1,
                         "'' is not a valid integer value"},
        GrainFailureCase{"NothingEntered", zeroGrid<3>(), "0,75", 0, "Invalid floating point operation"},
        GrainFailureCase{"CobsOnlyInLaterColumns", grid<3>({{1, 2, "300"}}), "0,75", 0,
                         "Floating point division by zero"},
        // The mean is taken before the spacing is read.
        GrainFailureCase{"NoPlantWithBadSpacing", zeroGrid<3>(), "abc", 0, "Invalid floating point operation"},
        GrainFailureCase{"BadSpacing", exampleGrid(), "abc", 12, "'abc' is not a valid floating point value"},
        GrainFailureCase{"ZeroSpacing", exampleGrid(), "0", 12, "Floating point division by zero"},
        GrainFailureCase{"LoneComma", exampleGrid(), ",", 12, "Floating point division by zero"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Grain, ClearSetsTheSixtyGridFields)
{
    const Outcome o = clearGrain();
    // 20 plants times 3 columns, so the last field is plant 20, column 3.
    ASSERT_EQ(o.effects.size(), 60u);
    EXPECT_EQ(o.effects.back(), Effect(SetText{"E4_20_3", "0"}));
}

}  // namespace
}  // namespace talvenor
