#pragma once

#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>

namespace talvenor {

// One dried sample of a field: its day (daysFromCivil) and its DM share in %.
struct DryMatterPoint {
    std::int64_t day = 0;
    double dryMatter = 0;
};

inline constexpr double defaultDryMatterTarget = 32;
inline constexpr double lowestDryMatterTarget = 28;
inline constexpr double highestDryMatterTarget = 40;
// The shells offer the target in half points.
inline constexpr double dryMatterTargetStep = 0.5;

// When the field's dry matter reaches the target, from its own samples.
struct HarvestForecast {
    bool reached = false;  // the latest sample is at or past the target
    std::int64_t day = 0;
    std::int64_t earliest = 0;
    std::optional<std::int64_t> latest;  // none: the slope may be flat ("frühestens …")
    double slope = 0;  // % DM per day used for the day
};

// Several samples on one day count as separate points; a series whose days
// are all equal is taken as one sample of their mean. A target outside 28–40,
// a series that does not rise or one that would take more than a year gives
// a German reason instead.
std::variant<HarvestForecast, std::string> harvestForecast(std::span<const DryMatterPoint> samples,
                                                           double target = defaultDryMatterTarget);

// "32 % TM am 09.09.2026 (07.09.–15.09.)", "32 % TM frühestens am …",
// "Zielwert erreicht".
std::string forecastText(const HarvestForecast& forecast, double target, const RegionalSettings& settings);

}  // namespace talvenor
