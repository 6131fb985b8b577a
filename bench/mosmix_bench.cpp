// A station's whole MOSMIX_L forecast read on the desktop: 247 hourly steps
// and DWD's 115 or so elements, each a value per step, of which the reader
// keeps three; the page's parser feeds the same reader (web/site/mosmix_kml.js).
#include "weather/mosmix.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace talvenor;

std::string station()
{
    std::string out = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
                      "<kml:kml xmlns:dwd=\"https://opendata.dwd.de/weather/lib/pointforecast_dwd_extension_V1_0.xsd\" "
                      "xmlns:kml=\"http://www.opengis.net/kml/2.2\">\n<kml:Document>\n<kml:ExtendedData>\n"
                      "<dwd:ProductDefinition>\n<dwd:ForecastTimeSteps>\n";
    constexpr int steps = 247;
    for (int i = 0; i < steps; ++i) {
        char step[64];
        std::snprintf(step, sizeof step, "<dwd:TimeStep>2026-09-%02dT%02d:00:00.000Z</dwd:TimeStep>\n", 14 + i / 24,
                      i % 24);
        out += step;
    }
    out += "</dwd:ForecastTimeSteps>\n</dwd:ProductDefinition>\n</kml:ExtendedData>\n<kml:Placemark>\n"
           "<kml:name>10637</kml:name>\n<kml:ExtendedData>\n";
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> kelvin(278, 298);
    for (int e = 0; e < 115; ++e) {
        const char* read[] = {"TTT", "TX", "TN"};
        const std::string name = e < 3 ? read[e] : "E" + std::to_string(e);
        out += "<dwd:Forecast dwd:elementName=\"" + name + "\"><dwd:value>";
        for (int i = 0; i < steps; ++i) {
            char value[32];
            std::snprintf(value, sizeof value, "     %.2f", kelvin(engine));
            out += value;
        }
        out += "</dwd:value></dwd:Forecast>\n";
    }
    out += "</kml:ExtendedData>\n<kml:Point><kml:coordinates>8.6,50.05,112.0</kml:coordinates></kml:Point>\n"
           "</kml:Placemark>\n</kml:Document>\n</kml:kml>\n";
    return out;
}

void stationForecast(benchmark::State& state)
{
    const std::string kml = station();
    if (!std::holds_alternative<MosmixForecast>(readMosmix(kml)))
        state.SkipWithError("the station's file is refused");
    for (auto _ : state)
        benchmark::DoNotOptimize(readMosmix(kml));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kml.size()));
}
BENCHMARK(stationForecast)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
