#pragma once

#include "numbers/regional_settings.h"
#include "records/records.h"
#include "weather/station_weather.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace talvenor {

// How a field's harvest date was forecast, as its view, its report and the
// plan say it.
enum class OutlookMethod {
    StraightLine,  // the line through its samples' DM over the days, without weather
    Weather,  // the temperature sums of its station's weather, anchored on its samples
};

// A field's forecast as the shells show it: the method, the forecast's line,
// its harvest window and what the reader should know beside.
struct FieldOutlook {
    OutlookMethod method = OutlookMethod::StraightLine;
    // "Verfahren: Gerade durch die Proben" or "Verfahren: Temperatursumme
    // (DWD-Station Münster/Osnabrück, 1766), Ausgleichsgerade der Proben".
    std::string methodText = {};
    // The straight line's: forecastLine's text exactly as before. The
    // weather's: the target's day with its ranges, or the German reason why
    // there is none.
    std::string forecast = {};
    // "Erntefenster 32–35 % TM: 14.09.2026 bis 21.09.2026"; "" where there is none.
    std::string window = {};
    // Filled days, samples after the weather's last day, where the weather
    // ends, and the weather's source and licence ("Wetterdaten: Deutscher
    // Wetterdienst, CC BY 4.0") where weather was used.
    std::vector<std::string> notes = {};
    // The window's days (daysFromCivil) for the harvest plan; none where the
    // forecast gives none (or the field is already at the target: then
    // targetDay is the latest sample's day).
    std::optional<std::int64_t> targetDay = {};
    std::optional<std::int64_t> upperDay = {};
    bool operator==(const FieldOutlook&) const = default;
};

// The station whose weather a field's forecast uses, the rule both shells
// follow: of the observed stations loaded, the only one; of several, the
// nearest to the field's position (where the field and the stations have
// one), none otherwise. Its forecast: of the loaded forecasts, the one
// nearest the observed station within 50 km, or the only one where neither
// is placed. Indices into `weather`.
struct StationChoice {
    std::optional<std::size_t> observed = {};
    std::optional<std::size_t> forecast = {};
    std::string why = {};  // German, where no station is chosen though some are loaded
};
StationChoice stationFor(const Field& field, std::span<const StationWeather> weather);

// The field's forecast at the target DM share: from the weather where its
// station is chosen (stationFor), else from the straight line as before.
FieldOutlook fieldOutlook(const Records& records, const std::string& fieldId, std::span<const StationWeather> weather,
                          double target, const RegionalSettings& settings);
// The same for many fields, each station's weather made ready once: what
// the plan of a season's fields calls.
std::vector<FieldOutlook> fieldOutlooks(const Records& records, std::span<const std::string> fieldIds,
                                        std::span<const StationWeather> weather, double target,
                                        const RegionalSettings& settings);

}  // namespace talvenor
