#include "estimators/dry_mass.h"

#include "numbers/display.h"

namespace talvenor {

Outcome estimateDryMass(const DryMassInput& input, const RegionalSettings& settings)
{
    return recordOutcome([&](std::vector<Effect>& effects) {
        const Extended dried = toDecimal(input.trocken, settings);
        const Extended tare = toDecimal(input.leer, settings);
        const Extended fresh = toDecimal(input.frisch, settings);
        const double dryMatterPercent = toDouble(div(mul(sub(dried, tare), 100), sub(fresh, tare)));

        const std::int32_t n = countPlants(input.grid);
        const double spacing = toDouble(toDecimal(input.spacing, settings));
        const std::int32_t density = plantsPerHectare(n, spacing);
        const std::int32_t sum = sumGrid(input.grid, 5);

        const double dryMassG = toDouble(div(mul(sum, dryMatterPercent), 100));
        const double meanKg = toDouble(div(div(dryMassG, n), 1000));
        const double raw = toDouble(div(mul(density, meanKg), 100));
        const double yield = roundToOneDecimal(raw);
        effects.push_back(SetCaption{"P3_Ergebnis", numberDisplay(yield, settings.decimalSeparator) + " dt/ha"});
    });
}

Outcome clearDryMass() { return {{SetText{"E3_frisch", "0"}, SetText{"E3_trocken", "0"}}, {}}; }

}  // namespace talvenor
