// Any bytes as a stored or archived station's weather: the reader never
// crashes and answers with days in order within the plausible range, or a
// German reason in UTF-8; what it accepts reads back unchanged once written
// again, and joining and merging it with itself change nothing. The same
// bytes as a picked file go through the files' reader too.

#include "fuzz_checks.h"
#include "text/utf8.h"
#include "weather/station_weather.h"

#include <cmath>
#include <string>

using namespace talvenor;
using talvenor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const auto read = readWeatherRecord(bytes);
    if (const auto* why = std::get_if<std::string>(&read)) {
        check(!why->empty() && validUtf8(*why), "a refusal is German text");
    } else {
        const auto& w = std::get<StationWeather>(read);
        check(w.days.size() <= mostWeatherDays, "bounded days");
        for (std::size_t i = 0; i < w.days.size(); ++i) {
            const auto& d = w.days[i];
            check(i == 0 || w.days[i - 1].day < d.day, "days in order");
            for (const auto& x : {d.min, d.max, d.mean})
                check(!x || (std::isfinite(*x) && *x >= -80 && *x <= 60), "plausible values");
            check(!(d.min && d.max) || *d.min <= *d.max, "minimum not above maximum");
        }
        const auto again = readWeatherRecord(writeWeatherRecord(w));
        check(std::holds_alternative<StationWeather>(again) && std::get<StationWeather>(again) == w,
              "written back, read the same");
        check(mergedWeather(w, w) == w, "merged with itself, unchanged");
        check(joinedWeather(w, w) == w, "joined with itself, unchanged");
    }
    const WeatherEntry entry{"gewählt.txt", bytes};
    const auto files = readWeatherFiles({&entry, 1}, "gewählt.txt");
    if (const auto* why = std::get_if<std::string>(&files)) {
        check(!why->empty() && validUtf8(*why), "a refusal is German text");
    } else {
        // What a file gives, the store and the archive read back.
        for (const StationWeather& w : std::get<std::vector<StationWeather>>(files)) {
            const auto back = readWeatherRecord(writeWeatherRecord(w));
            check(std::holds_alternative<StationWeather>(back) && std::get<StationWeather>(back) == w,
                  "a file's station read back from its record");
        }
    }
    return 0;
}
