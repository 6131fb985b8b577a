#include "fields/field_outlook.h"

#include "fields/field_forecast.h"
#include "fields/field_texts.h"
#include "numbers/display.h"
#include "season/forecast.h"
#include "weather/weather_forecast.h"
#include "weather/weather_texts.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <set>

namespace talvenor {

namespace {

// A forecast station further from the observed one than this describes
// other weather.
constexpr double forecastReachKm = 50;
constexpr double earthRadiusKm = 6371;
constexpr double degree = 3.14159265358979323846 / 180;

bool placed(const StationWeather& w)
{
    return w.latitude && w.longitude;
}

// Along the surface, by the haversine: exact enough to tell the nearer of
// two stations; a tie between two is decided by their order.
double distanceKm(double lat1, double lon1, double lat2, double lon2)
{
    const double dLat = (lat2 - lat1) * degree, dLon = (lon2 - lon1) * degree;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * degree) * std::cos(lat2 * degree) * std::sin(dLon / 2) * std::sin(dLon / 2);
    return 2 * earthRadiusKm * std::asin(std::sqrt(std::min(1.0, a)));
}

std::string dateText(std::int64_t day, const RegionalSettings& settings)
{
    return dateDisplay(civilFromDays(day), settings.shortDateFormat);
}

std::string shareText(double share, const RegionalSettings& settings)
{
    return numberDisplay(share, settings.decimalSeparator);
}

std::string stationText(const StationWeather& w)
{
    if (w.kind == WeatherKind::Forecast)
        return weatherText(WeatherText::StationForecast, {w.station});
    if (w.name.empty())
        return weatherText(WeatherText::StationObservedId, {w.station});
    return weatherText(WeatherText::StationObserved, {w.name, w.station});
}

// The share that closes the window: 35 %, or the target where it is higher.
double upperShare(double target)
{
    return std::max(target, upperWindowDryMatter);
}

std::string windowText(double target, std::int64_t first, std::int64_t last, const RegionalSettings& settings)
{
    return weatherText(WeatherText::OutlookWindow,
                       {shareText(target, settings), shareText(upperShare(target), settings), dateText(first, settings),
                        dateText(last, settings)});
}

class Outlooks {
public:
    Outlooks(const Records& records, std::span<const StationWeather> weather, double target,
             const RegionalSettings& settings)
        : records_(records), weather_(weather), target_(target), settings_(settings)
    {}

    // `samples` the field's, oldest first (Records::samplesOf's order); their
    // snapshots are not read.
    FieldOutlook of(const std::string& fieldId, const std::vector<Sample>& samples)
    {
        const Field* field = records_.field(fieldId);
        if (!field)
            return straightLine(fieldId, samples, {});
        const StationChoice choice = stationFor(*field, weather_);
        if (!choice.observed || weather_[*choice.observed].days.empty())
            return straightLine(fieldId, samples, choice.why);
        const StationWeather& observed = weather_[*choice.observed];
        const std::int64_t seasonYear = civilFromDays(observed.days.back().day).year;
        // A field of another season (its samples or its sowing in another
        // year) keeps its own line: this weather says nothing of it.
        const bool otherYear = (!samples.empty() && samples.back().date.year != seasonYear) ||
                               (field->sown && field->sown->year != seasonYear);
        if (otherYear)
            return straightLine(fieldId, samples,
                                weatherText(WeatherText::OutlookOtherYear, {std::to_string(seasonYear)}));
        FieldOutlook out = withWeather(*field, samples, seasonYear, *choice.observed, choice.forecast);
        if (!choice.forecastWhy.empty())
            out.notes.insert(out.notes.end() - 1, choice.forecastWhy);
        return out;
    }

private:
    FieldOutlook straightLine(const std::string&, const std::vector<Sample>& samples, const std::string& why)
    {
        FieldOutlook out;
        out.method = OutlookMethod::StraightLine;
        out.methodText = std::string(weatherText(WeatherText::OutlookStraightLine));
        const auto points = dryMatterPoints(samples);
        out.forecast = forecastLine(points, target_, settings_);
        if (!why.empty())
            out.notes.push_back(why);
        if (points.empty())
            return out;
        const std::int64_t latest = std::max_element(points.begin(), points.end(), [](const auto& a, const auto& b) {
                                        return a.day < b.day;
                                    })->day;
        const auto dayOf = [&](double share) -> std::optional<std::int64_t> {
            const auto f = harvestForecast(points, share);
            if (const auto* h = std::get_if<HarvestForecast>(&f))
                return h->reached ? latest : h->day;
            return std::nullopt;
        };
        const auto first = dayOf(target_);
        const auto last = dayOf(upperShare(target_));
        if (first && last && *last >= *first) {
            out.targetDay = first;
            out.upperDay = last;
            out.window = windowText(target_, *first, *last, settings_);
        }
        return out;
    }

