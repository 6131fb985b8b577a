#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace talvenor {

// Where a DWD station stands, and what it is called, over its latest period.
struct DwdStationPlace {
    std::int64_t station = 0;
    std::string name;  // UTF-8, trimmed
    double latitude = 0;  // degrees north
    double longitude = 0;  // degrees east
    double height = 0;  // metres above sea level
};

// A station's periods fit in a few kilobytes; the cap keeps a hostile file
// from holding the memory while it is read.
inline constexpr std::size_t dwdGeographyLargest = 1u << 20;

// Reads the text of the station description that DWD's daily zip holds
// beside the observations (Metadaten_Geographie_*.txt): the bytes
// themselves, the unzipping is the caller's. Its first line names the
// columns, separated by ';' and padded with spaces; they are found by those
// names (Stations_id, Stationshoehe, Geogr.Breite, Geogr.Laenge, von_datum,
// bis_datum, Stationsname), the others are skipped unread. One line per
// period the station stood in one place; the one with the latest von_datum
// is returned, whether its bis_datum is given or empty (still valid). Dates
// are YYYYMMDD, lines end in LF or CRLF, the name is Latin-1 as DWD writes
// it, or UTF-8 where the whole file is (an editor's copy). A blank line is
// skipped.
//
// The whole file is refused, in German naming the line and why, for a first
// line without Stations_id, Geogr.Breite and Geogr.Laenge (not this file), a
// line of another station, a number that is none, a latitude, longitude or
// height off the earth, a date that is none or a period that ends before it
// starts, two periods from the same day, a name that is empty, too long or
// holds control or format characters, no line at all, or more than
// dwdGeographyLargest bytes. Never throws.
std::variant<DwdStationPlace, std::string> readDwdGeography(std::string_view bytes);

}  // namespace talvenor
