#pragma once

#include <cstdint>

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

}  // namespace talvenor
