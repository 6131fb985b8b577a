#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "estimators/outcome.h"

#include <string>

namespace talvenor {

struct HarvestDateInput {
    std::string frisch;  // E1_frisch, gross fresh sample (g)
    std::string trocken;  // E1_trocken, gross dried sample (g)
    std::string leer;  // E1_leer, tare of the dish (g)
};

// Shown instead of a harvest date that lies outside the years 1 to 9999.
inline constexpr const char* dateOutOfRangeCaption = "außer Bereich";

// Dry-matter share, days to wait and harvest date from a dried sample.
Outcome estimateHarvestDate(const HarvestDateInput& input, const CivilDate& today, const RegionalSettings& settings);

// Clears the sample masses and the share; days and date stay.
Outcome clearHarvestDate();

}  // namespace talvenor
