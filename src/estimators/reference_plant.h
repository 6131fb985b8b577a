#pragma once

#include "estimators/grid.h"
#include "estimators/outcome.h"

namespace talvenor {

// E3_<plant>_<column>: main plant, four tillers, cob (g).
struct ReferencePlantInput {
    GridTexts<6> grid;
};

// Picks the plant whose cob share lies nearest the mean of plants 1 to n,
// ticks it, stores it and n, and opens the dry-matter group box.
Outcome selectReferencePlant(const ReferencePlantInput& input);

// Clears the grid, the ticks and the sample masses and closes the box.
Outcome clearReferencePlant();

// The name of the reference mark of a plant: "CB7".
std::string referenceMarkName(int plant);

}  // namespace talvenor
