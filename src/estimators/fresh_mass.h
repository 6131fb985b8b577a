#pragma once

#include "numbers/regional_settings.h"
#include "estimators/grid.h"
#include "estimators/outcome.h"

namespace talvenor {

struct FreshMassInput {
    GridTexts<5> grid;  // E2_<plant>_<column>: main plant, four tillers (g)
    std::string spacing;  // E2_Reihenabstand (m)
};

// Fresh-mass yield in dt/ha; writes Pflanzenzahl before anything can fail.
Outcome estimateFreshMass(const FreshMassInput& input, const RegionalSettings& settings);

// Sets the 100 grid fields to "0".
Outcome clearFreshMass();

}  // namespace talvenor
