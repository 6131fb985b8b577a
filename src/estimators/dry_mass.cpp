/*
 * Scales the summed plant weights to a dry-mass yield per hectare, using the dry-matter share of a
 * dried sample. The steps run inside recordOutcome, and each blame names the field that a failure
 * is reported at. Their order therefore decides which of several bad entries the user hears about
 * first.
 */
#include "estimators/dry_mass.h"

#include "numbers/display.h"

namespace talvenor {

Outcome estimateDryMass(const DryMassInput& input, const RegionalSettings& settings)
{
    return recordOutcome([&](std::vector<Effect>& effects) {
        const Extended dried = blame("E3_trocken", [&] { return toDecimal(input.trocken, settings); });
        const Extended tare = blame("E3_leer", [&] { return toDecimal(input.leer, settings); });
        const Extended fresh = blame("E3_frisch", [&] { return toDecimal(input.frisch, settings); });
        // Dried 60, tare 10 and fresh 210 give 50 * 100 / 200 = 25 percent. A fresh mass equal to
        // the tare throws in div.
        const double dryMatterPercent =
            blame("E3_frisch", [&] { return toDouble(div(mul(sub(dried, tare), 100), sub(fresh, tare))); });

        const std::int32_t n = countPlants(input.grid);
        const std::int32_t density = blame(
            "E3_Reihenabstand", [&] { return plantsPerHectare(n, toDouble(toDecimal(input.spacing, settings))); });
        const std::int32_t sum = sumGrid(input.grid, 5, 3);

        const double dryMassG = toDouble(div(mul(sum, dryMatterPercent), 100));
        // With no plant counted n is 0, and the division throws.
        const double meanKg = blame("E3_1_1", [&] { return toDouble(div(div(dryMassG, n), 1000)); });
        // A sum of 6000 g at 25 percent is 1500 g; over 12 plants that is 0.125 kg each, and 80000
        // plants per hectare give 80000 * 0.125 / 100 = 100 dt/ha.
        const double raw = toDouble(div(mul(density, meanKg), 100));
        const double yield = roundToOneDecimal(raw);
        effects.push_back(SetCaption{"P3_Ergebnis", numberDisplay(yield, settings.decimalSeparator) + " dt/ha"});
    });
}

Outcome clearDryMass()
{
    // The tare, the row spacing and the result caption stay.
    return {{SetText{"E3_frisch", "0"}, SetText{"E3_trocken", "0"}}, {}};
}

}  // namespace talvenor
