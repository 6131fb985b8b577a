/*
 * Pins the form's control table from two sides: where selected controls stand in a panel's Tab
 * order, and which card column a grid field's name leads to. The order is checked at the places
 * where its pattern changes, then as a whole for duplicates and strays. The column test tries
 * single names first and then sweeps the table.
 */
#include "form/weighing.h"

#include "form/inventory.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace talvenor {
namespace {

// The desktop's Tab order as the window has always had it: the columns
// every plant has first on the fresh- and dry-mass panels, plant by plant
// on the grain panel.
TEST(Weighing, TabOrderOfEachPanel)
{
    struct Case {
        Panel panel;
        std::size_t size;
        std::vector<std::pair<std::size_t, const char*>> at;  // index, control
    };
    // The sizes add up from the grid: Frischmasse has 20 x 5 fields, two buttons and the spacing,
    // 103. On Trockenmasse columns 1 and 6 alternate from index 6 to 45, so column 2 begins at 46.
    const Case cases[] = {
        {Panel::Erntetermin, 5, {{0, "E1_frisch"}, {2, "E1_leer"}, {3, "BB1_Berechnen"}, {4, "BitBtn3"}}},
        {Panel::Frischmasse,
         103,
         {{0, "E2_1_1"},
          {19, "E2_20_1"},
          {20, "E2_1_2"},
          {23, "E2_1_5"},
          {24, "E2_2_2"},
          {99, "E2_20_5"},
          {100, "BB2_Berechnen"},
          {101, "BB2_Loeschen"},
          {102, "E2_Reihenabstand"}}},
        {Panel::Trockenmasse,
         148,
         {{0, "E3_frisch"},
          {5, "E3_Reihenabstand"},
          {6, "E3_1_1"},
          {7, "E3_1_6"},
          {8, "E3_2_1"},
          {46, "E3_1_2"},
          {125, "E3_20_5"},
          {126, "BB_Berechnung_31"},
          {127, "CB1"},
          {146, "CB20"},
          {147, "BitBtn5"}}},
        {Panel::Kornertrag,
         63,
         {{0, "E4_1_1"},
          {1, "E4_1_2"},
          {2, "E4_1_3"},
          {3, "E4_2_1"},
          {59, "E4_20_3"},
          {60, "BB4_Berechnen"},
          {62, "E4_Reihenabstand"}}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> order = tabOrder(c.panel);
        // A wrong size ends the test here, so the indexing below stays within the vector.
        ASSERT_EQ(order.size(), c.size) << panelName(c.panel);
        for (const auto& [index, control] : c.at)
            EXPECT_EQ(order[index], control) << panelName(c.panel) << " at " << index;
        // Each control of the panel once, and nothing of another panel.
        std::vector<std::string> sorted = order;
        // adjacent_find compares neighbours only, so equal names have to be brought together
        // first.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
        for (const std::string& name : order)
            EXPECT_EQ(findControl(name)->panel, c.panel) << name;
    }
}

TEST(Weighing, EveryGridFieldHasItsCardCaption)
{
    EXPECT_STREQ(weighingColumnOf("E2_17_3")->caption, "Nebentrieb 2");
    EXPECT_STREQ(weighingColumnOf("E3_7_6")->caption, "Kolben");
    EXPECT_TRUE(weighingColumnOf("E3_7_6")->everyPlant);
    EXPECT_FALSE(weighingColumnOf("E4_12_2")->everyPlant);
    EXPECT_EQ(weighingColumnOf("E2_Reihenabstand"), nullptr);
    EXPECT_EQ(weighingColumnOf("CB3"), nullptr);
    // A plant number above 0 marks a grid field; spacing and sample fields have no column.
    for (const ControlSpec& c : controlTable()) {
        if (c.kind == ControlKind::Field && c.plant > 0) {
            EXPECT_NE(weighingColumnOf(c.name), nullptr) << c.name;
        }
    }
}

}  // namespace
}  // namespace talvenor
