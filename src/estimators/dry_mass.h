#pragma once

#include "numbers/regional_settings.h"
#include "estimators/grid.h"
#include "estimators/outcome.h"

namespace talvenor {

struct DryMassInput {
    GridTexts<6> grid;  // E3_<plant>_<column>; the cob column takes no part
    std::string frisch;  // E3_frisch, gross fresh sample (g), any text
    std::string trocken;  // E3_trocken, gross dried sample (g), any text
    std::string leer;  // E3_leer, tare (g), any text
    std::string spacing;  // E3_Reihenabstand (m)
};

// Dry-mass yield in dt/ha; the caption is the only effect, set last.
Outcome estimateDryMass(const DryMassInput& input, const RegionalSettings& settings);

// Sets the two sample masses to "0".
Outcome clearDryMass();

}  // namespace talvenor
