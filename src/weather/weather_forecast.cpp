#include "weather/weather_forecast.h"

#include "estimators/yield_margin.h"
#include "season/forecast.h"
#include "weather/temperature_sum.h"
#include "weather/weather_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <vector>

namespace talvenor {

namespace {

// The days after the last observed one, as projected, and the running sum
// they add to.
struct Projection {
    const TemperatureSums* observed = nullptr;
    std::vector<double> tail;  // degree-days of lastObserved + 1, + 2, ...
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
    for (std::size_t i = 0; i < p.tail.size(); ++i) {
        sum += p.tail[i];
        if (sum >= need)
            return p.observed->last() + 1 + static_cast<std::int64_t>(i);
    }
    return std::nullopt;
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

std::variant<WeatherForecast, std::string> weatherForecast(const WeatherForecastInput& in)
{
    if (!(in.target >= lowestDryMatterTarget && in.target <= highestDryMatterTarget))
        return weatherText(WeatherText::ForecastTargetInvalid,
                           {shareText(lowestDryMatterTarget), shareText(highestDryMatterTarget)});
    if (in.seasonYear < 1700 || in.seasonYear > 2200 || (in.sown && !validDate(*in.sown)))
        return std::string(weatherText(WeatherText::SumStartInvalid));
    for (const auto& s : in.samples) {
        if (!validDate(s.date))
            return std::string(weatherText(WeatherText::ForecastSampleDateInvalid));
        if (!(s.dryMatter >= 0 && s.dryMatter <= 100))
            return weatherText(WeatherText::ForecastSampleInvalid, {weatherDate(daysFromCivil(s.date))});
    }

    const std::int64_t start = temperatureSumStart(in.sown, in.seasonYear);
    const std::int64_t horizon = daysFromCivil(CivilDate{in.seasonYear, 12, 31});
    auto sumsOr = temperatureSums(in.observed, start, horizon);
    if (auto* refusal = std::get_if<std::string>(&sumsOr))
        return std::move(*refusal);
    const TemperatureSums& sums = std::get<TemperatureSums>(sumsOr);
    const std::int64_t lastObserved = sums.last();

    // The anchor: the samples' line over the sum, else the published one.
    Line line;
    WeatherMethod method = WeatherMethod::MaturitySum;
    std::optional<double> spread;
    std::vector<std::array<double, 2>> points;
    for (const auto& s : in.samples) {
        const std::int64_t day = daysFromCivil(s.date);
        if (day < start)
            return weatherText(WeatherText::ForecastSampleBeforeStart, {weatherDate(day), weatherDate(start)});
        const auto at = sums.at(day);
        if (!at)
            return weatherText(WeatherText::ForecastSampleNoWeather, {weatherDate(day)});
        points.push_back({*at, s.dryMatter});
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
        const double k = static_cast<double>(points.size());
        double meanS = 0, meanY = 0;
        for (const auto& p : points)
            meanS += p[0], meanY += p[1];
        meanS /= k, meanY /= k;
        double sxx = 0, sxy = 0;
        for (const auto& p : points) {
            sxx += (p[0] - meanS) * (p[0] - meanS);
            sxy += (p[0] - meanS) * (p[1] - meanY);
        }
        if (sxx == 0) {
            // All on one sum: one sample of their mean.
            method = WeatherMethod::OneSample;
            line = {meanS, meanY, dryMatterPerDegreeDay};
        } else {
            method = WeatherMethod::Fit;
            const double b = sxy / sxx;
            if (!std::isfinite(b))
                return std::string(weatherText(WeatherText::ForecastNumbers));
            if (b == 0)
                return std::string(weatherText(WeatherText::ForecastFlat));
            if (b < 0)
                return std::string(weatherText(WeatherText::ForecastFalling));
            line = {meanS, meanY, b};
            if (points.size() >= 3) {
                double squares = 0;
                for (const auto& p : points) {
                    const double e = p[1] - (meanY + b * (p[0] - meanS));
                    squares += e * e;
                }
                spread =
                    tQuantile975(static_cast<std::int64_t>(points.size()) - 2) * std::sqrt(squares / (k - 2) / sxx);
                if (!std::isfinite(*spread))
                    return std::string(weatherText(WeatherText::ForecastNumbers));
            }
        }
    }

    // The days ahead: the forecast's, then each calendar day's mean over the
    // other years.
    Projection main{&sums, {}};
    std::int64_t day = lastObserved + 1;
    for (const auto& f : in.forecast) {
        if (f.day < day)
            continue;
        const auto dd = degreeDays(f);
        if (f.day != day || !dd || day > horizon)
            break;
        if (!(*f.min >= -80 && *f.max <= 60 && *f.min <= *f.max))
            return weatherText(WeatherText::ForecastWeatherInvalid, {weatherDate(f.day)});
        main.tail.push_back(*dd);
        ++day;
    }
    const std::int64_t lastForecast = day - 1;
    const std::size_t forecastDays = main.tail.size();
    std::array<std::array<double, 32>, 13> calendarSum{};
    std::array<std::array<int, 32>, 13> calendarCount{};
    std::set<std::int64_t> years;
    for (const auto& o : in.observed) {
        const CivilDate c = civilFromDays(o.day);
        if (c.year == in.seasonYear)
            continue;
        years.insert(c.year);
        if (const auto dd = degreeDays(o)) {
            calendarSum[c.month][c.day] += *dd;
            ++calendarCount[c.month][c.day];
        }
    }
    for (; day <= horizon; ++day) {
        CivilDate c = civilFromDays(day);
        if (calendarCount[c.month][c.day] == 0 && c.month == 2 && c.day == 29)
            c.day = 28;
        if (calendarCount[c.month][c.day] == 0)
            break;
        main.tail.push_back(calendarSum[c.month][c.day] / calendarCount[c.month][c.day]);
    }

    // Each other year's own days after the forecast, where it has them.
    std::vector<std::pair<std::int64_t, Projection>> scenarios;
    const CivilDate after = civilFromDays(lastForecast + 1);
    if (lastForecast < horizon) {
        for (const std::int64_t year : years) {
            const std::int64_t from = sameDayIn(year, after);
            auto own = dailyDegreeDays(in.observed, from, from + (horizon - lastForecast - 1));
            if (const auto* d = std::get_if<DegreeDays>(&own)) {
                Projection p{&sums, std::vector<double>(main.tail.begin(), main.tail.begin() + forecastDays)};
                p.tail.insert(p.tail.end(), d->daily.begin(), d->daily.end());
                scenarios.emplace_back(year, std::move(p));
            }
        }
    }

    auto share = [&](double dryMatter) -> std::variant<ShareDay, std::string> {
        const double need = line.sumFor(dryMatter, line.slope);
        if (!std::isfinite(need))
            return std::string(weatherText(WeatherText::ForecastNumbers));
        const auto reach = dayReaching(main, need);
        if (!reach)
            return weatherText(WeatherText::ForecastNotThisYear,
                               {shareText(dryMatter), weatherDate(lastObserved + std::ssize(main.tail))});
        ShareDay out;
        out.day = *reach;
        if (spread) {
            const double steep = line.slope + *spread;
            out.fitEarliest = std::min(out.day, dayReaching(main, line.sumFor(dryMatter, steep)).value_or(out.day));
            const double flat = line.slope - *spread;
            if (flat > 0) {
                if (const auto late = dayReaching(main, line.sumFor(dryMatter, flat)))
                    out.fitLatest = std::max(out.day, *late);
            }
        }
        for (const auto& [year, p] : scenarios) {
            const auto d = dayReaching(p, need);
            if (!d)
                continue;
            if (!out.warmestYearDay || *d < *out.warmestYearDay)
                out.warmestYearDay = d, out.warmestYear = year;
            if (!out.coolestYearDay || *d > *out.coolestYearDay)
                out.coolestYearDay = d, out.coolestYear = year;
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
    const std::size_t week = std::min<std::size_t>(7, main.tail.size());
    if (week > 0) {
        double coming = 0;
        for (std::size_t i = 0; i < week; ++i)
            coming += main.tail[i];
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
    f.reached = f.target.day <= lastObserved;
    if (!std::isfinite(f.targetSum) || !std::isfinite(f.upperSum) || !std::isfinite(f.pointsPerDay))
        return std::string(weatherText(WeatherText::ForecastNumbers));
    return f;
}

}  // namespace talvenor
