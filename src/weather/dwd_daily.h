#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvenor {

// One day of a weather station: the air temperatures at 2 m in °C, each
// missing where the station gave none.
struct DailyTemperatures {
    std::int64_t day = 0;  // daysFromCivil
    std::optional<double> min;  // TNK
    std::optional<double> max;  // TXK
    std::optional<double> mean;  // TMK
    bool operator==(const DailyTemperatures&) const = default;
};

// A station's days, in order, each day once; a day the file leaves out is
// not there (the temperature sums decide what a gap means).
struct DailyObservations {
    std::int64_t station = 0;
    std::vector<DailyTemperatures> days;
};

// Larger than any station's file since 1781 by far; the cap keeps a hostile
// file from holding the memory while it is read.
inline constexpr std::size_t dwdDailyLargest = 64u << 20;

// Reads the text of one DWD daily observations file ("KL",
// produkt_klima_tag_*.txt): the bytes themselves, the unzipping is the
// caller's. Its first line names the columns, separated by ';' and padded
// with spaces; the columns are found by those names (STATIONS_ID,
// MESS_DATUM, TNK, TXK, TMK), the others are skipped unread. Dates are
// YYYYMMDD, -999 is a missing value, lines end in LF or CRLF, and bytes
// outside ASCII (Latin-1) may stand in the columns not read. A blank line
// is skipped.
//
// The whole file is refused, in German naming the line and why, for a first
// line without STATIONS_ID and MESS_DATUM (not DWD's file), a line of
// another station, a date out of order or twice, a value that is no number
// or lies outside -80..60 °C, a minimum above the maximum, or more than
// dwdDailyLargest bytes. Never throws; memory is bounded by the input.
std::variant<DailyObservations, std::string> readDwdDaily(std::string_view bytes);

}  // namespace talvenor
