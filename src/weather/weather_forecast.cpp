#include "weather/weather_forecast.h"

#include "estimators/line_fit.h"
#include "season/forecast.h"
#include "weather/temperature_sum.h"
#include "weather/weather_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace talvenor {

namespace {

// The days after the last observed one, as projected: the forecast's, then
// either the calendar's means or an earlier year's own days.
struct Projection {
    const TemperatureSums* observed = nullptr;
    std::span<const double> ahead;
    std::span<const double> then;
    std::size_t size() const { return ahead.size() + then.size(); }
};

// A share's sum is a quotient such as 3 / 0.06, a hair above 50: a day
// whose sum falls short by less than this still reaches it.
constexpr double sumTolerance = 1e-6;

// The first day whose sum reaches `need`; none where the days run out first.
std::optional<std::int64_t> dayReaching(const Projection& p, double need)
{
    need -= sumTolerance;
    const auto& sums = p.observed->sums;
    const auto hit = std::lower_bound(sums.begin(), sums.end(), need);
    if (hit != sums.end())
        return p.observed->first + (hit - sums.begin());
    double sum = sums.back();
    std::int64_t day = p.observed->last();
    for (const auto part : {p.ahead, p.then})
        for (const double dd : part) {
            sum += dd;
            ++day;
            if (sum >= need)
                return day;
        }
    return std::nullopt;
}

bool plausible(const std::optional<double>& t)
{
    return !t || (*t >= -80 && *t <= 60);
}

double fromExtremes(double min, double max)
{
    return std::max(0.0, (min + max) / 2 - degreeDayBase);
}

// The stretch holding `day`; none in a long gap or outside the weather.
const PreparedWeather::Stretch* stretchOf(const PreparedWeather& w, std::int64_t day)
{
    auto after = std::upper_bound(w.stretches.begin(), w.stretches.end(), day,
                                  [](std::int64_t d, const PreparedWeather::Stretch& s) { return d < s.first; });
    if (after == w.stretches.begin())
        return nullptr;
    const auto& s = *(after - 1);
    return day <= s.last() ? &s : nullptr;
}

// The running sum from `start` through the last day with both extremes, but
// not past `through`, with temperatureSums' refusals.
std::variant<TemperatureSums, std::string> sumsFrom(const PreparedWeather& w, std::int64_t start, std::int64_t through)
{
    if (w.stretches.empty())
        return std::string(weatherText(WeatherText::SumNoWeather));
    const std::int64_t end = std::min(w.stretches.back().last(), through);
    if (end < start)
        return std::string(weatherText(WeatherText::SumNoWeather));
    if (start < w.stretches.front().first)
        return weatherText(WeatherText::SumStartsLater, {weatherDate(start), weatherDate(w.stretches.front().first)});
    auto after = std::upper_bound(w.stretches.begin(), w.stretches.end(), start,
                                  [](std::int64_t d, const PreparedWeather::Stretch& s) { return d < s.first; });
    const auto& s = *(after - 1);
    if (end > s.last()) {
        // The gap after this stretch, which holds `start` or comes before `end`.
        const std::int64_t gap = after->first - s.last() - 1;
        return weatherText(WeatherText::SumGapTooLong,
                           {weatherDate(s.last() + 1), std::to_string(gap), std::to_string(longestFilledGap)});
    }
    TemperatureSums out;
    out.first = start;
    const std::size_t from = s.begin + static_cast<std::size_t>(start - s.first);
    const std::size_t count = static_cast<std::size_t>(end - start + 1);
    out.sums.reserve(count);
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        out.sums.push_back(sum += w.degreeDays[i]);
        out.filledDays += w.filled[i];
    }
    return out;
}

std::string shareText(double share)
{
    const double tenths = std::round(share * 10);
    std::string out = std::to_string(static_cast<long long>(tenths / 10));
    const auto rest = static_cast<long long>(std::fmod(tenths, 10));
    if (rest != 0)
        out += "," + std::to_string(rest < 0 ? -rest : rest);
    return out;
}

