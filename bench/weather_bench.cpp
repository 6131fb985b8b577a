// The weather at an advisor's scale: a station's ten-year DWD file read from
// its bytes, the forecast of one field over it, and the harvest plan of
// 1,000 fields.
#include "numbers/civil_date.h"
#include "plan/harvest_plan.h"
#include "weather/dwd_daily.h"
#include "weather/weather_forecast.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace {

using namespace talvenor;

// Ten years of one station in DWD's own shape, a season's curve of
// temperatures with a fixed seed's noise.
std::string tenYears()
{
    std::string out = "STATIONS_ID;MESS_DATUM;QN_3;  FX;  FM;QN_4; RSK;RSKF; SDK;SHK_TAG;  NM; VPM;  PM; TMK; UPM; "
                      "TXK; TNK; TGK;eor\r\n";
    std::mt19937 engine(7);
    std::normal_distribution<double> noise(0, 2.5);
    const std::int64_t first = daysFromCivil({2016, 1, 1});
    const std::int64_t last = daysFromCivil({2026, 8, 31});
    for (std::int64_t d = first; d <= last; ++d) {
        const CivilDate c = civilFromDays(d);
        const double season = 9 - 9 * std::cos(2 * 3.14159265358979 * static_cast<double>(d - first - 15) / 365.25);
        const double mean = season + noise(engine);
        char line[256];
        std::snprintf(line, sizeof line,
                      "       1766;%04lld%02u%02u;   10;   6.1;   2.3;    3;   0.4;   6;   3.817;   0;   6.0;  "
                      "10.8; 1001.25;%6.1f;  84.08;%6.1f;%6.1f;  -1.6;eor\r\n",
                      static_cast<long long>(c.year), c.month, c.day, mean, mean + 5, mean - 5);
        out += line;
    }
    return out;
}

const std::string& file()
{
    static const std::string bytes = tenYears();
    return bytes;
}

void readTenYears(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(readDwdDaily(file()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file().size()));
}
BENCHMARK(readTenYears)->Unit(benchmark::kMillisecond);

void forecastOneField(benchmark::State& state)
{
    const auto obs = std::get<DailyObservations>(readDwdDaily(file()));
    const SeasonSample samples[] = {{{2026, 8, 10}, 24}, {{2026, 8, 17}, 26.5}, {{2026, 8, 24}, 28.1}};
    for (auto _ : state)
        benchmark::DoNotOptimize(weatherForecast({obs.days, {}, 2026, std::nullopt, samples, 240, 32}));
}
BENCHMARK(forecastOneField)->Unit(benchmark::kMillisecond);

void planThousandFields(benchmark::State& state)
{
    std::mt19937 engine(11);
    std::vector<PlanField> fields;
    const std::int64_t start = daysFromCivil({2026, 9, 1});
    for (int i = 0; i < 1000; ++i) {
        const auto target = start + static_cast<std::int64_t>(engine() % 40);
        fields.push_back({2.0 + engine() % 300 / 10.0, target, target + 6, 450});
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(planHarvest(fields, 30));
}
BENCHMARK(planThousandFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
