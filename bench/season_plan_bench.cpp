// The season's harvest plan as the shells ask for it: 1,000 fields with
// 20 dried samples each (20,000) and a fresh-mass yield, on 20 stations with
// ten years of daily weather each, every field placed near one of them.
// Season::plan chooses each field's station, forecasts it from the
// temperature sums and plans the lot for one chopper. A benchmark, not a
// test: the machine's load moves the figure.
#include "fields/season.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

using namespace talvenor;

namespace {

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

Season& season()
{
    static Season s = [] {
        std::mt19937_64 ids(5);
        Season out{[&ids] { return ids(); }};
        Records records{[&ids] { return ids(); }};
        std::vector<StationWeather> stations;
        for (unsigned i = 0; i < 20; ++i) {
            StationWeather w;
            w.station = std::to_string(1000 + i);
            w.latitude = 48 + 0.4 * i;
            w.longitude = 7 + 0.3 * i;
            w.days = stationDays(100 + i);
            stations.push_back(std::move(w));
        }
        std::mt19937 engine(11);
        for (int f = 0; f < 1000; ++f) {
            Field field;
            field.name = "Feld " + std::to_string(f + 1);
            field.areaHectares = 2 + static_cast<double>(engine() % 200) / 10;
            field.latitude = 48 + 0.4 * (f % 20) + 0.05;
            field.longitude = 7 + 0.3 * (f % 20) - 0.05;
            const std::string id = records.addField(field);
            const double from = 20 + static_cast<double>(engine() % 40) / 10;
            for (int k = 0; k < 20; ++k) {
                Sample s;
                s.fieldId = id;
                s.date = addDays({2026, 7, 15}, 2 * k);
                s.panel = Panel::Erntetermin;
                s.figures.dryMatter = from + 0.9 * k;
                records.saveSample(s);
            }
            Sample y;
            y.fieldId = id;
            y.date = {2026, 8, 20};
            y.figures.freshYield = 450 + static_cast<double>(engine() % 200);
            records.saveSample(y);
        }
        out.loadRead(std::move(records), {});
        out.loadWeather(std::move(stations), RegionalSettings::german());
        return out;
    }();
    return s;
}

void planThousandFields(benchmark::State& state)
{
    Season& s = season();
    const RegionalSettings german = RegionalSettings::german();
    const PlanView once = s.plan({}, "", 32, german, CivilDate{2026, 8, 31});
    if (once.refusal || once.fields.size() < 900)
        state.SkipWithError(once.refusal ? once.refusal->c_str() : "too few fields planned");
    for (auto _ : state)
        benchmark::DoNotOptimize(s.plan({}, "", 32, german, CivilDate{2026, 8, 31}));
}
BENCHMARK(planThousandFields)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
