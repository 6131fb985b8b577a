#include "weather/mosmix.h"

#include "numbers/civil_date.h"
#include "weather/weather_texts.h"

#include <expat.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>

namespace talvenor {

namespace {

constexpr double coldest = -80;
constexpr double warmest = 60;
constexpr double kelvinZero = 273.15;
constexpr char separator = '\x01';
constexpr std::string_view kmlSpace = "http://www.opengis.net/kml/2.2";
constexpr std::string_view dwdSpace = "https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd";

// The names expat gives with namespaces on: the URI, the separator, the
// local name.
std::string qualified(std::string_view space, std::string_view local)
{
    std::string out(space);
    out += separator;
    out += local;
    return out;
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

std::string_view trimmed(std::string_view s)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && space(s.back()))
        s.remove_suffix(1);
    return s;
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

enum class Element { TTT, TX, TN };
constexpr std::string_view elementNames[] = {"TTT", "TX", "TN"};

struct Reader {
    XML_Parser parser = nullptr;
    std::string error;
    // The open elements' qualified names, the root first.
    std::vector<std::string> open;
    bool sawRoot = false;
    bool sawSteps = false;
    int placemarks = 0;
    bool named = false;
    std::string station;
    std::vector<std::string> steps;
    std::map<Element, std::string> values;
    // What the text being collected belongs to.
    enum class Text { None, Step, Name, Value } text = Text::None;
    std::optional<Element> forecast;  // the dwd:Forecast open, where one of ours
    bool forecastValued = false;
    std::string collected;

    const std::string kml = qualified(kmlSpace, "kml");
    const std::string document = qualified(kmlSpace, "Document");
    const std::string extended = qualified(kmlSpace, "ExtendedData");
    const std::string placemark = qualified(kmlSpace, "Placemark");
    const std::string name = qualified(kmlSpace, "name");
    const std::string product = qualified(dwdSpace, "ProductDefinition");
    const std::string timeSteps = qualified(dwdSpace, "ForecastTimeSteps");
    const std::string timeStep = qualified(dwdSpace, "TimeStep");
    const std::string forecastElement = qualified(dwdSpace, "Forecast");
    const std::string value = qualified(dwdSpace, "value");
    const std::string elementName = qualified(dwdSpace, "elementName");

    void fail(std::string why)
    {
        if (error.empty())
            error = std::move(why);
        XML_StopParser(parser, XML_FALSE);
    }

    // The open element "back" levels up from the innermost (0), "" past the root.
    std::string_view up(std::size_t back) const
    {
        if (back >= open.size())
            return {};
        return open[open.size() - 1 - back];
    }

    void start(const char* rawName, const char** attributes)
    {
        if (!error.empty())
            return;
        if (open.size() >= static_cast<std::size_t>(mosmixDeepest)) {
            fail(weatherText(WeatherText::MosmixTooDeep,
                             {std::to_string(XML_GetCurrentLineNumber(parser)), std::to_string(mosmixDeepest)}));
            return;
        }
        const std::string_view tag = rawName;
        if (!sawRoot) {
            sawRoot = true;
            if (tag != kml) {
                fail(std::string(weatherText(WeatherText::MosmixNotKml)));
                return;
            }
        }
        open.emplace_back(tag);
        text = Text::None;
        if (tag == timeStep && up(1) == timeSteps && up(2) == product && up(3) == extended && up(4) == document) {
            text = Text::Step;
        } else if (tag == timeSteps && up(1) == product && up(2) == extended && up(3) == document) {
            sawSteps = true;
        } else if (tag == placemark && up(1) == document) {
            if (++placemarks > 1)
                fail(std::string(weatherText(WeatherText::MosmixStations)));
        } else if (tag == name && up(1) == placemark) {
            text = Text::Name;
        } else if (tag == forecastElement && up(1) == extended && up(2) == placemark) {
            forecast.reset();
            forecastValued = false;
            for (const char** a = attributes; a[0] != nullptr; a += 2) {
                if (a[0] != elementName)
                    continue;
                for (std::size_t e = 0; e < std::size(elementNames); ++e)
                    if (elementNames[e] == a[1])
                        forecast = static_cast<Element>(e);
            }
            if (forecast && values.count(*forecast) != 0)
                fail(weatherText(WeatherText::MosmixElementTwice, {elementNames[static_cast<std::size_t>(*forecast)]}));
        } else if (tag == value && up(1) == forecastElement && up(2) == extended && up(3) == placemark && forecast) {
            if (forecastValued)
                fail(weatherText(WeatherText::MosmixElementTwice, {elementNames[static_cast<std::size_t>(*forecast)]}));
            text = Text::Value;
        }
        collected.clear();
    }

    void end()
    {
        if (!error.empty() || open.empty())
            return;
        switch (text) {
        case Text::Step:
            if (steps.size() >= mosmixMostSteps) {
                fail(weatherText(WeatherText::MosmixTooManySteps, {std::to_string(mosmixMostSteps)}));
                return;
            }
            steps.emplace_back(trimmed(collected));
            break;
        case Text::Name:
            station = std::string(trimmed(collected));
            named = true;
            break;
        case Text::Value:
            values[*forecast] = std::move(collected);
            forecastValued = true;
            break;
        case Text::None:
            break;
        }
        if (open.back() == forecastElement)
            forecast.reset();
        text = Text::None;
        collected.clear();
        open.pop_back();
    }

