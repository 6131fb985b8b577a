/*
 * Works out which control follows which while weights are typed. weighingColumns lists a grid's
 * columns in card order, and walkOf adds the controls before and after the grid. tabOrder joins
 * both into one full list, while nextField takes a single step and reads the current text to
 * decide whether to stay on the plant's card. Grid names are built with gridFieldName, so the grid
 * and column numbers here must agree with the grids that inventory.cpp creates.
 */
#include "form/weighing.h"

#include "form/inventory.h"

#include <algorithm>

namespace talvenor {

namespace {

// The names in these lists are plain text that nothing here checks against the control table, so a
// control renamed there must be renamed here too.
struct PanelWalk {
    int grid = 0;  // the grid's panel number, 0 for none
    bool tabEveryPlantFirst = true;  // Tab: the every-plant columns of all plants first
    std::vector<std::string> tabBefore;  // Tab: before the grid
    std::vector<std::string> tabAfterGrid;  // Tab: after the grid
    std::vector<std::string> phoneAfterGrid;  // "Weiter": the fields after the grid
};

const PanelWalk& walkOf(Panel panel)
{
    static const PanelWalk walks[] = {
        {0,
         true,
         {"E1_frisch", "E1_trocken", "E1_leer", "BB1_Berechnen", "BitBtn3"},
         {},
         {"E1_frisch", "E1_trocken", "E1_leer"}},
        {2, true, {}, {"BB2_Berechnen", "BB2_Loeschen", "E2_Reihenabstand"}, {"E2_Reihenabstand"}},
        {3,
         true,
         {"E3_frisch", "E3_trocken", "E3_leer", "BB_Berechnung_32", "BitBtn4", "E3_Reihenabstand"},
         {"BB_Berechnung_31",
          "CB1",
          "CB2",
          "CB3",
          "CB4",
          "CB5",
          "CB6",
          "CB7",
          "CB8",
          "CB9",
          "CB10",
          "CB11",
          "CB12",
          "CB13",
          "CB14",
          "CB15",
          "CB16",
          "CB17",
          "CB18",
          "CB19",
          "CB20",
          "BitBtn5"},
         {"E3_frisch", "E3_trocken", "E3_leer", "E3_Reihenabstand"}},
        {4, false, {}, {"BB4_Berechnen", "BB4_Losch", "E4_Reihenabstand"}, {"E4_Reihenabstand"}},
    };
    return walks[static_cast<int>(panel)];
}

// Compares text, not a number: the starting "0" and an empty field count as no weight, while "00"
// counts as one.
bool holdsWeight(const std::string& text)
{
    return !text.empty() && text != "0";
}

}  // namespace

const std::vector<WeighingColumn>& weighingColumns(Panel panel)
{
    // The rows follow the order of Panel, whose value is the index. Within a row the first entry
    // must be the field where a card starts, because nextField enters the next plant there. Column
    // 6 stands second on the dry-mass card, so E3_1_1 leads to E3_1_6.
    static const std::vector<WeighingColumn> columns[] = {
        {},
        {{1, "Hauptpflanze", true},
         {2, "Nebentrieb 1", false},
         {3, "Nebentrieb 2", false},
         {4, "Nebentrieb 3", false},
         {5, "Nebentrieb 4", false}},
        {{1, "Hauptpflanze", true},
         {6, "Kolben", true},
         {2, "Nebentrieb 1", false},
         {3, "Nebentrieb 2", false},
         {4, "Nebentrieb 3", false},
         {5, "Nebentrieb 4", false}},
        {{1, "Kolben 1", true}, {2, "Kolben 2", false}, {3, "Kolben 3", false}},
    };
    return columns[static_cast<int>(panel)];
}

const WeighingColumn* weighingColumnOf(std::string_view field)
{
    const ControlSpec* control = findControl(field);
    // The kind test drops the marks CB1 to CB20, which carry a plant number too. What is left
    // comes from addGrid, which sets a panel, so the optional can be dereferenced below.
    if (!control || control->plant <= 0 || control->kind != ControlKind::Field)
        return nullptr;
    for (const WeighingColumn& c : weighingColumns(*control->panel))
        if (gridFieldName(walkOf(*control->panel).grid, control->plant, c.column) == field)
            return &c;
    return nullptr;
}

std::vector<std::string> tabOrder(Panel panel)
{
    const PanelWalk& walk = walkOf(panel);
    std::vector<std::string> order = walk.tabBefore;
    const auto& columns = weighingColumns(panel);
    // On the harvest-date panel there are no columns, so this adds nothing and grid 0 never gets
    // into a name.
    const auto addPlants = [&](auto wanted) {
        for (int plant = 1; plant <= plantCount; ++plant)
            for (const WeighingColumn& c : columns)
                if (wanted(c))
                    order.push_back(gridFieldName(walk.grid, plant, c.column));
    };
    // Two passes over the plants: on the dry-mass panel E3_1_1, E3_1_6, E3_2_1 and so on to
    // E3_20_6, then E3_1_2 to E3_1_5, E3_2_2 and onwards.
    if (walk.tabEveryPlantFirst) {
        addPlants([](const WeighingColumn& c) { return c.everyPlant; });
        addPlants([](const WeighingColumn& c) { return !c.everyPlant; });
    } else {
        // Plant by plant in column order, as the grain grid's columns stand.
        std::vector<WeighingColumn> byColumn = columns;
        // Sorts a copy, since columns refers to the shared static table.
        std::sort(byColumn.begin(), byColumn.end(), [](auto& a, auto& b) { return a.column < b.column; });
        for (int plant = 1; plant <= plantCount; ++plant)
            for (const WeighingColumn& c : byColumn)
                order.push_back(gridFieldName(walk.grid, plant, c.column));
    }
    order.insert(order.end(), walk.tabAfterGrid.begin(), walk.tabAfterGrid.end());
    return order;
}

std::string nextField(Panel panel, std::string_view field, const TextLookup& text, bool dryMatterBoxOpen)
{
    const PanelWalk& walk = walkOf(panel);
    const auto& columns = weighingColumns(panel);
    std::vector<std::string> after = walk.phoneAfterGrid;
    if (panel == Panel::Trockenmasse && !dryMatterBoxOpen)
        after.clear();  // all of them stand in the dry-matter box
    const auto firstAfterGrid = [&]() { return after.empty() ? std::string() : after.front(); };

    const ControlSpec* control = findControl(field);
    // A check box or a field of another grid can pass this test, but matches no name built for
    // this grid and falls through to the search below.
    if (control && control->plant > 0 && walk.grid > 0) {
        const int plant = control->plant;
        const std::string name(field);
        const auto at = std::find_if(columns.begin(), columns.end(), [&](const WeighingColumn& c) {
            return gridFieldName(walk.grid, plant, c.column) == name;
        });
        if (at != columns.end()) {
            // The rest of this card: every-plant fields, or the further optional
            // ones while this one holds a weight.
            const bool goOnInCard = at->everyPlant || holdsWeight(text(name));
            // Only a column of the same sort is a candidate. E3_4_2 holding "150" leads to E3_4_3;
            // holding "0" it goes to E3_5_1. E3_4_6 has no every-plant column behind it, so it
            // goes to E3_5_1 as well.
            for (auto next = at + 1; goOnInCard && next != columns.end(); ++next)
                if (next->everyPlant == at->everyPlant)
                    return gridFieldName(walk.grid, plant, next->column);
            if (plant < plantCount)
                return gridFieldName(walk.grid, plant + 1, columns.front().column);
            // Reached from plant 20: E2_20_1 leads to E2_Reihenabstand, while E3_20_6 gives an
            // empty name when the dry-matter box is closed.
            return firstAfterGrid();
        }
    }
    // A control that is not in the list, such as a button, gives an empty name.
    const auto at = std::find(after.begin(), after.end(), field);
    if (at != after.end())
        return at + 1 == after.end() ? std::string() : *(at + 1);
    return {};
}

}  // namespace talvenor
