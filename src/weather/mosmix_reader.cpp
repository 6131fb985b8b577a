#include "weather/mosmix_reader.h"

#include "numbers/civil_date.h"
#include "weather/weather_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace talvenor {

namespace {

constexpr double coldest = -80;
constexpr double warmest = 60;
constexpr double kelvinZero = 273.15;
constexpr std::string_view kmlSpace = "http://www.opengis.net/kml/2.2";
constexpr std::string_view dwdSpace = "https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd";

// The local names the reader looks for, in either namespace: an open
// element keeps a view of one of these, never of the parser's own text.
constexpr std::string_view knownNames[] = {
    "kml",         "Document",          "ExtendedData",      "Placemark", "name",     "Point",
    "coordinates", "ProductDefinition", "ForecastTimeSteps", "TimeStep",  "Forecast", "value",
};

std::string_view known(std::string_view local)
{
    for (const std::string_view n : knownNames)
        if (n == local)
            return n;
    return {};
}

std::int64_t floorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// 0 Sunday .. 6 Saturday; 1 January 1970 was a Thursday.
std::int64_t weekday(std::int64_t days)
{
    return ((days + 4) % 7 + 7) % 7;
}

std::int64_t lastSunday(std::int64_t year, unsigned month)
{
    const std::int64_t last = daysFromCivil({year, month, 31});
    return last - weekday(last);
}

struct Step {
    std::int64_t day = 0;  // UTC
    int second = 0;
};

std::string stepText(const Step& s)
{
    const CivilDate c = civilFromDays(s.day);
    char out[64];
    std::snprintf(out, sizeof out, "%04lld-%02u-%02uT%02d:00Z", static_cast<long long>(c.year), c.month, c.day,
                  s.second / 3600);
    return out;
}

bool digits(std::string_view s)
{
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return !s.empty();
}

int number(std::string_view s)
{
    int n = 0;
    for (const char c : s)
        n = n * 10 + (c - '0');
    return n;
}

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
}

// A decimal as DWD writes its values: an optional minus, digits, an
// optional point and digits, no exponent. Read as the integer of its digits
// over a power of ten, both exact in a double, so the one rounding of the
// division gives the nearest double, on every build alike (the page's
// library has no from_chars for doubles, and strtod follows the locale).
std::optional<double> decimal(std::string_view s)
{
    const bool negative = !s.empty() && s.front() == '-';
    if (negative)
        s.remove_prefix(1);
    const auto point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
    if ((whole.empty() && part.empty()) || (!whole.empty() && !digits(whole)) || (!part.empty() && !digits(part)))
        return std::nullopt;
    if (whole.size() + part.size() > 18)
        return std::nullopt;
    std::int64_t mantissa = 0;
    for (const char c : whole)
        mantissa = mantissa * 10 + (c - '0');
    double scale = 1;
    for (const char c : part)
        mantissa = mantissa * 10 + (c - '0'), scale *= 10;
    if (mantissa > (std::int64_t{1} << 53))
        return std::nullopt;
    const double value = static_cast<double>(mantissa) / scale;
    return negative ? -value : value;
}

// "2026-09-14T06:00:00.000Z", the milliseconds optional: a full hour in UTC.
std::optional<Step> parseStep(std::string_view s)
{
    if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' || s.back() != 'Z')
        return std::nullopt;
    const std::string_view fraction = s.substr(19, s.size() - 20);
    // Any number of zeros, and only zeros: read as a number, a long one
    // would overflow.
    if (!fraction.empty() && (fraction.front() != '.' || fraction.size() < 2 ||
                              fraction.find_first_not_of('0', 1) != std::string_view::npos))
        return std::nullopt;
    for (const auto& [from, count] : {std::pair{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}})
        if (!digits(s.substr(from, count)))
            return std::nullopt;
    const CivilDate date{number(s.substr(0, 4)), static_cast<unsigned>(number(s.substr(5, 2))),
                         static_cast<unsigned>(number(s.substr(8, 2)))};
    const int hour = number(s.substr(11, 2));
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || hour > 23 ||
        number(s.substr(14, 2)) != 0 || number(s.substr(17, 2)) != 0)
        return std::nullopt;
    const std::int64_t day = daysFromCivil(date);
    if (!(civilFromDays(day) == date))
        return std::nullopt;
    return Step{day, hour * 3600};
}