    void characters(const char* s, int length)
    {
        if (error.empty() && text != Text::None)
            collected.append(s, static_cast<std::size_t>(length));
    }
};

std::string cap(std::size_t bytes)
{
    return std::to_string(bytes >> 20);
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

std::variant<MosmixForecast, std::string> readMosmix(std::string_view bytes)
{
    if (bytes.size() > mosmixLargest)
        return weatherText(WeatherText::MosmixTooLarge, {cap(mosmixLargest)});

    Reader reader;
    const std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, separator), &XML_ParserFree);
    if (!parser)
        return weatherText(WeatherText::MosmixNotXml, {"1"});
    reader.parser = parser.get();
    XML_SetUserData(parser.get(), &reader);
    // No DTD at all: no external subset, no entity to expand, nothing of
    // what a DTD could make of a few bytes.
    XML_SetParamEntityParsing(parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetStartDoctypeDeclHandler(parser.get(),
                                   [](void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
                                       auto* r = static_cast<Reader*>(data);
                                       r->fail(std::string(weatherText(WeatherText::MosmixDoctype)));
                                   });
    XML_SetElementHandler(
        parser.get(),
        [](void* data, const XML_Char* tag, const XML_Char** attributes) {
            static_cast<Reader*>(data)->start(tag, attributes);
        },
        [](void* data, const XML_Char*) { static_cast<Reader*>(data)->end(); });
    XML_SetCharacterDataHandler(parser.get(), [](void* data, const XML_Char* s, int length) {
        static_cast<Reader*>(data)->characters(s, length);
    });

    const auto status = XML_Parse(parser.get(), bytes.data(), static_cast<int>(bytes.size()), XML_TRUE);
    if (!reader.error.empty())
        return reader.error;
    if (status != XML_STATUS_OK)
        return weatherText(WeatherText::MosmixNotXml, {std::to_string(XML_GetCurrentLineNumber(parser.get()))});
    if (!reader.sawRoot)
        return std::string(weatherText(WeatherText::MosmixNotKml));
    if (!reader.sawSteps)
        return std::string(weatherText(WeatherText::MosmixNotMosmix));
    if (reader.steps.empty())
        return std::string(weatherText(WeatherText::MosmixNoSteps));

    std::vector<Step> steps;
    for (const auto& text : reader.steps) {
        const auto step = parseStep(text);
        if (!step)
            return weatherText(WeatherText::MosmixStepInvalid, {text});
        if (!steps.empty() &&
            (step->day < steps.back().day || (step->day == steps.back().day && step->second <= steps.back().second)))
            return weatherText(WeatherText::MosmixStepOrder, {stepText(*step)});
        steps.push_back(*step);
    }
    if (reader.placemarks == 0 || !reader.named || reader.station.empty())
        return std::string(weatherText(WeatherText::MosmixNoStation));
    if (reader.values.count(Element::TTT) == 0)
        return std::string(weatherText(WeatherText::MosmixNoTemperature));

    // Each element's values in °C, one per step.
    std::map<Element, std::vector<std::optional<double>>> celsius;
    for (const auto& [element, list] : reader.values) {
        const std::string_view elementText = elementNames[static_cast<std::size_t>(element)];
        auto& out = celsius[element];
        std::size_t beyond = 0;
        std::string_view rest = list;
        const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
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
            double kelvin = 0;
            const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), kelvin);
            if (ec != std::errc() || ptr != token.data() + token.size() || !std::isfinite(kelvin))
                return weatherText(WeatherText::MosmixNotANumber, {elementText, at, std::string(token)});
            const double c = kelvin - kelvinZero;
            if (!(c >= coldest && c <= warmest)) {
                char shown[64];
                std::snprintf(shown, sizeof shown, "%.1f", c);
                return weatherText(WeatherText::MosmixOutOfRange, {elementText, at, shown});
            }
            out.emplace_back(c);
        }
        if (out.size() + beyond != steps.size())
            return weatherText(WeatherText::MosmixCount,
                               {elementText, std::to_string(out.size() + beyond), std::to_string(steps.size())});
    }

    std::vector<Day> days;
    const auto& ttt = celsius[Element::TTT];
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
    out.station = reader.station;
    std::size_t step = 0;
    for (const Day& d : days) {
        DailyTemperatures t;
        t.day = d.day;
        double min = d.min;
        double max = d.max;
        for (; step < steps.size() && berlinDay(steps[step].day, steps[step].second) == d.day; ++step) {
            if (const auto it = celsius.find(Element::TN); it != celsius.end() && it->second[step])
                min = std::min(min, *it->second[step]);
            if (const auto it = celsius.find(Element::TX); it != celsius.end() && it->second[step])
                max = std::max(max, *it->second[step]);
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
