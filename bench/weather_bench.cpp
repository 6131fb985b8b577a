// The weather at an advisor's scale: a station's ten-year DWD file read from
// its bytes, and its description of where it stood, the forecast of one field over it, and the whole season's
// question: 1,000 fields with 20 samples each over ten years of 20 stations,
// every field's forecast and then the plan of all.
#include "numbers/civil_date.h"
#include "plan/harvest_plan.h"
#include "weather/dwd_daily.h"
#include "weather/dwd_station.h"
#include "weather/weather_forecast.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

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

// The station's description beside it: a station that moved `periods` times
// since 1890, one line per place. A dozen is a long history; the file's cap
// holds about 11,000.
std::string stationPeriods(std::int64_t periods)
{
    std::string out = "Stations_id;Stationshoehe;Geogr.Breite;Geogr.Laenge;von_datum;bis_datum;Stationsname\r\n";
    const std::int64_t first = daysFromCivil({1890, 1, 1});
    for (std::int64_t p = 0; p < periods; ++p) {
        const CivilDate from = civilFromDays(first + p * 3);
        const CivilDate until = civilFromDays(first + p * 3 + 2);
        char line[256];
        std::snprintf(line, sizeof line,
                      "        1766;%8.2f;%9.4f;%9.4f;%04lld%02u%02u;%04lld%02u%02u;M\xfcnster/Osnabr\xfc"
                      "ck\r\n",
                      47.8 + static_cast<double>(p % 7) / 10, 52.1344 - static_cast<double>(p % 5) / 1000,
                      7.6969 + static_cast<double>(p % 3) / 1000, static_cast<long long>(from.year), from.month,
                      from.day, static_cast<long long>(until.year), until.month, until.day);
        out += line;
    }
    return out;
}

void readStationPlace(benchmark::State& state)
{
    const std::string bytes = stationPeriods(state.range(0));
    // A refusal would time the wrong path.
    const auto once = readDwdGeography(bytes);
    if (const auto* refusal = std::get_if<std::string>(&once))
        state.SkipWithError(refusal->c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(readDwdGeography(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(readStationPlace)->Arg(12)->Arg(11000)->Unit(benchmark::kMicrosecond);

void forecastOneField(benchmark::State& state)
{
    const auto obs = std::get<DailyObservations>(readDwdDaily(file()));
    const SeasonSample samples[] = {{{2026, 8, 10}, 24}, {{2026, 8, 17}, 26.5}, {{2026, 8, 24}, 28.1}};
    for (auto _ : state)
        benchmark::DoNotOptimize(weatherForecast({obs.days, {}, 2026, std::nullopt, samples, 240, 32}));
}
BENCHMARK(forecastOneField)->Unit(benchmark::kMillisecond);

// A record of 245 years, prepared once: a field's forecast costs its own
// season and the earlier years' days after its forecast, not the record's
// length.
void forecastOneFieldOverCenturies(benchmark::State& state)
{
    std::vector<DailyTemperatures> days;
    for (std::int64_t d = daysFromCivil({1782, 1, 1}); d <= daysFromCivil({2026, 8, 31}); ++d) {
        const double t = 9 - 9 * std::cos(2 * 3.14159265358979 * static_cast<double>(d - 15) / 365.25);
        days.push_back({d, t - 5, t + 5, t});
    }
    const auto station = std::get<PreparedWeather>(prepareWeather(days, 2026));
    const SeasonSample samples[] = {{{2026, 8, 10}, 24}, {{2026, 8, 17}, 26.5}, {{2026, 8, 24}, 28.1}};
    for (auto _ : state)
        benchmark::DoNotOptimize(weatherForecast(station, {{}, std::nullopt, samples, 240, 32}));
}
BENCHMARK(forecastOneFieldOverCenturies)->Unit(benchmark::kMillisecond);

// Ten years of daily weather through the end of August of the season, a
// station's own fixed seed for its noise.
std::vector<DailyTemperatures> stationDays(unsigned seed)
{
    std::mt19937 engine(seed);
    std::normal_distribution<double> noise(0, 2.5);
    std::vector<DailyTemperatures> out;
    const std::int64_t first = daysFromCivil({2016, 9, 1});
    const std::int64_t last = daysFromCivil({2026, 8, 31});
    for (std::int64_t d = first; d <= last; ++d) {
        const double season = 9 - 9 * std::cos(2 * 3.14159265358979 * static_cast<double>(d - first - 259) / 365.25);
        const double mean = season + noise(engine);
        out.push_back({d, mean - 5, mean + 5, mean});
    }
    return out;
}

struct Scenario {
    std::vector<std::vector<DailyTemperatures>> stations;
    std::vector<std::vector<SeasonSample>> samples;  // per field
    std::vector<double> areas;
};

const Scenario& scenario()
{
    static const Scenario s = [] {
        Scenario out;
        for (unsigned i = 0; i < 20; ++i)
            out.stations.push_back(stationDays(100 + i));
        std::mt19937 engine(11);
        std::normal_distribution<double> noise(0, 0.6);
        for (int f = 0; f < 1000; ++f) {
            // 20 samples every other day from mid July, each field on its own
            // line: 20-24 % at the first, about 0.45 points a day.
            const double from = 20 + static_cast<double>(engine() % 40) / 10;
            std::vector<SeasonSample> own;
            for (int k = 0; k < 20; ++k)
                own.push_back(
                    {civilFromDays(daysFromCivil({2026, 7, 15}) + 2 * k), from + 0.45 * 2 * k + noise(engine)});
            out.samples.push_back(std::move(own));
            out.areas.push_back(2.0 + engine() % 300 / 10.0);
        }
        return out;
    }();
    return s;
}

void forecastAndPlanThousandFields(benchmark::State& state)
{
    const Scenario& s = scenario();
    std::size_t refused = 0;
    for (auto _ : state) {
        // Each station once, then each field over its own.
        std::vector<PreparedWeather> stations;
        for (const auto& days : s.stations)
            stations.push_back(std::get<PreparedWeather>(prepareWeather(days, 2026)));
        std::vector<PlanField> fields;
        fields.reserve(s.samples.size());
        for (std::size_t f = 0; f < s.samples.size(); ++f) {
            const auto r = weatherForecast(stations[f % stations.size()], {{}, std::nullopt, s.samples[f], 240, 32});
            if (const auto* w = std::get_if<WeatherForecast>(&r))
                fields.push_back({s.areas[f], w->target.day, w->upper.day, 450});
            else
                ++refused;
        }
        benchmark::DoNotOptimize(planHarvest(fields, 30));
    }
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(forecastAndPlanThousandFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
