#pragma once

// "Wetterdaten laden" on the desktop: the picked file as the core's weather
// readers take it (readWeatherFiles), a zip unpacked with libzip. What to
// keep and what to say is the core's; this only unpacks within its bounds.

#include "weather/station_weather.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvenor {

// The entries of a zip (DWD's KL zip, a MOSMIX KMZ) that weatherEntryWanted
// names, the others left packed. Each entry and all of them together are
// held to the core's bounds on the bytes really inflated, not only on the
// sizes the zip declares; an entry with a password is not opened. The
// count of entries and the directory's size its end records claim are
// held to the bounds before libzip reads the directory. A refusal is
// unzipProblemText's, naming fileName.
std::variant<std::vector<WeatherEntry>, std::string> unzipWeather(std::string_view zip, std::string_view fileName);

// The file at path (its name as fileName): unpacked where it is a zip
// (isZip), else itself as the one entry. Read without blocking on a FIFO
// or a device, and no further than the bounds: a file past them is
// refused (a zip) or cut where the core's reader refuses it (a text). A
// file that cannot be read (missing, a folder, a FIFO, no permission) is
// refused as such, naming it.
std::variant<std::vector<WeatherEntry>, std::string> weatherFileEntries(const std::string& path,
                                                                        const std::string& fileName);

}  // namespace talvenor
