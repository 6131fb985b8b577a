#pragma once

#include "numbers/civil_date.h"
#include "weather/dwd_daily.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace talvenor {

// The dry-down over the temperature sum (LWK, quoted by KWS: 1450 °Cd about
// 32 % DM, 1500 °Cd about 35 %).
inline constexpr double dryMatterPerDegreeDay = 0.06;
// The share the maturity groups' published sums lead to.
inline constexpr double maturitySumDryMatter = 32;
inline constexpr double upperWindowDryMatter = 35;

// The temperature sum to 32 % DM that LfL Bayern publishes for a maturity
// number: S190-220 1430, S230-250 1500, S260-300 1570 °Cd. A number between
// two groups (say S225) goes to the nearer, the midpoint to the earlier;
// below S190 or above S300 the figures say nothing and there is none.
std::optional<double> maturitySum(int maturity);
inline constexpr int earliestPublishedMaturity = 190;
inline constexpr int latestPublishedMaturity = 300;

// One dried sample of the field this season.
struct SeasonSample {
    CivilDate date;
    double dryMatter = 0;  // % DM
};

struct WeatherForecastInput {
    // The station's observed days, this season's and earlier years', in
    // order (readDwdDaily's days). The season's sum runs through its last
    // day with both extremes; the earlier years give the calendar's means
    // and the coolest and warmest years.
    std::span<const DailyTemperatures> observed;
    // The days forecast after the last observed one, in order; those on or
    // before it are skipped, and the first without both extremes ends them.
    std::span<const DailyTemperatures> forecast;
    std::int64_t seasonYear = 0;
    std::optional<CivilDate> sown;  // else 20 April of seasonYear
    std::span<const SeasonSample> samples;
    std::optional<int> maturity;  // the S number, used where there is no sample
    double target = 32;
};

enum class WeatherMethod {
    Fit,  // samples on two or more temperature sums: least squares of DM on the sum
    OneSample,  // one: its DM and dryMatterPerDegreeDay
    MaturitySum,  // none: the maturity number's published sum
};

// When a share is reached: the first day whose temperature sum (through that
// day) reaches the share's sum.
struct ShareDay {
    std::int64_t day = 0;  // with the observed, forecast, then the calendar's mean days
    // From the fit's uncertainty (three or more sample days): the earliest
    // and latest of the day and the days with the steeper and the flatter
    // slope (above the samples' mean DM the steeper comes first, below it
    // the flatter); no latest where the later one does not get there this
    // year or the flatter slope does not rise, the sum's start as the
    // earliest where that flatter slope would come first.
    std::optional<std::int64_t> fitEarliest;
    std::optional<std::int64_t> fitLatest;
    // With each earlier year's own days after the forecast: the earliest
    // day (the warmest year) and the latest (the coolest); none without an
    // earlier year that gets there.
    std::optional<std::int64_t> warmestYearDay;
    std::optional<std::int64_t> warmestYear;
    std::optional<std::int64_t> coolestYearDay;
    std::optional<std::int64_t> coolestYear;
    // The earlier years that do not get there by the year's end.
    std::size_t yearsShort = 0;
};

struct WeatherForecast {
    WeatherMethod method = WeatherMethod::Fit;
    double slope = 0;  // % DM per °Cd
    double targetSum = 0;  // °Cd from the start to the target
    double upperSum = 0;  // °Cd to 35 %
    std::int64_t start = 0;  // the sum's first day
    std::int64_t lastObserved = 0;  // its last observed day
    std::int64_t lastForecast = 0;  // the last forecast day used (lastObserved without any)
    double sumToDate = 0;  // °Cd through lastObserved
    std::size_t filledDays = 0;  // observed days filled within short gaps
    // The samples after the last observed and forecast day, in the input's
    // order: they have no sum yet and the forecast stands without them.
    std::vector<std::int64_t> samplesLeftOut;
    // % DM per day over the week after the last observed day, as projected.
    double pointsPerDay = 0;
    // With samples: the latest day's are at or past the target, as in the
    // straight-line forecast; without: the target's day is an observed one.
    // A share's days are no earlier than the latest sample's day while it is
    // below the share, and no later once it is at or past it.
    bool reached = false;
    ShareDay target;
    ShareDay upper;  // 35 %
};

// A station's observed days made ready once for all the season's fields:
// checked, each day's degree-days with short gaps filled, the calendar's
// means over the other years, and the years themselves. The days run in
// stretches without a long gap; the gaps between them are never expanded,
// so that a file of a few days centuries apart stays small.
struct PreparedWeather {
    struct Stretch {
        std::int64_t first = 0;
        std::size_t begin = 0;  // its first day's index in degreeDays
        std::size_t size = 0;
        std::int64_t last() const { return first + static_cast<std::int64_t>(size) - 1; }
    };
    std::int64_t seasonYear = 0;
    std::vector<Stretch> stretches;  // in order, with a gap longer than longestFilledGap between
    std::vector<double> degreeDays;
    std::vector<unsigned char> filled;  // 1 where the day was filled
    std::vector<std::int64_t> years;  // the other years with a day in the file, in order
    std::array<std::array<double, 32>, 13> calendarSum{};
    std::array<std::array<int, 32>, 13> calendarCount{};
};

// Refused in German: a season's year outside 1700-2200, days out of order or
// values outside -80..60 °C, a minimum above the maximum. Never throws.
std::variant<PreparedWeather, std::string> prepareWeather(std::span<const DailyTemperatures> observed,
                                                          std::int64_t seasonYear);

// One field's part of the forecast over a prepared station.
struct FieldForecastInput {
    std::span<const DailyTemperatures> forecast;  // as in WeatherForecastInput
    std::optional<CivilDate> sown;
    std::span<const SeasonSample> samples;
    std::optional<int> maturity;
    double target = 32;
};

// The harvest forecast from the weather, anchored on the field's samples.
// Projected through 31 December of the season's year. Refused in German: a
// target outside 28-40 %, a sowing date outside the season's year, a sample outside 0-100 % or before the
// sum's start, no sample and no published maturity sum, samples whose
// DM does not rise with the sum (flat or falling), a share not reached
// this year, the temperature sums' refusals, and sums or slopes that
// overflow. Never throws.
std::variant<WeatherForecast, std::string> weatherForecast(const WeatherForecastInput& input);
// The same over a station prepared once: what a season of many fields on
// few stations calls, each field's cost its own season's days.
std::variant<WeatherForecast, std::string> weatherForecast(const PreparedWeather& weather,
                                                           const FieldForecastInput& field);

// "Die Probe vom 14.09.2026 liegt nach den Wetterdaten …": what the field's
// view says of samplesLeftOut; "" without any.
std::string samplesLeftOutText(const WeatherForecast& forecast);

// "Temperatursumme, Ausgleichsgerade der Proben" …: the method as the
// field's view names it.
std::string weatherMethodText(WeatherMethod method);

}  // namespace talvenor
