#include "estimators/reference_plant.h"

#include "grids.h"

#include <gtest/gtest.h>

namespace talvenor {
namespace {

using namespace talvenor::testing;

// A plant row: main plant, tillers 1 to 4, cob.
struct Plant {
    int number;
    const char* main;
    const char* cob;
    const char* tiller = "0";
};

GridTexts<6> plants(std::initializer_list<Plant> list)
{
    auto g = zeroGrid<6>();
    for (const Plant& p : list) {
        auto& row = g[static_cast<std::size_t>(p.number - 1)];
        row[0] = p.main;
        row[1] = p.tiller;
        row[5] = p.cob;
    }
    return g;
}

std::vector<Effect> unticks()
{
    std::vector<Effect> effects;
    for (int p = 1; p <= 20; ++p)
        effects.push_back(SetChecked{"CB" + std::to_string(p), false});
    return effects;
}

struct SelectionCase {
    const char* name;
    GridTexts<6> grid;
    std::int32_t count;
    std::int32_t best;
};

class ReferencePlant : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(ReferencePlant, UnticksThenTicksStoresAndOpensTheDryMatterBox)
{
    const SelectionCase& c = GetParam();
    const Outcome o = selectReferencePlant({c.grid});
    ASSERT_FALSE(o.failure) << o.failure->message;
    auto expected = unticks();
    expected.push_back(SetPflanzenzahl{c.count});
    expected.push_back(SetChecked{"CB" + std::to_string(c.best), true});
    expected.push_back(SetReferenzNr{c.best});
    expected.push_back(SetVisible{"GB_Trocken2", true});
    EXPECT_EQ(o.effects, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, ReferencePlant,
    ::testing::Values(
        SelectionCase{"OnePlant", plants({{1, "800", "200"}}), 1, 1},
        SelectionCase{"EqualDeviationsLowerWins", plants({{1, "1000", "200"}, {2, "1000", "300"}}), 2, 1},
        SelectionCase{"NearestTheMean", plants({{1, "1000", "200"}, {2, "1000", "260"}, {3, "1000", "300"}}), 3, 2},
        // Shares 100, 60 and 0 (plant 3 left empty): mean 53.3, plant 2 is
        // nearest. Without plant 3 the mean would be 80 and plant 1 would win.
        SelectionCase{"GapTakesPartWithShareZero", plants({{1, "1000", "100"}, {2, "1000", "60"}, {4, "1000", "40"}}),
                      3, 2},
        // Shares 200, 0, 0, 0 over plants 1 to 4: mean 50, plant 2 is the lowest of the equal ones.
        SelectionCase{"GapsBeforeTheLastPlants",
                      plants({{1, "1000", "200"}, {5, "1000", "250"}, {6, "1000", "300"}, {7, "1000", "250"}}), 4, 2},
        // Plant 2 has no main plant but a tiller: not counted, yet inside
        // rows 1 to n with share 210; shares 300, 210, 200 give plant 2.
        SelectionCase{"UncountedRowInsideTakesPart",
                      plants({{1, "1000", "300"}, {2, "0", "21", "100"}, {3, "1000", "200"}, {4, "1000", "100"}}), 3,
                      2},
        // Ten shares of 100, nine of 300 and 195 on plant 20: mean 194.75.
        SelectionCase{"PlantTwenty",
                      [] {
                          auto g = zeroGrid<6>();
                          for (std::size_t p = 0; p < 20; ++p) {
                              g[p][0] = "1000";
                              g[p][5] = p < 10 ? "100" : p < 19 ? "300" : "195";
                          }
                          return g;
                      }(),
                      20, 20}),
    [](const auto& info) { return std::string(info.param.name); });

// Three plants whose choice reveals the share of the middle one.
TEST(ReferencePlantShares, TillersCountInThePlantMassTheCobDoesNot)
{
    // 900 + 60 + 40 = 1000 g with a cob of 250 g: share 250 between 240 and
    // 260, so plant 2 is the mean itself. With the cob in the mass it would
    // be 200 and plant 1 would be chosen.
    auto g = plants({{1, "1000", "240"}, {2, "900", "250", "60"}, {3, "1000", "260"}});
    g[1][2] = "40";
    EXPECT_EQ(registersAfter(selectReferencePlant({g})).referenzNr, 2);
}

TEST(ReferencePlantShares, HalvesRoundToEven)
{
    // 1 g on 16 g is 62.5 and gives 62: shares 62, 62, 64 pick plant 1.
    // Rounded up to 63 the mean would be 63 and plant 2 would be chosen.
    const auto g = plants({{1, "1000", "62"}, {2, "16", "1"}, {3, "1000", "64"}});
    EXPECT_EQ(registersAfter(selectReferencePlant({g})).referenzNr, 1);
}

TEST(ReferencePlantFailures, NoPlantCounted)
{
    const Outcome o = selectReferencePlant({plants({{2, "0", "100", "50"}})});
    EXPECT_EQ(failureMessage(o), "Invalid floating point operation");
    auto expected = unticks();
    expected.push_back(SetPflanzenzahl{0});
    EXPECT_EQ(o.effects, expected);
}

TEST(ReferencePlantFailures, TooLargeTextStopsAfterTheUnticks)
{
    // All plant masses are converted before any cob: the bad tiller of
    // plant 20 is found before the bad cob of plant 1.
    auto g = plants({{1, "1000", "3000000000"}});
    g[19][4] = "4000000000";
    const Outcome o = selectReferencePlant({g});
    EXPECT_EQ(failureMessage(o), "'4000000000' is not a valid integer value");
    EXPECT_EQ(o.effects, unticks());
}

TEST(ReferencePlantFailures, CobOfAPlantWithoutMassIsNotRead)
{
    auto g = plants({{1, "1000", "200"}});
    g[1][5] = "9999999999";  // plant 2 weighs 0 g
    EXPECT_FALSE(selectReferencePlant({g}).failure);
}

TEST(ReferencePlant, HugeMassesWrapWithoutUndefinedBehaviour)
{
    const Outcome o = selectReferencePlant({plants({{1, "2147483647", "2147483647", "2147483647"}})});
    EXPECT_FALSE(o.failure);
    EXPECT_EQ(registersAfter(o).referenzNr, 1);
}

TEST(ReferencePlant, ClearOrder)
{
    const Outcome o = clearReferencePlant();
    ASSERT_EQ(o.effects.size(), 120u + 20u + 3u);
    EXPECT_EQ(o.effects[5], Effect(SetText{"E3_1_6", "0"}));
    EXPECT_EQ(o.effects[120], Effect(SetChecked{"CB1", false}));
    EXPECT_EQ(o.effects[140], Effect(SetText{"E3_frisch", "0"}));
    EXPECT_EQ(o.effects[141], Effect(SetText{"E3_trocken", "0"}));
    EXPECT_EQ(o.effects[142], Effect(SetVisible{"GB_Trocken2", false}));
}

}  // namespace
}  // namespace talvenor