    const PreparedWeather* prepared(std::size_t station, std::string& why)
    {
        auto it = prepared_.find(station);
        if (it == prepared_.end()) {
            const StationWeather& w = weather_[station];
            auto p = prepareWeather(w.days, civilFromDays(w.days.back().day).year);
            it = prepared_.emplace(station, std::move(p)).first;
        }
        if (const auto* refusal = std::get_if<std::string>(&it->second)) {
            why = *refusal;
            return nullptr;
        }
        return &std::get<PreparedWeather>(it->second);
    }

    FieldOutlook withWeather(const Field& field, const std::vector<Sample>& samples, std::int64_t seasonYear,
                             std::size_t observed, std::optional<std::size_t> forecast)
    {
        FieldOutlook out;
        out.method = OutlookMethod::Weather;
        // A field is sampled season after season: the earlier seasons' samples
        // say nothing of this one's sums.
        std::vector<SeasonSample> used;
        std::set<std::int64_t> days;
        std::size_t otherYears = 0;
        for (const Sample& s : samples)
            if (s.figures.dryMatter && *s.figures.dryMatter >= 0 && *s.figures.dryMatter <= 100) {
                if (s.date.year != seasonYear) {
                    ++otherYears;
                    continue;
                }
                used.push_back({s.date, *s.figures.dryMatter});
                days.insert(daysFromCivil(s.date));
            }
        const std::string otherYearsNote =
            otherYears ? weatherText(WeatherText::OutlookOtherYearSamples, {std::to_string(otherYears)}) : "";
        const WeatherMethod method = days.size() >= 2   ? WeatherMethod::Fit
                                     : days.size() == 1 ? WeatherMethod::OneSample
                                                        : WeatherMethod::MaturitySum;
        const std::string with =
            forecast ? weatherText(WeatherText::OutlookWithForecast, {weather_[*forecast].station}) : std::string();
        out.methodText = weatherText(WeatherText::OutlookWeather,
                                     {weatherMethodText(method), stationText(weather_[observed]), with});
        const std::string source(weatherText(WeatherText::OutlookSource));
        std::string why;
        const PreparedWeather* ready = prepared(observed, why);
        if (!otherYearsNote.empty())
            out.notes.push_back(otherYearsNote);
        if (!ready) {
            out.forecast = why;
            out.notes.push_back(source);
            return out;
        }
        FieldForecastInput in;
        if (forecast)
            in.forecast = weather_[*forecast].days;
        if (field.sown)
            in.sown = field.sown;
        in.samples = used;
        if (field.maturity)
            in.maturity = *field.maturity;
        in.target = target_;
        const auto result = weatherForecast(*ready, in);
        if (const auto* refusal = std::get_if<std::string>(&result)) {
            out.forecast = *refusal;
            out.notes.push_back(source);
            return out;
        }
        const WeatherForecast& f = std::get<WeatherForecast>(result);
        const auto date = [&](std::int64_t d) { return dateText(d, settings_); };
        if (f.reached) {
            out.forecast = std::string(fieldText(FieldText::ForecastReached));
        } else {
            out.forecast = weatherText(WeatherText::OutlookAt, {shareText(target_, settings_), date(f.target.day)});
            if (f.target.fitEarliest && f.target.fitLatest)
                out.forecast +=
                    weatherText(WeatherText::OutlookFitRange, {date(*f.target.fitEarliest), date(*f.target.fitLatest)});
            else if (f.target.fitEarliest)
                out.forecast += weatherText(WeatherText::OutlookFitFrom, {date(*f.target.fitEarliest)});
            const ShareDay& t = f.target;
            if (t.warmestYearDay && t.coolestYearDay) {
                if (*t.warmestYear == *t.coolestYear)
                    out.notes.push_back(weatherText(WeatherText::OutlookOneYear,
                                                    {std::to_string(*t.warmestYear), date(*t.warmestYearDay)}));
                else if (*t.warmestYearDay == *t.coolestYearDay && t.yearsShort == 0)
                    out.notes.push_back(weatherText(WeatherText::OutlookYearsSame,
                                                    {std::to_string(ready->years.front()),
                                                     std::to_string(ready->years.back()), date(*t.warmestYearDay)}));
                else
                    out.notes.push_back(weatherText(WeatherText::OutlookYears,
                                                    {std::to_string(*t.warmestYear), date(*t.warmestYearDay),
                                                     std::to_string(*t.coolestYear), date(*t.coolestYearDay)}));
            }
            if (t.yearsShort == 1)
                out.notes.push_back(std::string(weatherText(WeatherText::OutlookYearShort)));
            else if (t.yearsShort > 1)
                out.notes.push_back(weatherText(WeatherText::OutlookYearsShort, {std::to_string(t.yearsShort)}));
        }
        const std::int64_t first = f.target.day;
        const std::int64_t last = std::max(f.upper.day, first);
        out.targetDay = first;
        out.upperDay = last;
        out.window = windowText(target_, first, last, settings_);
        if (f.filledDays == 1)
            out.notes.push_back(std::string(weatherText(WeatherText::OutlookOneFilled)));
        else if (f.filledDays > 1)
            out.notes.push_back(weatherText(WeatherText::OutlookFilled, {std::to_string(f.filledDays)}));
        if (const std::string left = samplesLeftOutText(f); !left.empty())
            out.notes.push_back(left);
        const auto& years = ready->years;
        // One earlier year is no mean: its days stand as they were.
        const std::string after = years.empty() ? std::string()
                                  : years.size() == 1
                                      ? weatherText(WeatherText::OutlookYearOnly, {std::to_string(years.front())})
                                      : weatherText(WeatherText::OutlookYearsMean,
                                                    {std::to_string(years.front()), std::to_string(years.back())});
        if (years.empty())
            out.notes.push_back(weatherText(WeatherText::OutlookSpanNoYears, {date(f.lastObserved)}));
        else if (f.lastForecast > f.lastObserved)
            out.notes.push_back(
                weatherText(WeatherText::OutlookSpanForecast, {date(f.lastObserved), date(f.lastForecast), after}));
        else
            out.notes.push_back(weatherText(WeatherText::OutlookSpan, {date(f.lastObserved), after}));
        out.notes.push_back(source);
        return out;
    }

