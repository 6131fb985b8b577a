// Any bytes given to the MOSMIX reader: it never crashes, never reads a DTD,
// and answers with one station's local days in order, each with both
// extremes and a mean between them or with none, within the plausible range,
// and a position on the globe or none; or with a German reason in UTF-8.

#include "fuzz_checks.h"
#include "text/utf8.h"
#include "weather/mosmix.h"

#include <string_view>

using namespace talvenor;
using talvenor::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // The cap itself is a test's; the fuzzer's inputs stay small.
    if (size > (1u << 20))
        return 0;
    const auto read = readMosmix(std::string_view(reinterpret_cast<const char*>(data), size));
    if (const auto* refusal = std::get_if<std::string>(&read)) {
        check(!refusal->empty() && validUtf8(*refusal), "a refusal is German text in UTF-8");
        return 0;
    }
    const auto& forecast = std::get<MosmixForecast>(read);
    check(!forecast.station.empty(), "an accepted forecast names its station");
    check(!forecast.days.empty(), "an accepted forecast has a day");
    check(forecast.days.size() <= mosmixMostSteps, "no more days than steps");
    check(forecast.latitude.has_value() == forecast.longitude.has_value(), "a position has both or none");
    if (forecast.latitude)
        check(*forecast.latitude >= -90 && *forecast.latitude <= 90 && *forecast.longitude >= -180 &&
                  *forecast.longitude <= 180,
              "a position on the globe");
    for (std::size_t i = 0; i < forecast.days.size(); ++i) {
        const auto& d = forecast.days[i];
        check(i == 0 || d.day > forecast.days[i - 1].day, "days in order, each once");
        check(d.min.has_value() == d.max.has_value() && d.min.has_value() == d.mean.has_value(),
              "a day has all three values or none");
        if (d.min) {
            check(*d.min >= -80 && *d.max <= 60, "values within -80..60 °C");
            check(*d.min <= *d.mean && *d.mean <= *d.max, "the mean between the extremes");
        }
    }
    return 0;
}
