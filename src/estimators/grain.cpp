#include "estimators/grain.h"

#include "entry/display.h"

namespace talvenor {

namespace {
// Regression constants, the extended values nearest to the decimals.
constexpr Extended intercept = 270.43L;
constexpr Extended slope = 0.0601654L;
constexpr Extended grainFactor = 0.84626L;
constexpr Extended grainOffset = -22.2879L;
constexpr Extended harvestFactor = 0.95L;
}  // namespace

Outcome estimateGrain(const GrainInput& input, const RegionalSettings& settings)
{
    return recordOutcome([&](std::vector<Effect>& effects) {
        const std::int32_t n = countPlants(input.grid);
        effects.push_back(SetPflanzenzahl{n});
        const std::int32_t sum = sumGrid(input.grid, 3);
        // The mean comes before the row spacing is even read.
        const double meanCob = toDouble(div(sum, n));
        const double spacing = toDouble(toDecimal(input.spacing, settings));
        const double perSquareMetre = toDouble(div(n, mul(spacing, 2)));

        const auto perPlant = [&] { return sub(intercept, mul(slope, meanCob)); };
        const double grain = toDouble(
            div(mul(mul(add(mul(perPlant(), grainFactor), grainOffset), perSquareMetre), harvestFactor), 10));
        const double grainRounded = roundToOneDecimal(grain);
        const double ccm = toDouble(div(mul(mul(perPlant(), perSquareMetre), harvestFactor), 10));
        const double ccmRounded = roundToOneDecimal(ccm);

        const char sep = settings.decimalSeparator;
        effects.push_back(SetCaption{"P4Frisch", numberDisplay(grainRounded, sep) + " dt/ha"});
        effects.push_back(SetCaption{"P4CCM", numberDisplay(ccmRounded, sep) + " dt/ha"});
    });
}

Outcome clearGrain() { return {clearGrid(4, 3), {}}; }

}  // namespace talvenor