    const Records& records_;
    std::span<const StationWeather> weather_;
    double target_;
    const RegionalSettings& settings_;
    std::map<std::size_t, std::variant<PreparedWeather, std::string>> prepared_;
};

}  // namespace

StationChoice stationFor(const Field& field, std::span<const StationWeather> weather)
{
    StationChoice choice;
    std::vector<std::size_t> observed, forecasts;
    for (std::size_t i = 0; i < weather.size(); ++i)
        (weather[i].kind == WeatherKind::Observed ? observed : forecasts).push_back(i);
    if (observed.empty())
        return choice;
    if (observed.size() == 1) {
        choice.observed = observed.front();
    } else if (!field.latitude || !field.longitude) {
        choice.why = std::string(weatherText(WeatherText::OutlookStations));
        return choice;
    } else if (!std::all_of(observed.begin(), observed.end(), [&](std::size_t i) { return placed(weather[i]); })) {
        choice.why = std::string(weatherText(WeatherText::OutlookStationsUnplaced));
        return choice;
    } else {
        double best = 0;
        for (const std::size_t i : observed) {
            const double d = distanceKm(*field.latitude, *field.longitude, *weather[i].latitude, *weather[i].longitude);
            if (!choice.observed || d < best)
                choice.observed = i, best = d;
        }
    }
    const StationWeather& station = weather[*choice.observed];
    if (forecasts.empty())
        return choice;
    if (forecasts.size() == 1 && (!placed(station) || !placed(weather[forecasts.front()]))) {
        choice.forecast = forecasts.front();
        return choice;
    }
    if (placed(station)) {
        double best = forecastReachKm;
        for (const std::size_t i : forecasts) {
            if (!placed(weather[i]))
                continue;
            const double d =
                distanceKm(*station.latitude, *station.longitude, *weather[i].latitude, *weather[i].longitude);
            if (d <= best && (!choice.forecast || d < best))
                choice.forecast = i, best = d;
        }
    }
    if (!choice.forecast)
        choice.forecastWhy = std::string(weatherText(WeatherText::OutlookNoForecastNear));
    return choice;
}

FieldOutlook fieldOutlook(const Records& records, const std::string& fieldId, std::span<const StationWeather> weather,
                          double target, const RegionalSettings& settings)
{
    return Outlooks(records, weather, target, settings).of(fieldId, records.samplesOf(fieldId));
}

std::vector<FieldOutlook> fieldOutlooks(const Records& records, std::span<const std::string> fieldIds,
                                        std::span<const StationWeather> weather, double target,
                                        const RegionalSettings& settings)
{
    // Each field's samples gathered in one pass, without their snapshots:
    // asking the records field by field would walk every sample each time.
    std::map<std::string, std::vector<Sample>> byField;
    for (const std::string& id : fieldIds)
        byField.try_emplace(id);
    records.forEachSample([&](const Sample& s) {
        if (const auto it = byField.find(s.fieldId); it != byField.end())
            it->second.push_back({s.id, s.fieldId, s.date, s.panel, {}, s.figures});
    });
    for (auto& [id, samples] : byField)
        std::stable_sort(samples.begin(), samples.end(), [](const Sample& a, const Sample& b) {
            return daysFromCivil(a.date) < daysFromCivil(b.date);
        });
    Outlooks outlooks(records, weather, target, settings);
    std::vector<FieldOutlook> out;
    out.reserve(fieldIds.size());
    for (const std::string& id : fieldIds)
        out.push_back(outlooks.of(id, byField[id]));
    return out;
}

}  // namespace talvenor
