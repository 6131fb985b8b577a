#include "estimators/buttons.h"

#include "estimators/dry_mass.h"
#include "estimators/fresh_mass.h"
#include "estimators/grain.h"
#include "estimators/harvest_date.h"
#include "estimators/reference_plant.h"

namespace talvenor {

namespace {

template <std::size_t Columns>
GridTexts<Columns> gridTexts(const TextLookup& text, int panel)
{
    GridTexts<Columns> grid;
    for (int plant = 1; plant <= plantCount; ++plant)
        for (std::size_t column = 1; column <= Columns; ++column)
            grid[static_cast<std::size_t>(plant - 1)][column - 1] =
                text(gridFieldName(panel, plant, static_cast<int>(column)));
    return grid;
}

constexpr struct {
    Panel panel;
    const char* button;
} menu[] = {
    {Panel::Erntetermin, "BBErnte"},
    {Panel::Frischmasse, "BitBtn1"},
    {Panel::Trockenmasse, "BitBtn2"},
    {Panel::Kornertrag, "BBKorn"},
};

}  // namespace

std::optional<Outcome> calculatorClick(std::string_view button, const TextLookup& text,
                                       const std::function<CivilDate()>& today, const RegionalSettings& settings)
{
    if (button == "BB1_Berechnen")
        return estimateHarvestDate({text("E1_frisch"), text("E1_trocken"), text("E1_leer")}, today(), settings);
    if (button == "BitBtn3")
        return clearHarvestDate();
    if (button == "BB2_Berechnen")
        return estimateFreshMass({gridTexts<5>(text, 2), text("E2_Reihenabstand")}, settings);
    if (button == "BB2_Loeschen")
        return clearFreshMass();
    if (button == "BB_Berechnung_31")
        return selectReferencePlant({gridTexts<6>(text, 3)});
    if (button == "BitBtn5")
        return clearReferencePlant();
    if (button == "BB_Berechnung_32")
        return estimateDryMass({gridTexts<6>(text, 3), text("E3_frisch"), text("E3_trocken"), text("E3_leer"),
                                text("E3_Reihenabstand")},
                               settings);
    if (button == "BitBtn4")
        return clearDryMass();
    if (button == "BB4_Berechnen")
        return estimateGrain({gridTexts<3>(text, 4), text("E4_Reihenabstand")}, settings);
    if (button == "BB4_Losch")
        return clearGrain();
    return std::nullopt;
}

KeyButtons keyButtons(Panel visible, bool dryMatterBoxOpen)
{
    switch (visible) {
    case Panel::Frischmasse:
        return {"BB2_Berechnen", "BB2_Loeschen"};
    case Panel::Kornertrag:
        return {"BB4_Berechnen", "BB4_Losch"};
    case Panel::Trockenmasse:
        return dryMatterBoxOpen ? KeyButtons{"BB_Berechnung_32", "BitBtn4"}
                                : KeyButtons{"BB_Berechnung_31", "BitBtn5"};
    default:
        return {"BB1_Berechnen", "BitBtn3"};
    }
}

std::optional<Panel> panelOpenedBy(std::string_view button)
{
    for (const auto& entry : menu)
        if (button == entry.button)
            return entry.panel;
    return std::nullopt;
}

}  // namespace talvenor
