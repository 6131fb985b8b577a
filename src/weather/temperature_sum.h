#pragma once

#include "numbers/civil_date.h"
#include "weather/dwd_daily.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace talvenor {

// The temperature sum as LfL Bayern counts it for maize: each day gives
// (Tmin + Tmax) / 2 - 6 °C, or 0 where that is below 0, and the days are
// summed from the sowing date, else from 20 April of the season's year.
inline constexpr double degreeDayBase = 6;
inline constexpr unsigned seasonStartMonth = 4;
inline constexpr unsigned seasonStartDay = 20;
// A day without both Tmin and Tmax (or left out of the file) is filled only
// within a gap of at most this many days, each value linear between the
// days on either side; a longer gap refuses the sum, as a guess over it
// would move the forecast by more than the samples can tell.
inline constexpr std::int64_t longestFilledGap = 3;

// The first day of the sum: the sowing date, else 20 April of `year`.
std::int64_t temperatureSumStart(const std::optional<CivilDate>& sown, std::int64_t year);

// A day's degree-days; none without both extremes.
std::optional<double> degreeDays(const DailyTemperatures& day);

// The degree-days of each day from `first` on, short gaps filled.
struct DegreeDays {
    std::int64_t first = 0;
    std::vector<double> daily;  // daily[i] for the day first + i
    std::size_t filledDays = 0;  // days from `first` on that were filled
};

// From `start` through the last day with both extremes, but not past
// `through`: a gap's neighbour may lie before `start`. `days` in order, each
// day once (as readDwdDaily gives them), values within -80..60 °C. Refused in
// German: no weather from `start` on, weather that begins after `start`, a
// gap longer than longestFilledGap, days out of order or values outside
// the range. Never throws.
std::variant<DegreeDays, std::string> dailyDegreeDays(std::span<const DailyTemperatures> days, std::int64_t start,
                                                      std::optional<std::int64_t> through = std::nullopt);

// The running sum: sums[i] is the sum of the days first .. first + i, both
// counted.
struct TemperatureSums {
    std::int64_t first = 0;
    std::vector<double> sums;
    std::size_t filledDays = 0;
    std::int64_t last() const { return first + static_cast<std::int64_t>(sums.size()) - 1; }
    // The sum through `day`; none outside first .. last().
    std::optional<double> at(std::int64_t day) const;
};
std::variant<TemperatureSums, std::string> temperatureSums(std::span<const DailyTemperatures> days, std::int64_t start,
                                                           std::optional<std::int64_t> through = std::nullopt);

}  // namespace talvenor
