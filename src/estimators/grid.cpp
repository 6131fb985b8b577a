/*
 * Builds the effects that reset a plant grid, and scales a plant count up to a hectare.
 */
#include "estimators/grid.h"

namespace talvenor {

std::vector<Effect> clearGrid(int panel, int columns)
{
    std::vector<Effect> effects;
    for (int plant = 1; plant <= plantCount; ++plant)
        for (int column = 1; column <= columns; ++column)
            effects.push_back(SetText{gridFieldName(panel, plant, column), "0"});
    return effects;
}

std::int32_t plantsPerHectare(std::int32_t plants, double spacing)
{
    // 12 plants at 0.75 m stand on 1.5 square metres: 12 / 1.5 * 10000 = 80000. A spacing of 0
    // throws in div.
    return low32(integerRound(mul(div(plants, mul(spacing, 2)), 10000)));
}

}  // namespace talvenor
