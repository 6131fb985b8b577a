#pragma once

#include "export/export_file.h"
#include "weather/dwd_daily.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvenor {

struct MosmixForecast;

// Observed days (DWD's daily "KL" files) or the latest forecast (MOSMIX_L).
enum class WeatherKind { Observed, Forecast };

// One station's weather as the season keeps it, stored with the records and
// carried in the archive: the observed days of every file the user loaded
// for it, joined, or its latest MOSMIX forecast.
struct StationWeather {
    WeatherKind kind = WeatherKind::Observed;
    // DWD's id as its files give it: the observations' Stations_ID ("1766"),
    // MOSMIX's station ("10315", "H721"). The two lists differ; a forecast
    // goes with the observed station nearest to it (fieldOutlook).
    std::string station = {};
    std::string name = {};  // "Münster/Osnabrück"; "" where no file named it
    std::optional<double> latitude = {};  // degrees north
    std::optional<double> longitude = {};  // degrees east
    std::vector<DailyTemperatures> days = {};  // in order, each day once
    bool operator==(const StationWeather&) const = default;
};

// The store's and the archive's key of a station's weather:
// "beobachtet-1766", "vorhersage-10315".
std::string weatherId(const StationWeather& weather);

// The most days one record keeps: every day of the years 1700 to 2200 that
// the readers take, so that no join of sound records goes beyond it.
inline constexpr std::size_t mostWeatherDays = 184000;
// The longest record text read: far more than writeWeatherRecord writes for
// mostWeatherDays (each day at most about 90 bytes); a longer stored text is
// refused before it is parsed, as its tree would take many times its size.
inline constexpr std::size_t largestWeatherRecord = std::size_t{24} << 20;

// One record as the store and the archive's list "wetter" keep it (JSON),
// and its reader, which checks every value against what writeWeatherRecord
// writes (kind, station, days in order, each value within -80..60 °C, a
// minimum not above the maximum, at most mostWeatherDays) and refuses the
// whole record in German otherwise. Never throws.
std::string writeWeatherRecord(const StationWeather& weather);
// What readWeatherRecord would refuse of a station's weather read elsewhere
// (a file's, the page's forecast), in German; none where it is sound.
std::optional<std::string> weatherProblem(const StationWeather& weather);
std::variant<StationWeather, std::string> readWeatherRecord(std::string_view text);

// A station's weather loaded again: observed days joined, a day of `loaded`
// in place of the same day of `kept` (a newer file mends an older one);
// a forecast replaced whole; the name and position `loaded`'s where it gives
// them, else `kept`'s.
StationWeather joinedWeather(const StationWeather& kept, const StationWeather& loaded);
// Merged from an archive: what `kept` lacks is added, a day it has stays as
// it is, so merging twice changes nothing; a forecast here stays whole (a
// forecast is never mixed with one of another issue).
StationWeather mergedWeather(const StationWeather& kept, const StationWeather& archived);

// One file inside what the user picked for "Wetterdaten laden", as the shell
// unpacked it from a zip (DWD's KL zip, a MOSMIX KMZ), or the picked file
// itself where it is no zip.
struct WeatherEntry {
    std::string name = {};  // its name in the zip, else the file's
    std::string bytes = {};
};

// Unzipping is the shells' (libzip, fflate); these bounds are theirs to keep,
// so that a hostile zip never fills the memory: at most this many entries,
// each entry and all of them together at most so many bytes unpacked.
inline constexpr std::size_t weatherZipMostEntries = 256;
inline constexpr std::uint64_t weatherZipLargestEntry = dwdDailyLargest;
inline constexpr std::uint64_t weatherZipLargestTotal = std::uint64_t{128} << 20;
// The entries the readers want; a shell may leave the others packed:
// produkt_klima_tag_*.txt, Metadaten_Geographie_*.txt and *.kml (case aside).
bool weatherEntryWanted(std::string_view name);
// Whether a picked file is a zip (its first bytes "PK\x03\x04"), to unpack.
bool isZip(std::string_view firstBytes);

enum class UnzipProblem {
    Damaged,  // no zip, or one that cannot be read
    TooManyEntries,  // more than weatherZipMostEntries
    TooLarge,  // an entry or all together over the bounds
    Encrypted,  // an entry with a password
};
// "Die Datei „…“ lässt sich nicht entpacken: …", naming the file.
std::string unzipProblemText(UnzipProblem problem, std::string_view fileName);

// Why a picked file could not be read at all (missing, a folder, a pipe or
// device, no permission), as "Wetterdaten laden" says it.
std::string weatherFileProblemText(ReadProblem problem, std::string_view fileName);

// What a picked file holds, every entry read before anything is kept: a
// DWD KL zip gives its one produkt_klima_tag file's station, named and placed
// by its Metadaten_Geographie file where one is there (the latest period's
// row); a plain produkt_klima_tag text gives the same without name and
// place. A KML (a KMZ's one entry, or a .kml) gives the station's forecast,
// read by readMosmix where this build has it; the page reads its KML through
// the browser and passes the forecast to weatherOfForecast instead.
// Refused in German, naming the file and the reader's reason: no entry the
// readers want, two produkt files, a reader's refusal, a KML where this build
// reads none.
std::variant<std::vector<StationWeather>, std::string> readWeatherFiles(std::span<const WeatherEntry> entries,
                                                                        std::string_view fileName);
// A forecast read elsewhere (the page's KML reader) as the season keeps it.
StationWeather weatherOfForecast(const MosmixForecast& forecast);

}  // namespace talvenor
