#include "weather/dwd_daily.h"

#include "numbers/civil_date.h"
#include "weather/weather_texts.h"

#include <array>
#include <cstdint>

namespace talvenor {

namespace {

// DWD's stations started in the 18th century; a date outside these years is
// a damaged line, and the bound keeps the days' count small.
constexpr std::int64_t firstYear = 1700;
constexpr std::int64_t lastYear = 2200;
constexpr double coldest = -80;
constexpr double warmest = 60;
// How much of a bad value a message quotes.
constexpr std::size_t quotedBytes = 24;

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A bad value as a message can quote it: Latin-1 bytes made UTF-8, control
// characters as '?', cut to a few bytes.
std::string quoted(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size() && i < quotedBytes; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20 || c == 0x7f) {
            out += '?';
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    if (s.size() > quotedBytes)
        out += "…";
    return out;
}

bool allDigits(std::string_view s)
{
    if (s.empty())
        return false;
    for (const char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A decimal number as DWD writes it: an optional sign, digits, an optional
// point and digits. Few digits, so that the value is exact enough and
// nothing overflows.
std::optional<double> decimal(std::string_view s)
{
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    const auto point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? std::string_view{} : s.substr(point + 1);
    if (whole.empty() && part.empty())
        return std::nullopt;
    if ((!whole.empty() && !allDigits(whole)) || (point != std::string_view::npos && !part.empty() && !allDigits(part)))
        return std::nullopt;
    if (whole.size() > 6 || part.size() > 4)
        return std::nullopt;
    std::int64_t mantissa = 0;
    for (const char c : whole)
        mantissa = mantissa * 10 + (c - '0');
    std::int64_t scale = 1;
    for (const char c : part)
        mantissa = mantissa * 10 + (c - '0'), scale *= 10;
    const double value = static_cast<double>(mantissa) / static_cast<double>(scale);
    return negative ? -value : value;
}

std::optional<std::int64_t> dwdDate(std::string_view s)
{
    if (s.size() != 8 || !allDigits(s))
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        unsigned v = 0;
        for (std::size_t i = from; i < from + count; ++i)
            v = v * 10 + static_cast<unsigned>(s[i] - '0');
        return v;
    };
    const CivilDate date{number(0, 4), number(4, 2), number(6, 2)};
    if (date.year < firstYear || date.year > lastYear || date.month < 1 || date.month > 12 || date.day < 1)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(date);
    if (!(civilFromDays(days) == date))
        return std::nullopt;
    return days;
}

// Splits a line at ';' into at most `most` + 1 views (one more tells a
// line with too many fields).
std::size_t split(std::string_view line, std::vector<std::string_view>& fields, std::size_t most)
{
    fields.clear();
    std::size_t from = 0;
    while (fields.size() <= most) {
        const auto at = line.find(';', from);
        if (at == std::string_view::npos) {
            fields.push_back(line.substr(from));
            break;
        }
        fields.push_back(line.substr(from, at - from));
        from = at + 1;
    }
    return fields.size();
}

std::string lineNumber(std::size_t n)
{
    return std::to_string(n);
}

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

    std::size_t pos = 0;
    std::size_t number = 0;
    auto nextLine = [&](std::string_view& line) {
        if (pos >= bytes.size())
            return false;
        auto end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos = end + 1;
        ++number;
        return true;
    };

    // The header: more columns than any DWD file has is no DWD file.
    constexpr std::size_t mostColumns = 64;
    std::string_view line;
    nextLine(line);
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
    while (nextLine(line)) {
        if (trimmed(line).empty())
            continue;
        const std::size_t count = split(line, fields, columns);
        if (count > columns)
            return weatherText(WeatherText::DwdTooManyFields, {lineNumber(number), std::to_string(columns)});
        if (count < columns)
            return weatherText(WeatherText::DwdFieldCount,
                               {lineNumber(number), std::to_string(count), std::to_string(columns)});
        const std::string_view station = trimmed(fields[at[Station]]);
        if (!allDigits(station) || station.size() > 9)
            return weatherText(WeatherText::DwdStationInvalid, {lineNumber(number), quoted(station)});
        std::int64_t id = 0;
        for (const char c : station)
            id = id * 10 + (c - '0');
        if (first) {
            out.station = id;
        } else if (id != out.station) {
            return weatherText(WeatherText::DwdOtherStation,
                               {lineNumber(number), std::to_string(id), std::to_string(out.station)});
        }
        const std::string_view dateText = trimmed(fields[at[Date]]);
        const auto day = dwdDate(dateText);
        if (!day)
            return weatherText(WeatherText::DwdDateInvalid, {lineNumber(number), quoted(dateText)});
        if (!first && *day <= out.days.back().day)
            return weatherText(*day == out.days.back().day ? WeatherText::DwdDateTwice : WeatherText::DwdDateOutOfOrder,
                               {lineNumber(number), weatherDate(*day)});
        DailyTemperatures today;
        today.day = *day;
        for (std::size_t w = Min; w < Wanted; ++w) {
            const std::string_view text = trimmed(fields[at[w]]);
            const auto value = decimal(text);
            if (!value)
                return weatherText(WeatherText::DwdNotANumber, {lineNumber(number), names[w], quoted(text)});
            if (*value == -999)
                continue;
            if (!(*value >= coldest && *value <= warmest))
                return weatherText(WeatherText::DwdOutOfRange, {lineNumber(number), names[w], quoted(text)});
            (w == Min ? today.min : w == Max ? today.max : today.mean) = *value;
        }
        if (today.min && today.max && *today.min > *today.max)
            return weatherText(WeatherText::DwdMinAboveMax, {lineNumber(number)});
        out.days.push_back(today);
        first = false;
    }
    if (out.days.empty())
        return std::string(weatherText(WeatherText::DwdNoDays));
    return out;
}

}  // namespace talvenor
