/*
 * Turns the plant weights of a 2 m row into a fresh-mass yield per hectare. Effects are recorded
 * as the steps succeed, so a bad weight or spacing leaves the plant count set but no new yield or
 * caption.
 */
#include "estimators/fresh_mass.h"

#include "numbers/display.h"

namespace talvenor {

Outcome estimateFreshMass(const FreshMassInput& input, const RegionalSettings& settings)
{
    return recordOutcome([&](std::vector<Effect>& effects) {
        const std::int32_t n = countPlants(input.grid);
        effects.push_back(SetPflanzenzahl{n});
        // Rows that countPlants skips are summed too, so a tiller weight beside a "0" main plant
        // still adds to the mass.
        const std::int32_t sum = sumGrid(input.grid, 5, 2);
        const std::int32_t density = blame(
            "E2_Reihenabstand", [&] { return plantsPerHectare(n, toDouble(toDecimal(input.spacing, settings))); });
        // No plant counted: the first plant's field is where one is missing.
        const double meanKg = blame("E2_1_1", [&] { return toDouble(div(div(sum, n), 1000)); });
        // 12 plants at 0.75 m are 80000 per hectare; 6000 g over 12 plants is 0.5 kg each, so
        // 80000 * 0.5 / 100 = 400 dt/ha.
        const double raw = toDouble(div(mul(density, meanKg), 100));
        const double yield = roundToOneDecimal(raw);
        effects.push_back(SetErtragFrisch{yield});
        effects.push_back(SetCaption{"P2_Ergebnis", numberDisplay(yield, settings.decimalSeparator) + " dt/ha"});
    });
}

Outcome clearFreshMass()
{
    return {clearGrid(2, 5), {}};
}

}  // namespace talvenor
