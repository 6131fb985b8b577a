#include "weather/dwd_daily.h"

#include "weather/dwd_fields.h"
#include "weather/weather_texts.h"

#include <array>
#include <cstdint>

namespace talvenor {

namespace {

using namespace dwd;

constexpr double coldest = -80;
constexpr double warmest = 60;

}  // namespace

std::variant<DailyObservations, std::string> readDwdDaily(std::string_view bytes)
{
    if (bytes.size() > dwdDailyLargest)
        return weatherText(WeatherText::DwdTooLarge, {std::to_string(dwdDailyLargest >> 20)});
    // An editor that saved the file as UTF-8 may have put a byte order mark
    // before STATIONS_ID; one is no part of the header, a second is no DWD's.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (bytes.starts_with(byteOrderMark))
        bytes.remove_prefix(byteOrderMark.size());
    if (bytes.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return std::string(weatherText(WeatherText::DwdEmpty));

    Lines lines(bytes);

    // The header: more columns than any DWD file has is no DWD file.
    constexpr std::size_t mostColumns = 64;
    std::string_view line;
    lines.next(line);
    std::vector<std::string_view> fields;
    fields.reserve(mostColumns + 1);
    const std::size_t columns = split(line, fields, mostColumns);
    enum Column { Station, Date, Min, Max, Mean, Wanted };
    constexpr std::array<std::string_view, Wanted> names = {"STATIONS_ID", "MESS_DATUM", "TNK", "TXK", "TMK"};
    std::array<std::size_t, Wanted> at;
    at.fill(columns);
    for (std::size_t i = 0; i < columns; ++i) {
        const std::string_view name = trimmed(fields[i]);
        for (std::size_t w = 0; w < Wanted; ++w) {
            if (name != names[w])
                continue;
            if (at[w] != columns)
                return weatherText(WeatherText::DwdColumnTwice, {names[w]});
            at[w] = i;
        }
    }
    if (columns > mostColumns || at[Station] == columns || at[Date] == columns)
        return std::string(weatherText(WeatherText::DwdNotDwd));
    for (std::size_t w = Min; w < Wanted; ++w)
        if (at[w] == columns)
            return weatherText(WeatherText::DwdColumnMissing, {names[w]});

    DailyObservations out;
    bool first = true;
    while (lines.next(line)) {
        if (trimmed(line).empty())
            continue;
        const std::size_t count = split(line, fields, columns);
        if (count > columns)
            return weatherText(WeatherText::DwdTooManyFields, {lines.number(), std::to_string(columns)});
        if (count < columns)
            return weatherText(WeatherText::DwdFieldCount,
                               {lines.number(), std::to_string(count), std::to_string(columns)});
        const std::string_view station = trimmed(fields[at[Station]]);
        const auto parsed = stationNumber(station);
        if (!parsed)
            return weatherText(WeatherText::DwdStationInvalid, {lines.number(), quoted(station)});
        const std::int64_t id = *parsed;
        if (first) {
            out.station = id;
        } else if (id != out.station) {
            return weatherText(WeatherText::DwdOtherStation,
                               {lines.number(), std::to_string(id), std::to_string(out.station)});
        }
        const std::string_view dateText = trimmed(fields[at[Date]]);
        const auto day = date(dateText);
        if (!day)
            return weatherText(WeatherText::DwdDateInvalid, {lines.number(), quoted(dateText)});
        if (!first && *day <= out.days.back().day)
            return weatherText(*day == out.days.back().day ? WeatherText::DwdDateTwice : WeatherText::DwdDateOutOfOrder,
                               {lines.number(), weatherDate(*day)});
        DailyTemperatures today;
        today.day = *day;
        for (std::size_t w = Min; w < Wanted; ++w) {
            const std::string_view text = trimmed(fields[at[w]]);
            const auto value = decimal(text);
            if (!value)
                return weatherText(WeatherText::DwdNotANumber, {lines.number(), names[w], quoted(text)});
            if (*value == -999)
                continue;
            if (!(*value >= coldest && *value <= warmest))
                return weatherText(WeatherText::DwdOutOfRange, {lines.number(), names[w], quoted(text)});
            (w == Min ? today.min : w == Max ? today.max : today.mean) = *value;
        }
        if (today.min && today.max && *today.min > *today.max)
            return weatherText(WeatherText::DwdMinAboveMax, {lines.number()});
        out.days.push_back(today);
        first = false;
    }
    if (out.days.empty())
        return std::string(weatherText(WeatherText::DwdNoDays));
    return out;
}

}  // namespace talvenor
