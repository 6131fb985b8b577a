/*
 * Finds the plant whose cob share is closest to the average and marks it as the reference.
 * Selecting first unticks all marks, then converts the weights, works out the shares and their
 * mean, and ticks the chosen mark near the end. A failure on the way therefore leaves no plant
 * ticked. Clearing goes through the same untickAll and also resets the grid.
 */
#include "estimators/reference_plant.h"

#include "numbers/conversions.h"
#include "numbers/rounding.h"

#include <cmath>

namespace talvenor {

std::string referenceMarkName(int plant)
{
    return "CB" + std::to_string(plant);
}

namespace {
void untickAll(std::vector<Effect>& effects)
{
    for (int plant = 1; plant <= plantCount; ++plant)
        effects.push_back(SetChecked{referenceMarkName(plant), false});
}
}  // namespace

Outcome selectReferencePlant(const ReferencePlantInput& input)
{
    return recordOutcome([&](std::vector<Effect>& effects) {
        untickAll(effects);

        // The five columns without the cob; the cob is column index 5 and is read separately
        // below.
        std::array<std::int32_t, plantCount> plantMass{};
        for (std::size_t p = 0; p < plantCount; ++p)
            for (std::size_t c = 0; c < 5; ++c)
                plantMass[p] = wrappingAdd(plantMass[p], cellValue(input.grid, 3, p, c));

        // Cob share in per mille of the plant mass without the cob.
        std::array<std::int32_t, plantCount> share{};
        for (std::size_t p = 0; p < plantCount; ++p) {
            // Avoids a division by zero. The share stays 0, and the cob text of such a plant is
            // not converted, so it cannot cause a failure.
            if (plantMass[p] == 0)
                continue;
            const std::int32_t cobTimes100 = wrappingMul(cellValue(input.grid, 3, p, 5), 100);
            // A cob of 150 g on 400 g of plant gives 15000 / 400 = 37.5, times 10 is 375 per
            // mille.
            share[p] = low32(integerRound(mul(div(cobTimes100, plantMass[p]), 10)));
        }

        const std::int32_t n = countPlants(input.grid);
        effects.push_back(SetPflanzenzahl{n});

        // Plants 1 to n by position: the grid is read as filled without gaps.
        double total = 0;
        for (std::int32_t p = 0; p < n; ++p)
            total += share[static_cast<std::size_t>(p)];
        // With n at 0 this is 0 / 0 and throws, so no plant is chosen and the group box is not
        // opened.
        const double mean = blame("E3_1_1", [&] { return toDouble(div(total, n)); });

        int best = 1;
        double smallest = std::fabs(share[0] - mean);
        // p is a plant number here, so its share is at p - 1; plant 1 is already the starting
        // candidate.
        for (std::int32_t p = 2; p <= n; ++p) {
            const double deviation = std::fabs(share[static_cast<std::size_t>(p - 1)] - mean);
            // Strictly less, so the lower plant number wins a tie: shares of 300 and 400 both lie
            // 50 from their mean of 350, and plant 1 is kept.
            if (deviation < smallest) {
                smallest = deviation;
                best = p;
            }
        }

        effects.push_back(SetChecked{referenceMarkName(best), true});
        effects.push_back(SetReferenzNr{best});
        effects.push_back(SetVisible{"GB_Trocken2", true});
    });
}

Outcome clearReferencePlant()
{
    Outcome outcome{clearGrid(3, 6), {}};
    untickAll(outcome.effects);
    // The tare and the row spacing of the panel keep their texts.
    outcome.effects.push_back(SetText{"E3_frisch", "0"});
    outcome.effects.push_back(SetText{"E3_trocken", "0"});
    outcome.effects.push_back(SetVisible{"GB_Trocken2", false});
    return outcome;
}

}  // namespace talvenor
