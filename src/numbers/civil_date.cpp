#include "numbers/civil_date.h"

#include <cstdio>

namespace talvenor {

// Howard Hinnant's days-from-civil algorithms, day 0 being 1970-01-01.
std::int64_t daysFromCivil(const CivilDate& date)
{
    // Years counted from March have the leap day at their end: 2024-03-01 gets doy 0 and becomes
    // day 19783.
    const std::int64_t y = date.year - (date.month <= 2 ? 1 : 0);
    // Subtracting 399 makes the division round down for negative years, which keeps yoe within 0
    // to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t m = date.month;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + date.day - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

CivilDate civilFromDays(std::int64_t days)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<unsigned>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<unsigned>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

CivilDate addDays(const CivilDate& date, std::int64_t days)
{
    return civilFromDays(daysFromCivil(date) + days);
}

std::string isoDate(const CivilDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
    return text;
}

std::optional<CivilDate> parseIsoDate(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto digits = [&](std::size_t from, std::size_t count) -> std::optional<unsigned> {
        unsigned value = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return std::nullopt;
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
        }
        return value;
    };
    const auto year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (!year || !month || !day)
        return std::nullopt;
    const CivilDate d{*year, *month, *day};
    if (d.month < 1 || d.month > 12 || d.day < 1 || civilFromDays(daysFromCivil(d)) != d)
        return std::nullopt;
    return d;
}

}  // namespace talvenor
