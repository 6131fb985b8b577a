#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

// A proleptic Gregorian date. The year is wide so that adding any 32-bit
// number of days stays exact; whether it can be shown is the caller's call.
struct CivilDate {
    std::int64_t year = 1970;
    unsigned month = 1;
    unsigned day = 1;
    bool operator==(const CivilDate&) const = default;
};

std::int64_t daysFromCivil(const CivilDate& date);
CivilDate civilFromDays(std::int64_t days);
CivilDate addDays(const CivilDate& date, std::int64_t days);

// The one way the files write a date, "2026-09-14" (ISO, so that it sorts),
// and its one reader: exactly that shape, four digits of year, a month and a
// day that exist; nullopt for anything else.
std::string isoDate(const CivilDate& date);
std::optional<CivilDate> parseIsoDate(std::string_view text);

}  // namespace talvenor
