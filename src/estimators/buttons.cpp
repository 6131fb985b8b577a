/*
 * Connects a button's calculation with its estimator. Each calculating case reads the texts it
 * needs through the lookup, packs them into the estimator's input and hands back the outcome
 * unchanged. The texts are not converted here, so a malformed number shows up as a failure inside
 * the estimator, which knows the field to blame. The clear cases read no text at all.
 */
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
    // Field names count plants and columns from 1 and the array from 0, so plant 3, column 1 lands
    // in grid[2][0].
    GridTexts<Columns> grid;
    for (int plant = 1; plant <= plantCount; ++plant)
        for (std::size_t column = 1; column <= Columns; ++column)
            grid[static_cast<std::size_t>(plant - 1)][column - 1] =
                text(gridFieldName(panel, plant, static_cast<int>(column)));
    return grid;
}

}  // namespace

Outcome runCalculation(Calculation calculation, const TextLookup& text, const std::function<CivilDate()>& today,
                       const RegionalSettings& settings)
{
    switch (calculation) {
    case Calculation::HarvestDate:
        return estimateHarvestDate({text("E1_frisch"), text("E1_trocken"), text("E1_leer")}, today(), settings);
    case Calculation::ClearHarvestDate:
        return clearHarvestDate();
    case Calculation::FreshMass:
        return estimateFreshMass({gridTexts<5>(text, 2), text("E2_Reihenabstand")}, settings);
    case Calculation::ClearFreshMass:
        return clearFreshMass();
    case Calculation::ReferencePlant:
        // Reads the same panel 3 grid as the dry mass below, with the cob as sixth column.
        return selectReferencePlant({gridTexts<6>(text, 3)});
    case Calculation::ClearReferencePlant:
        return clearReferencePlant();
    case Calculation::DryMass:
        return estimateDryMass(
            {gridTexts<6>(text, 3), text("E3_frisch"), text("E3_trocken"), text("E3_leer"), text("E3_Reihenabstand")},
            settings);
    case Calculation::ClearDryMass:
        return clearDryMass();
    case Calculation::Grain:
        return estimateGrain({gridTexts<3>(text, 4), text("E4_Reihenabstand")}, settings);
    case Calculation::ClearGrain:
        return clearGrain();
    case Calculation::None:
        break;
    }
    // Reached for None: an outcome without effects.
    return {};
}

}  // namespace talvenor
