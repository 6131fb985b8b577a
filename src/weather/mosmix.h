#pragma once

#include "weather/mosmix_reader.h"

#include <string>
#include <string_view>
#include <variant>

namespace talvenor {

// Reads the KML of one MOSMIX_L station forecast (the text inside DWD's KMZ;
// the unzipping is the caller's), parsed by expat and read by MosmixReader,
// whose comment says what is read and what refused. Expat is told to read
// no DTD, so that a DOCTYPE costs nothing before it is refused. Never
// throws. Where the build has expat (TALVENOR_MOSMIX_EXPAT): the page
// drives MosmixReader with the browser's parser instead
// (web/site/mosmix_kml.js).
std::variant<MosmixForecast, std::string> readMosmix(std::string_view bytes);

}  // namespace talvenor
