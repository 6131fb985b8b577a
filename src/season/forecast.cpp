#include "season/forecast.h"

#include "estimators/line_fit.h"
#include "fields/field_texts.h"
#include "numbers/display.h"

#include <algorithm>
#include <cmath>

namespace talvenor {

namespace {

// The published range of the dry-down in late summer, % DM per day: about
// 0.5, up to 1.0 when hot and dry, down to 0.3 when cool.
constexpr double usualRate = 0.5;
constexpr double fastestRate = 1.0;
constexpr double slowestRate = 0.3;
// Beyond this the series says nothing useful about this season's harvest.
constexpr double longestReach = 365;

std::string tooFar()
{
    return std::string(fieldText(FieldText::ForecastTooFar));
}

// Days from `from` until the target at `rate`, or none when that is beyond reach.
std::optional<double> daysUntil(double from, double target, double rate)
{
    const double days = (target - from) / rate;
    if (!(days <= longestReach))
        return std::nullopt;
    return days;
}

std::int64_t nearestDay(std::int64_t base, double offset)
{
    return base + static_cast<std::int64_t>(std::floor(offset + 0.5));
}

std::variant<HarvestForecast, std::string> fromPublishedRates(std::int64_t day, double dryMatter, double target,
                                                              double rate)
{
    HarvestForecast f;
    f.slope = rate;
    if (dryMatter >= target) {
        f.reached = true;
        f.day = f.earliest = day;
        f.latest = day;
        return f;
    }
    const auto mid = daysUntil(dryMatter, target, rate);
    if (!mid)
        return tooFar();
    f.day = nearestDay(day, *mid);
    f.earliest = nearestDay(day, *daysUntil(dryMatter, target, fastestRate));
    f.latest = nearestDay(day, *daysUntil(dryMatter, target, slowestRate));
    return f;
}

}  // namespace

// The refusal names the bounds as whole numbers.
static_assert(lowestDryMatterTarget == static_cast<int>(lowestDryMatterTarget) &&
              highestDryMatterTarget == static_cast<int>(highestDryMatterTarget));

std::variant<HarvestForecast, std::string> harvestForecast(std::span<const DryMatterPoint> samples, double target)
{
    if (!(target >= lowestDryMatterTarget && target <= highestDryMatterTarget))
        return fieldText(FieldText::ForecastTargetRange, {std::to_string(static_cast<int>(lowestDryMatterTarget)),
                                                          std::to_string(static_cast<int>(highestDryMatterTarget))});
    if (samples.empty())
        return std::string(fieldText(FieldText::ForecastNeedsSample));
    for (const auto& s : samples)
        if (!(s.dryMatter >= 0 && s.dryMatter <= 100))
            return std::string(fieldText(FieldText::ForecastDryMatterRange));

    // Days are counted from the first sample's, so that the sums stay small
    // and exact; the latest day's samples decide whether the target is reached.
    const std::int64_t first =
        std::min_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.day < b.day; })->day;
    const std::int64_t last =
        std::max_element(samples.begin(), samples.end(), [](auto& a, auto& b) { return a.day < b.day; })->day;
    double lastSum = 0;
    int lastCount = 0;
    for (const auto& s : samples)
        if (s.day == last)
            lastSum += s.dryMatter, ++lastCount;
    const double lastDryMatter = lastSum / lastCount;

    if (first == last || lastDryMatter >= target)
        return fromPublishedRates(last, lastDryMatter, target, usualRate);

    const LineFit fit = fitLine(
        samples.size(), [&](std::size_t i) { return static_cast<double>(samples[i].day - first); },
        [&](std::size_t i) { return samples[i].dryMatter; });
    const double meanX = fit.meanX, meanY = fit.meanY, b = fit.slope;
    if (!(b > 0))
        return std::string(fieldText(FieldText::ForecastNoRise));

    // The fitted line passes through the samples' centre; a steeper or a
    // flatter slope through that centre gives the earliest and latest day.
    const double centre = static_cast<double>(first) + meanX;
    auto dayAt = [&](double slope) -> std::optional<double> {
        const double offset = (target - meanY) / slope;
        if (!(centre + offset - static_cast<double>(last) <= longestReach))
            return std::nullopt;
        return meanX + offset;
    };
    const auto mid = dayAt(b);
    if (!mid)
        return tooFar();

    HarvestForecast f;
    f.slope = b;
    f.day = nearestDay(first, *mid);
    if (samples.size() == 2) {
        // Two points cannot say how far their slope can be trusted.
        f.earliest = nearestDay(last, *daysUntil(lastDryMatter, target, fastestRate));
        f.latest = nearestDay(last, *daysUntil(lastDryMatter, target, slowestRate));
    } else {
        f.earliest = nearestDay(first, *dayAt(fit.steep()));
        const double slow = fit.flat();
        if (slow > 0) {
            if (const auto late = dayAt(slow))
                f.latest = nearestDay(first, *late);
        }
    }
    // The latest sample is still below the target, so it cannot be earlier:
    // neither the earliest day nor the day itself, which the fit through
    // the samples' centre may put before it.
    f.earliest = std::max(last, std::min(f.earliest, f.day));
    f.day = std::max(f.day, f.earliest);
    if (f.latest)
        f.latest = std::max(*f.latest, f.day);
    return f;
}

std::string forecastText(const HarvestForecast& forecast, double target, const RegionalSettings& settings)
{
    if (forecast.reached)
        return std::string(fieldText(FieldText::ForecastReached));
    const auto date = [&](std::int64_t day) { return dateDisplay(civilFromDays(day), settings.shortDateFormat); };
    const std::string goal = numberDisplay(target, settings.decimalSeparator);
    if (!forecast.latest)
        return fieldText(FieldText::ForecastEarliest, {goal, date(forecast.earliest)});
    return fieldText(FieldText::ForecastBetween,
                     {goal, date(forecast.day), date(forecast.earliest), date(*forecast.latest)});
}

}  // namespace talvenor
