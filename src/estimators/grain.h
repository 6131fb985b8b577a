#pragma once

#include "numbers/regional_settings.h"
#include "estimators/grid.h"
#include "estimators/outcome.h"

namespace talvenor {

struct GrainInput {
    GridTexts<3> grid;  // E4_<plant>_<column>: cob masses without husks (g)
    std::string spacing;  // E4_Reihenabstand (m)
};

// Fresh grain and CCM yield in dt/ha by a fixed linear regression on the mean
// cob mass; writes Pflanzenzahl before anything can fail.
Outcome estimateGrain(const GrainInput& input, const RegionalSettings& settings);

// Sets the 60 grid fields to "0".
Outcome clearGrain();

}  // namespace talvenor