using Element = MosmixReader::Element;
constexpr std::string_view elementNames[] = {"TTT", "TX", "TN"};

std::size_t index(Element e)
{
    return static_cast<std::size_t>(e);
}

std::string_view elementText(Element e)
{
    return elementNames[index(e)];
}

// A text from the file quoted in a refusal: the start of a long one, cut
// where a UTF-8 character begins.
std::string shown(std::string_view text)
{
    constexpr std::size_t longest = 40;
    if (text.size() <= longest)
        return std::string(text);
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "…";
}

std::string cap(std::size_t bytes)
{
    return std::to_string(bytes >> 20);
}

struct Position {
    double latitude = 0;
    double longitude = 0;
};

// "8.6,50.05,112.0": longitude, latitude and, optionally, the height.
std::variant<Position, std::string> position(std::string_view text)
{
    const std::string_view t = trimmed(text);
    std::optional<double> parts[3];
    std::size_t count = 0;
    std::size_t from = 0;
    bool wellFormed = true;
    while (wellFormed) {
        const auto comma = t.find(',', from);
        const std::string_view part = t.substr(from, comma == std::string_view::npos ? t.npos : comma - from);
        if (count == 3)
            wellFormed = false;
        else if (!(parts[count++] = decimal(part)))
            wellFormed = false;
        if (comma == std::string_view::npos)
            break;
        from = comma + 1;
    }
    if (!wellFormed || count < 2)
        return weatherText(WeatherText::MosmixPositionInvalid, {shown(t)});
    if (!(*parts[0] >= -180 && *parts[0] <= 180 && *parts[1] >= -90 && *parts[1] <= 90))
        return weatherText(WeatherText::MosmixPositionOffGlobe, {shown(t)});
    return Position{*parts[1], *parts[0]};
}

struct Day {
    std::int64_t day = 0;
    int hours = 0;
    double sum = 0;
    double min = 0;
    double max = 0;
};

}  // namespace

std::int64_t berlinDay(std::int64_t utcDay, int utcSecond)
{
    const std::int64_t year = civilFromDays(utcDay).year;
    const std::int64_t t = utcDay * 86400 + utcSecond;
    const std::int64_t summerFrom = lastSunday(year, 3) * 86400 + 3600;
    const std::int64_t summerTo = lastSunday(year, 10) * 86400 + 3600;
    const std::int64_t offset = t >= summerFrom && t < summerTo ? 7200 : 3600;
    return floorDiv(t + offset, 86400);
}

bool MosmixReader::fail(std::string why)
{
    if (error_.empty())
        error_ = std::move(why);
    return false;
}

MosmixReader::Name MosmixReader::up(std::size_t back) const
{
    if (back >= open_.size())
        return {};
    return open_[open_.size() - 1 - back];
}

bool MosmixReader::bytes(std::uint64_t size)
{
    if (size > mosmixLargest)
        return fail(weatherText(WeatherText::MosmixTooLarge, {cap(mosmixLargest)}));
    return !refused();
}

bool MosmixReader::markup(std::uint64_t count)
{
    if (count > mosmixMostMarkup)
        return fail(weatherText(WeatherText::MosmixTooMuchMarkup, {std::to_string(mosmixMostMarkup)}));
    return !refused();
}

bool MosmixReader::doctype()
{
    return fail(std::string(weatherText(WeatherText::MosmixDoctype)));
}

bool MosmixReader::notXml(int line)
{
    if (line > 0)
        return fail(weatherText(WeatherText::MosmixNotXml, {std::to_string(line)}));
    return fail(std::string(weatherText(WeatherText::MosmixNotXmlUnplaced)));
}

