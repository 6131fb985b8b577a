#pragma once

#include "numbers/regional_settings.h"
#include "records/records.h"
#include "season/forecast.h"

#include <span>
#include <string>
#include <vector>

namespace talvenor {

// The samples' DM shares that the readers take (0–100 %): the chart's scale
// and the forecast are bounded by them.
std::vector<DryMatterPoint> dryMatterPoints(const std::vector<Sample>& samples);

// The field's harvest forecast at the target DM %, or why there is none.
std::string forecastLine(const Records& records, const std::string& fieldId, double target,
                         const RegionalSettings& settings);
// The same from the field's points (dryMatterPoints of its samples).
std::string forecastLine(std::span<const DryMatterPoint> points, double target, const RegionalSettings& settings);

}  // namespace talvenor
