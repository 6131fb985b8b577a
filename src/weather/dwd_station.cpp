#include "weather/dwd_station.h"

#include "text/utf8.h"
#include "weather/dwd_fields.h"
#include "weather/weather_texts.h"

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace talvenor {

namespace {

using namespace dwd;

// Longer than any station's name DWD gives; a shell shows the name in a
// line of its own.
constexpr std::size_t longestName = 100;

// Case aside: DWD spells "Stations_id" one way here and "STATIONS_ID" in the
// observations, and a later file may spell its header either way.
bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

struct Bounds {
    double lowest, highest;
    std::string_view lowestText, highestText;
};

}  // namespace

std::variant<DwdStationPlace, std::string> readDwdGeography(std::string_view bytes)
{
    if (bytes.size() > dwdGeographyLargest)
        return weatherText(WeatherText::GeoTooLarge, {std::to_string(dwdGeographyLargest >> 20)});
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(byteOrderMark))
        bytes.remove_prefix(byteOrderMark.size());
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::string(weatherText(WeatherText::GeoEmpty));
    // DWD writes Latin-1. A file that is UTF-8 throughout was saved again by
    // an editor: a Latin-1 name with an umlaut is almost never valid UTF-8
    // (the byte after "ü" would have to be one of 0x80..0xBF), so the two
    // are told apart without asking the user.
    const bool utf8 = validUtf8(bytes);
    auto quote = [&](std::string_view s) { return utf8 ? quotedText(s, quotedBytes) : quoted(s); };

    Lines lines(bytes);
    constexpr std::size_t mostColumns = 64;
    std::string_view line;
    lines.next(line);
    std::vector<std::string_view> fields;
    fields.reserve(mostColumns + 1);
    const std::size_t columns = split(line, fields, mostColumns);
    enum Column { Station, Height, Latitude, Longitude, From, Until, Name, Wanted };
    constexpr std::array<std::string_view, Wanted> names = {
        "Stations_id", "Stationshoehe", "Geogr.Breite", "Geogr.Laenge", "von_datum", "bis_datum", "Stationsname"};
    std::array<std::size_t, Wanted> at;
    at.fill(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        const std::string_view name = trimmed(fields[i]);
        for (std::size_t w = 0; w < Wanted; ++w) {
            if (!sameName(name, names[w]))
                continue;
            if (at[w] != columns)
                return weatherText(WeatherText::GeoColumnTwice, {names[w]});
            at[w] = i;
        }
    }
    if (columns > mostColumns || at[Station] == columns || at[Latitude] == columns || at[Longitude] == columns)
        return std::string(weatherText(WeatherText::GeoNotGeography));
    for (std::size_t w = 0; w < Wanted; ++w)
        if (at[w] == columns)
            return weatherText(WeatherText::GeoColumnMissing, {names[w]});

    const Bounds bounds[] = {
        /* Height */ {-500, 9000, "−500 m", "9000 m"},
        /* Latitude */ {-90, 90, "−90°", "90°"},
        /* Longitude */ {-180, 180, "−180°", "180°"},
    };

    std::optional<DwdStationPlace> latest;
    std::int64_t latestFrom = 0;
    std::int64_t station = 0;
    std::set<std::int64_t> periods;
    while (lines.next(line)) {
        if (trimmed(line).empty())
            continue;
        const std::size_t count = split(line, fields, columns);
        if (count > columns)
            return weatherText(WeatherText::GeoTooManyFields, {lines.number(), std::to_string(columns)});
        if (count < columns)
            return weatherText(WeatherText::GeoFieldCount,
                               {lines.number(), std::to_string(count), std::to_string(columns)});

        const std::string_view stationText = trimmed(fields[at[Station]]);
        const auto id = stationNumber(stationText);
        if (!id)
            return weatherText(WeatherText::GeoStationInvalid, {lines.number(), quote(stationText)});
        if (periods.empty())
            station = *id;
        else if (*id != station)
            return weatherText(WeatherText::GeoOtherStation,
                               {lines.number(), std::to_string(*id), std::to_string(station)});

        std::array<double, 3> place{};
        for (std::size_t w = Height; w <= Longitude; ++w) {
            const std::string_view text = trimmed(fields[at[w]]);
            const auto value = decimal(text);
            if (!value)
                return weatherText(WeatherText::GeoNotANumber, {lines.number(), names[w], quote(text)});
            const Bounds& b = bounds[w - Height];
            if (!(*value >= b.lowest && *value <= b.highest))
                return weatherText(WeatherText::GeoOutOfRange,
                                   {lines.number(), names[w], quote(text), b.lowestText, b.highestText});
            place[w - Height] = *value;
        }

        const std::string_view fromText = trimmed(fields[at[From]]);
        const auto from = date(fromText);
        if (!from)
            return weatherText(WeatherText::GeoDateInvalid, {lines.number(), names[From], quote(fromText)});
        // An empty end is a period still running.
        const std::string_view untilText = trimmed(fields[at[Until]]);
        if (!untilText.empty()) {
            const auto until = date(untilText);
            if (!until)
                return weatherText(WeatherText::GeoDateInvalid, {lines.number(), names[Until], quote(untilText)});
            if (*until < *from)
                return weatherText(WeatherText::GeoPeriodReversed,
                                   {lines.number(), weatherDate(*from), weatherDate(*until)});
        }
        if (!periods.insert(*from).second)
            return weatherText(WeatherText::GeoPeriodTwice, {lines.number(), weatherDate(*from)});

        const std::string_view nameText = trimmed(fields[at[Name]]);
        if (nameText.empty())
            return weatherText(WeatherText::GeoNameMissing, {lines.number()});
        std::string name;
        if (utf8) {
            name = nameText;
        } else {
            for (const char c : nameText)
                appendUtf8(name, static_cast<unsigned char>(c));
        }
        // quotedText changes exactly the characters that could cut, hide or
        // turn the text around the name where a shell shows it.
        if (quotedText(name, name.size() + 1) != name)
            return weatherText(WeatherText::GeoNameInvalid, {lines.number()});
        std::size_t characters = 0;
        for (const char c : name)
            characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (characters > longestName)
            return weatherText(WeatherText::GeoNameTooLong, {lines.number(), std::to_string(longestName)});

        if (!latest || *from > latestFrom) {
            latest = DwdStationPlace{station, std::move(name), place[1], place[2], place[0]};
            latestFrom = *from;
        }
    }
    if (!latest)
        return std::string(weatherText(WeatherText::GeoNoRows));
    return *latest;
}

}  // namespace talvenor