bool MosmixReader::start(std::string_view space, std::string_view local, std::span<const MosmixAttribute> attributes,
                         int line)
{
    if (refused())
        return false;
    if (open_.size() >= static_cast<std::size_t>(mosmixDeepest)) {
        if (line > 0)
            return fail(weatherText(WeatherText::MosmixTooDeep, {std::to_string(line), std::to_string(mosmixDeepest)}));
        return fail(weatherText(WeatherText::MosmixTooDeepUnplaced, {std::to_string(mosmixDeepest)}));
    }
    Name tag;
    if (space == kmlSpace || space == dwdSpace) {
        tag.local = known(local);
        if (!tag.local.empty())
            tag.space = space == kmlSpace ? kmlSpace : dwdSpace;
    }
    const auto kml = [](std::string_view n) { return Name{kmlSpace, n}; };
    const auto dwd = [](std::string_view n) { return Name{dwdSpace, n}; };
    if (!sawRoot_) {
        sawRoot_ = true;
        if (tag != kml("kml"))
            return fail(std::string(weatherText(WeatherText::MosmixNotKml)));
    }
    open_.push_back(tag);
    text_ = Text::None;
    if (tag == dwd("TimeStep") && up(1) == dwd("ForecastTimeSteps") && up(2) == dwd("ProductDefinition") &&
        up(3) == kml("ExtendedData") && up(4) == kml("Document")) {
        text_ = Text::Step;
    } else if (tag == dwd("ForecastTimeSteps") && up(1) == dwd("ProductDefinition") && up(2) == kml("ExtendedData") &&
               up(3) == kml("Document")) {
        sawSteps_ = true;
    } else if (tag == kml("Placemark") && up(1) == kml("Document")) {
        if (++placemarks_ > 1)
            return fail(std::string(weatherText(WeatherText::MosmixStations)));
    } else if (tag == kml("name") && up(1) == kml("Placemark")) {
        if (named_)
            return fail(weatherText(WeatherText::MosmixElementTwice, {"kml:name"}));
        text_ = Text::Name;
    } else if (tag == kml("coordinates") && up(1) == kml("Point") && up(2) == kml("Placemark")) {
        if (coordinates_)
            return fail(weatherText(WeatherText::MosmixElementTwice, {"kml:coordinates"}));
        text_ = Text::Coordinates;
    } else if (tag == dwd("Forecast") && up(1) == kml("ExtendedData") && up(2) == kml("Placemark")) {
        forecast_.reset();
        forecastValued_ = false;
        for (const MosmixAttribute& a : attributes) {
            if (a.space != dwdSpace || a.local != "elementName")
                continue;
            for (std::size_t e = 0; e < std::size(elementNames); ++e)
                if (elementNames[e] == a.value)
                    forecast_ = static_cast<Element>(e);
        }
        if (forecast_ && values_[index(*forecast_)])
            return fail(weatherText(WeatherText::MosmixElementTwice, {elementText(*forecast_)}));
    } else if (tag == dwd("value") && up(1) == dwd("Forecast") && up(2) == kml("ExtendedData") &&
               up(3) == kml("Placemark") && forecast_) {
        if (forecastValued_)
            return fail(weatherText(WeatherText::MosmixElementTwice, {elementText(*forecast_)}));
        text_ = Text::Value;
    }
    collected_.clear();
    return true;
}

bool MosmixReader::characters(std::string_view text)
{
    if (refused())
        return false;
    if (text_ != Text::None)
        collected_.append(text);
    return true;
}

bool MosmixReader::end()
{
    if (refused())
        return false;
    if (open_.empty())
        return true;
    switch (text_) {
    case Text::Step:
        if (steps_.size() >= mosmixMostSteps)
            return fail(weatherText(WeatherText::MosmixTooManySteps, {std::to_string(mosmixMostSteps)}));
        steps_.emplace_back(trimmed(collected_));
        break;
    case Text::Name:
        station_ = std::string(trimmed(collected_));
        named_ = true;
        break;
    case Text::Coordinates:
        coordinates_ = std::move(collected_);
        break;
    case Text::Value:
        values_[index(*forecast_)] = std::move(collected_);
        forecastValued_ = true;
        break;
    case Text::None:
        break;
    }
    if (open_.back() == Name{dwdSpace, "Forecast"})
        forecast_.reset();
    text_ = Text::None;
    collected_.clear();
    open_.pop_back();
    return true;
}

