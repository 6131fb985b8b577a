#pragma once

#include "numbers/conversions.h"
#include "form/inventory.h"
#include "numbers/rounding.h"
#include "estimators/outcome.h"

#include <array>
#include <cstdint>
#include <string>

namespace talvenor {

// The texts of a plant grid: [plant - 1][column - 1].
template <std::size_t Columns>
using GridTexts = std::array<std::array<std::string, Columns>, plantCount>;

// Plants whose first-column text is neither "0" nor empty. The texts are
// compared, not converted.
template <std::size_t Columns>
std::int32_t countPlants(const GridTexts<Columns>& grid)
{
    std::int32_t n = 0;
    for (const auto& row : grid)
        if (!row[0].empty() && row[0] != "0")
            ++n;
    return n;
}

// Integer conversion of one cell of panel's grid; a refusal names the cell.
template <std::size_t Columns>
std::int32_t cellValue(const GridTexts<Columns>& grid, int panel, std::size_t plantIndex, std::size_t columnIndex)
{
    return blame(gridFieldName(panel, static_cast<int>(plantIndex) + 1, static_cast<int>(columnIndex) + 1),
                 [&] { return toInteger(grid[plantIndex][columnIndex]); });
}

// Integer conversion of columns 1 to lastColumn of every plant, plant by
// plant, summed with 32-bit wrap-around.
template <std::size_t Columns>
std::int32_t sumGrid(const GridTexts<Columns>& grid, int lastColumn, int panel)
{
    std::int32_t sum = 0;
    for (std::size_t p = 0; p < grid.size(); ++p)
        for (std::size_t c = 0; c < static_cast<std::size_t>(lastColumn); ++c)
            sum = wrappingAdd(sum, cellValue(grid, panel, p, c));
    return sum;
}

// Sets columns 1 to columns of a panel's grid to "0", plant by plant.
std::vector<Effect> clearGrid(int panel, int columns);

// Plants per hectare for n plants in 2 m of row at the given spacing (m),
// rounded to an integer and kept in 32 bits.
std::int32_t plantsPerHectare(std::int32_t plants, double spacing);

}  // namespace talvenor
