#pragma once

// The pieces DWD's text files share, for the readers in src/weather alone:
// lines ending in LF or CRLF, fields split at ';' and padded with spaces,
// numbers with a decimal point, dates as YYYYMMDD. Not part of the core's
// interface.

#include "numbers/civil_date.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::dwd {

// DWD's stations started in the 18th century; a date outside these years is
// a damaged line, and the bound keeps the days' count small.
inline constexpr std::int64_t firstYear = 1700;
inline constexpr std::int64_t lastYear = 2200;
// How much of a bad value a message quotes.
inline constexpr std::size_t quotedBytes = 24;

inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A bad value as a message can quote it: Latin-1 bytes made UTF-8, control
// characters as '?', cut to a few bytes.
inline std::string quoted(std::string_view s)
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

inline bool allDigits(std::string_view s)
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
inline std::optional<double> decimal(std::string_view s)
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

// A station's number: digits only, few enough not to overflow.
inline std::optional<std::int64_t> stationNumber(std::string_view s)
{
    if (!allDigits(s) || s.size() > 9)
        return std::nullopt;
    std::int64_t id = 0;
    for (const char c : s)
        id = id * 10 + (c - '0');
    return id;
}

// YYYYMMDD as daysFromCivil, for a day that exists within the years above.
inline std::optional<std::int64_t> date(std::string_view s)
{
    if (s.size() != 8 || !allDigits(s))
        return std::nullopt;
    auto number = [&](std::size_t from, std::size_t count) {
        unsigned v = 0;
        for (std::size_t i = from; i < from + count; ++i)
            v = v * 10 + static_cast<unsigned>(s[i] - '0');
        return v;
    };
    const CivilDate d{number(0, 4), number(4, 2), number(6, 2)};
    if (d.year < firstYear || d.year > lastYear || d.month < 1 || d.month > 12 || d.day < 1)
        return std::nullopt;
    const std::int64_t days = daysFromCivil(d);
    if (!(civilFromDays(days) == d))
        return std::nullopt;
    return days;
}

// Splits a line at ';' into at most `most` + 1 views (one more tells a
// line with too many fields).
inline std::size_t split(std::string_view line, std::vector<std::string_view>& fields, std::size_t most)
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

// The lines of a text, each without its LF or CRLF, counted from 1.
class Lines {
public:
    explicit Lines(std::string_view bytes) : bytes_(bytes) {}

    bool next(std::string_view& line)
    {
        if (pos_ >= bytes_.size())
            return false;
        auto end = bytes_.find('\n', pos_);
        if (end == std::string_view::npos)
            end = bytes_.size();
        line = bytes_.substr(pos_, end - pos_);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        pos_ = end + 1;
        ++number_;
        return true;
    }

    // The last line's number, for the messages.
    std::string number() const { return std::to_string(number_); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

}  // namespace talvenor::dwd
