/*
 * Estimates the grain and CCM yields from cob weights with one regression. The weights are reduced
 * to a mean per counted plant, which perPlant turns into a value that both yields share. Each
 * yield is then scaled by plants per square metre and the harvest factor, and rounded to one
 * decimal for its caption.
 */
#include "estimators/grain.h"

#include "numbers/display.h"

namespace talvenor {

namespace {
// Regression constants: the extended values nearest to 270.43, 0.0601654,
// 0.84626, -22.2879 and 0.95, as bits (a test converts the decimals).
constexpr Extended intercept = Extended::fromBits(false, 0x4007, 0x87370a3d70a3d70a);
constexpr Extended slope = Extended::fromBits(false, 0x3ffa, 0xf66ffe959cb4d70d);
constexpr Extended grainFactor = Extended::fromBits(false, 0x3ffe, 0xd8a47ecfe9b7bf1f);
constexpr Extended grainOffset = Extended::fromBits(true, 0x4003, 0xb24d9e83e425aee6);
constexpr Extended harvestFactor = Extended::fromBits(false, 0x3ffe, 0xf333333333333333);
}  // namespace

Outcome estimateGrain(const GrainInput& input, const RegionalSettings& settings)
{
    return recordOutcome([&](std::vector<Effect>& effects) {
        const std::int32_t n = countPlants(input.grid);
        effects.push_back(SetPflanzenzahl{n});
        // All three columns go into the sum, so a plant with two cobs of 100 g enters the mean as
        // 200 g.
        const std::int32_t sum = sumGrid(input.grid, 3, 4);
        // The mean comes before the row spacing is even read.
        const double meanCob = blame("E4_1_1", [&] { return toDouble(div(sum, n)); });
        // The n plants stand in 2 m of row: 12 plants at 0.75 m give 12 / 1.5 = 8. Unlike
        // plantsPerHectare, this is not rounded to an integer.
        const double perSquareMetre = blame(
            "E4_Reihenabstand", [&] { return toDouble(div(n, mul(toDouble(toDecimal(input.spacing, settings)), 2))); });

        // Returns an Extended, so the value reaches both formulas without being rounded to a
        // double first.
        const auto perPlant = [&] { return sub(intercept, mul(slope, meanCob)); };
        // A mean of 200 g gives perPlant about 258.4 and, after factor and offset, about 196.4;
        // times 8 plants and 0.95, over 10, that is 149.3 dt/ha. Dividing by 10 takes g per square
        // metre to dt per hectare.
        const double grain =
            toDouble(div(mul(mul(add(mul(perPlant(), grainFactor), grainOffset), perSquareMetre), harvestFactor), 10));
        const double grainRounded = roundToOneDecimal(grain);
        const double ccm = toDouble(div(mul(mul(perPlant(), perSquareMetre), harvestFactor), 10));
        const double ccmRounded = roundToOneDecimal(ccm);

        const char sep = settings.decimalSeparator;
        // Both captions wait until both yields are computed, so a failure in either sets neither.
        effects.push_back(SetCaption{"P4Frisch", numberDisplay(grainRounded, sep) + " dt/ha"});
        effects.push_back(SetCaption{"P4CCM", numberDisplay(ccmRounded, sep) + " dt/ha"});
    });
}

Outcome clearGrain()
{
    return {clearGrid(4, 3), {}};
}

}  // namespace talvenor