bool validDate(const CivilDate& d)
{
    return d.year >= 1700 && d.year <= 2200 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           civilFromDays(daysFromCivil(d)) == d;
}

// The same calendar day in another year; 29 February of a common year is 1 March.
std::int64_t sameDayIn(std::int64_t year, const CivilDate& d)
{
    CivilDate there{year, d.month, d.day};
    if (!(civilFromDays(daysFromCivil(there)) == there))
        there = CivilDate{year, 3, 1};
    return daysFromCivil(there);
}

// The line DM = centreDryMatter + slope * (sum - centreSum).
struct Line {
    double centreSum = 0;
    double centreDryMatter = 0;
    double slope = 0;
    double sumFor(double share, double b) const { return centreSum + (share - centreDryMatter) / b; }
};

}  // namespace

std::optional<double> maturitySum(int maturity)
{
    if (maturity < earliestPublishedMaturity || maturity > latestPublishedMaturity)
        return std::nullopt;
    if (maturity <= 225)
        return 1430;
    if (maturity <= 255)
        return 1500;
    return 1570;
}

std::string samplesLeftOutText(const WeatherForecast& forecast)
{
    if (forecast.samplesLeftOut.empty())
        return {};
    std::string days;
    for (const auto d : forecast.samplesLeftOut)
        days += (days.empty() ? "" : ", ") + weatherDate(d);
    return weatherText(forecast.samplesLeftOut.size() == 1 ? WeatherText::ForecastSampleLeftOut
                                                           : WeatherText::ForecastSamplesLeftOut,
                       {days});
}

std::string weatherMethodText(WeatherMethod method)
{
    switch (method) {
    case WeatherMethod::Fit:
        return std::string(weatherText(WeatherText::ForecastMethodFit));
    case WeatherMethod::OneSample:
        return std::string(weatherText(WeatherText::ForecastMethodOneSample));
    case WeatherMethod::MaturitySum:
        return std::string(weatherText(WeatherText::ForecastMethodMaturity));
    }
    return {};
}

std::variant<PreparedWeather, std::string> prepareWeather(std::span<const DailyTemperatures> days,
                                                          std::int64_t seasonYear)
{
    if (seasonYear < 1700 || seasonYear > 2200)
        return std::string(weatherText(WeatherText::SumStartInvalid));
    PreparedWeather w;
    w.seasonYear = seasonYear;
    w.degreeDays.reserve(days.size());
    w.filled.reserve(days.size());
    const DailyTemperatures* before = nullptr;  // the last day with both extremes
    for (std::size_t i = 0; i < days.size(); ++i) {
        const auto& d = days[i];
        if ((i > 0 && d.day <= days[i - 1].day) || !plausible(d.min) || !plausible(d.max) || !plausible(d.mean) ||
            (d.min && d.max && *d.min > *d.max))
            return weatherText(WeatherText::ForecastWeatherInvalid, {weatherDate(d.day)});
        const CivilDate c = civilFromDays(d.day);
        const bool complete = d.min && d.max;
        if (c.year != seasonYear) {
            if (w.years.empty() || w.years.back() != c.year)
                w.years.push_back(c.year);  // days in order: each year once
            if (complete) {
                w.calendarSum[c.month][c.day] += fromExtremes(*d.min, *d.max);
                ++w.calendarCount[c.month][c.day];
            }
        }
        if (!complete)
            continue;
        const std::int64_t gap = before ? d.day - before->day - 1 : 0;
        if (!before || gap > longestFilledGap) {
            w.stretches.push_back({d.day, w.degreeDays.size(), 0});
        } else {
            // Each missing value linear between the days on either side.
            for (std::int64_t day = before->day + 1; day < d.day; ++day) {
                const double f = static_cast<double>(day - before->day) / static_cast<double>(gap + 1);
                w.degreeDays.push_back(fromExtremes(*before->min + f * (*d.min - *before->min),
                                                    *before->max + f * (*d.max - *before->max)));
                w.filled.push_back(1);
            }
        }
        w.degreeDays.push_back(fromExtremes(*d.min, *d.max));
        w.filled.push_back(0);
        w.stretches.back().size = w.degreeDays.size() - w.stretches.back().begin;
        before = &d;
    }
    return w;
}