std::variant<MosmixForecast, std::string> MosmixReader::finish()
{
    if (refused())
        return error_;
    if (!sawRoot_)
        return std::string(weatherText(WeatherText::MosmixNotKml));
    if (!sawSteps_)
        return std::string(weatherText(WeatherText::MosmixNotMosmix));
    if (steps_.empty())
        return std::string(weatherText(WeatherText::MosmixNoSteps));

    std::vector<Step> steps;
    for (const auto& text : steps_) {
        const auto step = parseStep(text);
        if (!step)
            return weatherText(WeatherText::MosmixStepInvalid, {text});
        if (!steps.empty() &&
            (step->day < steps.back().day || (step->day == steps.back().day && step->second <= steps.back().second)))
            return weatherText(WeatherText::MosmixStepOrder, {stepText(*step)});
        steps.push_back(*step);
    }
    if (placemarks_ == 0 || !named_ || station_.empty())
        return std::string(weatherText(WeatherText::MosmixNoStation));
    std::optional<Position> where;
    if (coordinates_) {
        auto p = position(*coordinates_);
        if (auto* why = std::get_if<std::string>(&p))
            return std::move(*why);
        where = std::get<Position>(p);
    }
    if (!values_[index(Element::TTT)])
        return std::string(weatherText(WeatherText::MosmixNoTemperature));

    // Each element's values in °C, one per step.
    std::vector<std::optional<double>> celsius[std::size(elementNames)];
    for (std::size_t e = 0; e < std::size(elementNames); ++e) {
        if (!values_[e])
            continue;
        const auto element = static_cast<Element>(e);
        auto& out = celsius[e];
        std::size_t beyond = 0;
        std::string_view rest = *values_[e];
        while (true) {
            while (!rest.empty() && space(rest.front()))
                rest.remove_prefix(1);
            if (rest.empty())
                break;
            std::size_t end = 0;
            while (end < rest.size() && !space(rest[end]))
                ++end;
            const std::string_view token = rest.substr(0, end);
            rest.remove_prefix(end);
            if (out.size() >= steps.size()) {
                ++beyond;  // counted for the message, neither read nor kept
                continue;
            }
            const std::string at = stepText(steps[out.size()]);
            if (token == "-") {
                out.emplace_back();
                continue;
            }
            const auto kelvin = decimal(token);
            if (!kelvin)
                return weatherText(WeatherText::MosmixNotANumber, {elementText(element), at, shown(token)});
            const double c = *kelvin - kelvinZero;
            if (!(c >= coldest && c <= warmest)) {
                char text[64];
                std::snprintf(text, sizeof text, "%.1f", c);
                return weatherText(WeatherText::MosmixOutOfRange, {elementText(element), at, text});
            }
            out.emplace_back(c);
        }
        if (out.size() + beyond != steps.size())
            return weatherText(WeatherText::MosmixCount, {elementText(element), std::to_string(out.size() + beyond),
                                                          std::to_string(steps.size())});
    }

    std::vector<Day> days;
    const auto& ttt = celsius[index(Element::TTT)];
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::int64_t local = berlinDay(steps[i].day, steps[i].second);
        if (days.empty() || days.back().day != local)
            days.push_back({local, 0, 0, 0, 0});
        Day& d = days.back();
        if (const auto& t = ttt[i]) {
            d.min = d.hours == 0 ? *t : std::min(d.min, *t);
            d.max = d.hours == 0 ? *t : std::max(d.max, *t);
            d.sum += *t;
            ++d.hours;
        }
    }
    // TN and TX widen a day's extremes once its hours are there: between two
    // hourly values the air may have been colder or warmer than either.
    MosmixForecast out;
    out.station = station_;
    if (where) {
        out.latitude = where->latitude;
        out.longitude = where->longitude;
    }
    std::size_t step = 0;
    for (const Day& d : days) {
        DailyTemperatures t;
        t.day = d.day;
        double min = d.min;
        double max = d.max;
        for (; step < steps.size() && berlinDay(steps[step].day, steps[step].second) == d.day; ++step) {
            if (const auto& tn = celsius[index(Element::TN)]; !tn.empty() && tn[step])
                min = std::min(min, *tn[step]);
            if (const auto& tx = celsius[index(Element::TX)]; !tx.empty() && tx[step])
                max = std::max(max, *tx[step]);
        }
        if (d.hours >= mosmixDayHours) {
            t.min = min;
            t.max = max;
            t.mean = d.sum / d.hours;
        }
        out.days.push_back(t);
    }
    return out;
}

}  // namespace talvenor
