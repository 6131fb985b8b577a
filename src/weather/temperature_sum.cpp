#include "weather/temperature_sum.h"

#include "weather/weather_texts.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

namespace {

// Four centuries: more than any station's record, and a bound on the
// vectors a wrong start would make.
constexpr std::int64_t longestSpan = 146097;

bool plausible(const std::optional<double>& t)
{
    return !t || (*t >= -80 && *t <= 60);
}

double fromExtremes(double min, double max)
{
    return std::max(0.0, (min + max) / 2 - degreeDayBase);
}

}  // namespace

std::int64_t temperatureSumStart(const std::optional<CivilDate>& sown, std::int64_t year)
{
    return daysFromCivil(sown ? *sown : CivilDate{year, seasonStartMonth, seasonStartDay});
}

std::optional<double> degreeDays(const DailyTemperatures& day)
{
    if (!day.min || !day.max)
        return std::nullopt;
    return fromExtremes(*day.min, *day.max);
}

std::variant<DegreeDays, std::string> dailyDegreeDays(std::span<const DailyTemperatures> days, std::int64_t start,
                                                      std::optional<std::int64_t> through)
{
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto& d = days[i];
        if ((i > 0 && d.day <= days[i - 1].day) || !plausible(d.min) || !plausible(d.max) || !plausible(d.mean) ||
            (d.min && d.max && *d.min > *d.max))
            return weatherText(WeatherText::ForecastWeatherInvalid, {weatherDate(d.day)});
    }
    // The days with both extremes; the others count as missing.
    std::vector<const DailyTemperatures*> complete;
    for (const auto& d : days)
        if (d.min && d.max)
            complete.push_back(&d);
    std::int64_t end = complete.empty() ? start - 1 : complete.back()->day;
    if (through)
        end = std::min(end, *through);
    if (end < start)
        return std::string(weatherText(WeatherText::SumNoWeather));
    if (end - start >= longestSpan)
        return std::string(weatherText(WeatherText::SumStartInvalid));

    auto next = std::lower_bound(complete.begin(), complete.end(), start,
                                 [](const DailyTemperatures* d, std::int64_t day) { return d->day < day; });
    DegreeDays out;
    out.first = start;
    out.daily.reserve(static_cast<std::size_t>(end - start + 1));
    for (std::int64_t day = start; day <= end;) {
        const DailyTemperatures& here = **next;
        if (here.day == day) {
            out.daily.push_back(fromExtremes(*here.min, *here.max));
            ++next, ++day;
            continue;
        }
        if (next == complete.begin())
            return weatherText(WeatherText::SumStartsLater, {weatherDate(start), weatherDate(here.day)});
        const DailyTemperatures& before = **(next - 1);
        const std::int64_t gap = here.day - before.day - 1;
        if (gap > longestFilledGap)
            return weatherText(WeatherText::SumGapTooLong,
                               {weatherDate(before.day + 1), std::to_string(gap), std::to_string(longestFilledGap)});
        for (; day < here.day && day <= end; ++day) {
            const double w = static_cast<double>(day - before.day) / static_cast<double>(gap + 1);
            const double min = *before.min + w * (*here.min - *before.min);
            const double max = *before.max + w * (*here.max - *before.max);
            out.daily.push_back(fromExtremes(min, max));
            ++out.filledDays;
        }
    }
    return out;
}

std::optional<double> TemperatureSums::at(std::int64_t day) const
{
    if (day < first || day > last())
        return std::nullopt;
    return sums[static_cast<std::size_t>(day - first)];
}

std::variant<TemperatureSums, std::string> temperatureSums(std::span<const DailyTemperatures> days, std::int64_t start,
                                                           std::optional<std::int64_t> through)
{
    auto daily = dailyDegreeDays(days, start, through);
    if (auto* refusal = std::get_if<std::string>(&daily))
        return std::move(*refusal);
    auto& d = std::get<DegreeDays>(daily);
    TemperatureSums out;
    out.first = d.first;
    out.filledDays = d.filledDays;
    out.sums.reserve(d.daily.size());
    double sum = 0;
    for (const double v : d.daily)
        out.sums.push_back(sum += v);
    return out;
}

}  // namespace talvenor