std::variant<WeatherForecast, std::string> weatherForecast(const WeatherForecastInput& in)
{
    if (!(in.target >= lowestDryMatterTarget && in.target <= highestDryMatterTarget))
        return weatherText(WeatherText::ForecastTargetInvalid,
                           {shareText(lowestDryMatterTarget), shareText(highestDryMatterTarget)});
    if (in.seasonYear < 1700 || in.seasonYear > 2200 || (in.sown && !validDate(*in.sown)))
        return std::string(weatherText(WeatherText::SumStartInvalid));
    auto prepared = prepareWeather(in.observed, in.seasonYear);
    if (auto* refusal = std::get_if<std::string>(&prepared))
        return std::move(*refusal);
    return weatherForecast(std::get<PreparedWeather>(prepared),
                           FieldForecastInput{in.forecast, in.sown, in.samples, in.maturity, in.target});
}

std::variant<WeatherForecast, std::string> weatherForecast(const PreparedWeather& weather, const FieldForecastInput& in)
{
    if (!(in.target >= lowestDryMatterTarget && in.target <= highestDryMatterTarget))
        return weatherText(WeatherText::ForecastTargetInvalid,
                           {shareText(lowestDryMatterTarget), shareText(highestDryMatterTarget)});
    if (in.sown && !validDate(*in.sown))
        return std::string(weatherText(WeatherText::SumStartInvalid));
    // A sowing date of another year would sum that year's weather, or
    // several years', into this season's.
    if (in.sown && in.sown->year != weather.seasonYear)
        return weatherText(WeatherText::ForecastSownOtherYear,
                           {weatherDate(daysFromCivil(*in.sown)), std::to_string(weather.seasonYear)});
    for (const auto& s : in.samples) {
        if (!validDate(s.date))
            return std::string(weatherText(WeatherText::ForecastSampleDateInvalid));
        if (!(s.dryMatter >= 0 && s.dryMatter <= 100))
            return weatherText(WeatherText::ForecastSampleInvalid, {weatherDate(daysFromCivil(s.date))});
    }

    const std::int64_t start = temperatureSumStart(in.sown, weather.seasonYear);
    const std::int64_t horizon = daysFromCivil(CivilDate{weather.seasonYear, 12, 31});
    auto sumsOr = sumsFrom(weather, start, horizon);
    if (auto* refusal = std::get_if<std::string>(&sumsOr))
        return std::move(*refusal);
    const TemperatureSums& sums = std::get<TemperatureSums>(sumsOr);
    const std::int64_t lastObserved = sums.last();

    // The days ahead: the forecast's, then each calendar day's mean over the
    // other years.
    std::vector<double> tail;
    std::int64_t day = lastObserved + 1;
    for (const auto& f : in.forecast) {
        if (f.day < day)
            continue;
        const auto dd = degreeDays(f);
        if (f.day != day || !dd || day > horizon)
            break;
        if (!(*f.min >= -80 && *f.max <= 60 && *f.min <= *f.max))
            return weatherText(WeatherText::ForecastWeatherInvalid, {weatherDate(f.day)});
        tail.push_back(*dd);
        ++day;
    }
    const std::int64_t lastForecast = day - 1;
    const std::size_t forecastDays = tail.size();
    for (; day <= horizon; ++day) {
        CivilDate c = civilFromDays(day);
        if (weather.calendarCount[c.month][c.day] == 0 && c.month == 2 && c.day == 29)
            c.day = 28;
        if (weather.calendarCount[c.month][c.day] == 0)
            break;
        tail.push_back(weather.calendarSum[c.month][c.day] / weather.calendarCount[c.month][c.day]);
    }
    const std::span<const double> ahead(tail.data(), forecastDays);
    const Projection main{&sums, ahead, std::span<const double>(tail).subspan(forecastDays)};

    // The anchor: the samples' line over the sum, else the published one.
    Line line;
    WeatherMethod method = WeatherMethod::MaturitySum;
    std::optional<double> spread;
    std::vector<std::array<double, 2>> points;
    std::optional<std::pair<std::int64_t, double>> latest;  // the latest sample's day and its DM
    int latestCount = 0;
    // Each sample's sum from the observed days, then the forecast's; one
    // beyond both has none yet and is left out, not the whole forecast.
    std::vector<std::int64_t> leftOut;
    std::vector<std::pair<std::int64_t, double>> used;
    for (const auto& s : in.samples) {
        const std::int64_t sampled = daysFromCivil(s.date);
        if (sampled < start)
            return weatherText(WeatherText::ForecastSampleBeforeStart, {weatherDate(sampled), weatherDate(start)});
        double at = 0;
        if (const auto observedSum = sums.at(sampled)) {
            at = *observedSum;
        } else if (sampled <= lastForecast) {
            at = sums.sums.back();
            for (std::size_t i = 0; i < static_cast<std::size_t>(sampled - lastObserved); ++i)
                at += tail[i];
        } else {
            leftOut.push_back(sampled);
            continue;
        }
        points.push_back({at, s.dryMatter});
        used.emplace_back(sampled, s.dryMatter);
    }
    if (points.empty()) {
        if (!in.maturity)
            return std::string(weatherText(WeatherText::ForecastMaturityMissing));
        const auto published = maturitySum(*in.maturity);
        if (!published)
            return weatherText(WeatherText::ForecastMaturityOutside,
                               {std::to_string(*in.maturity), std::to_string(earliestPublishedMaturity),
                                std::to_string(latestPublishedMaturity)});
        line = {*published, maturitySumDryMatter, dryMatterPerDegreeDay};
    } else {
        const LineFit fit = fitLine(
            points.size(), [&](std::size_t i) { return points[i][0]; }, [&](std::size_t i) { return points[i][1]; });
        if (fit.sxx == 0) {
            // All on one sum: one sample of their mean.
            method = WeatherMethod::OneSample;
            line = {fit.meanX, fit.meanY, dryMatterPerDegreeDay};
        } else {
            method = WeatherMethod::Fit;
            const double b = fit.slope;
            if (!std::isfinite(b))
                return std::string(weatherText(WeatherText::ForecastNumbers));
            if (b == 0)
                return std::string(weatherText(WeatherText::ForecastFlat));
            if (b < 0)
                return std::string(weatherText(WeatherText::ForecastFalling));
            line = {fit.meanX, fit.meanY, b};
            if (fit.spread) {
                spread = fit.spread;
                if (!std::isfinite(*spread))
                    return std::string(weatherText(WeatherText::ForecastNumbers));
            }
        }
        // The latest day's samples say whether a share is already reached.
        for (const auto& [d, dryMatter] : used) {
            if (!latest || d > latest->first)
                latest = {d, 0.0}, latestCount = 0;
            if (d == latest->first)
                latest->second += dryMatter, ++latestCount;
        }
        latest->second /= static_cast<double>(latestCount);
    }

    // Each other year's own days after the forecast, where it has them.
    std::vector<std::pair<std::int64_t, Projection>> scenarios;
    const CivilDate after = civilFromDays(lastForecast + 1);
    if (lastForecast < horizon) {
        const std::int64_t length = horizon - lastForecast;
        for (const std::int64_t year : weather.years) {
            const std::int64_t from = sameDayIn(year, after);
            const auto* s = stretchOf(weather, from);
            if (!s)
                continue;
            // Through its first long gap: a gap in autumn still leaves its
            // summer to tell when the share is reached.
            const std::int64_t through = std::min(s->last(), from + length - 1);
            const auto first = s->begin + static_cast<std::size_t>(from - s->first);
            scenarios.emplace_back(year, Projection{&sums, ahead,
                                                    std::span<const double>(weather.degreeDays)
                                                        .subspan(first, static_cast<std::size_t>(through - from + 1))});
        }
    }

    auto share = [&](double dryMatter) -> std::variant<ShareDay, std::string> {
        const double need = line.sumFor(dryMatter, line.slope);
        if (!std::isfinite(need))
            return std::string(weatherText(WeatherText::ForecastNumbers));
        const auto reach = dayReaching(main, need);
        if (!reach && main.size() == 0 && lastObserved < horizon)
            // Not that the share is out of reach: nothing says what comes.
            return weatherText(WeatherText::ForecastNoWeatherAhead, {weatherDate(lastObserved)});
        if (!reach)
            return weatherText(
                WeatherText::ForecastNotThisYear,
                {shareText(dryMatter), weatherDate(lastObserved + static_cast<std::int64_t>(main.size()))});
        ShareDay out;
        out.day = *reach;
        if (spread) {
            // Above the samples' mean DM the steeper slope gets there first,
            // below it the flatter; a flatter slope that does not rise could
            // have got there any day since the start.
            const double steep = line.slope + *spread;
            const double flat = line.slope - *spread;
            const auto steepDay = dayReaching(main, line.sumFor(dryMatter, steep));
            const auto flatDay = flat > 0 ? dayReaching(main, line.sumFor(dryMatter, flat)) : std::nullopt;
            const bool above = dryMatter >= line.centreDryMatter;
            const auto& sooner = above ? steepDay : flatDay;
            const auto& later = above ? flatDay : steepDay;
            out.fitEarliest = std::min({out.day, sooner.value_or(start), later.value_or(out.day)});
            if (later)
                out.fitLatest = std::max({out.day, *later, sooner.value_or(out.day)});
        }
        for (const auto& [year, p] : scenarios) {
            const auto d = dayReaching(p, need);
            if (!d) {
                ++out.yearsShort;
                continue;
            }
            if (!out.warmestYearDay || *d < *out.warmestYearDay)
                out.warmestYearDay = d, out.warmestYear = year;
            if (!out.coolestYearDay || *d > *out.coolestYearDay)
                out.coolestYearDay = d, out.coolestYear = year;
        }
        if (latest) {
            // A latest sample still below the share: it cannot be earlier;
            // one at or past it: it cannot be later.
            const bool below = latest->second < dryMatter;
            const auto bound = [&](std::int64_t d) {
                return below ? std::max(d, latest->first) : std::min(d, latest->first);
            };
            out.day = bound(out.day);
            for (auto* d : {&out.fitEarliest, &out.fitLatest, &out.warmestYearDay, &out.coolestYearDay})
                if (*d)
                    *d = bound(**d);
        }
        return out;
    };

    WeatherForecast f;
    f.method = method;
    f.slope = line.slope;
    f.targetSum = line.sumFor(in.target, line.slope);
    f.upperSum = line.sumFor(upperWindowDryMatter, line.slope);
    f.start = start;
    f.lastObserved = lastObserved;
    f.lastForecast = lastForecast;
    f.sumToDate = sums.sums.back();
    f.filledDays = sums.filledDays;
    f.samplesLeftOut = std::move(leftOut);
    const std::size_t week = std::min<std::size_t>(7, tail.size());
    if (week > 0) {
        double coming = 0;
        for (std::size_t i = 0; i < week; ++i)
            coming += tail[i];
        f.pointsPerDay = line.slope * coming / static_cast<double>(week);
    }
    auto target = share(in.target);
    if (auto* refusal = std::get_if<std::string>(&target))
        return std::move(*refusal);
    f.target = std::get<ShareDay>(target);
    auto upper = share(upperWindowDryMatter);
    if (auto* refusal = std::get_if<std::string>(&upper))
        return std::move(*refusal);
    f.upper = std::get<ShareDay>(upper);
    f.reached = latest ? latest->second >= in.target : f.target.day <= lastObserved;
    if (!std::isfinite(f.targetSum) || !std::isfinite(f.upperSum) || !std::isfinite(f.pointsPerDay))
        return std::string(weatherText(WeatherText::ForecastNumbers));
    return f;
}

}  // namespace talvenor
