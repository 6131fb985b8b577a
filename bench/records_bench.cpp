// The desktop's store at a busy advisor's scale: 1,000 fields with 20,000
// samples. Listing the fields with their latest sample is what the fields'
// view does when it opens; saving one sample is "Probe speichern".
#include "fields/field_list.h"
#include "fields/field_view.h"
#include "records/sqlite_store.h"
#include "support/sample_examples.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <unistd.h>

namespace {

using namespace talvenor;

constexpr int fieldCount = 1000;
constexpr int sampleCount = 20000;

talvenor::RandomWords seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

// Samples as the program saves them, so that the store's reader takes them.
Sample sampleOf(const std::string& fieldId, int i)
{
    const CivilDate date = addDays({2026, 8, 1}, i % 60);
    return i % 2 ? testing::dryMatterSample(fieldId, date, 25 + (i % 80) / 10.0)
                 : testing::freshMassSample(fieldId, date, std::to_string(550 + i % 100) + ",0", 14);
}

const char* const varieties[] = {"LG 31.207", "P 8000", "Amarok", "KWS Stabil", "Südwind"};

// One database for all benchmarks, filled once.
struct Filled {
    std::string folder;
    std::string path;
    Records records{seeded(1)};
    std::vector<std::string> fieldIds;

    Filled()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvenor-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = folder + "/felder.sqlite";
        for (int f = 0; f < fieldCount; ++f)
            fieldIds.push_back(records.addField({.name = "Feld " + std::to_string(f), .variety = varieties[f % 5]}));
        for (int i = 0; i < sampleCount; ++i)
            records.saveSample(sampleOf(fieldIds[i % fieldCount], i));
        SqliteStore(path).putAll(records.allFields(), records.allSamples());
    }
    ~Filled() { std::filesystem::remove_all(folder); }
};

Filled& filled()
{
    static Filled instance;
    return instance;
}

void ListFieldsFromStore(benchmark::State& state)
{
    SqliteStore store(filled().path);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.fieldsWithLastSample());
}
BENCHMARK(ListFieldsFromStore)->Unit(benchmark::kMillisecond);

void ListFieldsInMemory(benchmark::State& state)
{
    const Records& records = filled().records;
    for (auto _ : state)
        benchmark::DoNotOptimize(records.fieldsWithLastSample());
}
BENCHMARK(ListFieldsInMemory)->Unit(benchmark::kMillisecond);

// The list as the fields' view shows it: each field's latest sample as text.
void FieldListRows(benchmark::State& state)
{
    const Records& records = filled().records;
    const RegionalSettings german = RegionalSettings::german();
    for (auto _ : state)
        benchmark::DoNotOptimize(fieldRows(records, german));
}
BENCHMARK(FieldListRows)->Unit(benchmark::kMillisecond);

// The searchable list worked out once, as when the records or the target
// change: every field's texts and forecast.
void FieldListMade(benchmark::State& state)
{
    const Records& records = filled().records;
    const RegionalSettings german = RegionalSettings::german();
    for (auto _ : state)
        benchmark::DoNotOptimize(FieldList(records, 32, german));
}
BENCHMARK(FieldListMade)->Unit(benchmark::kMillisecond);

// Each key typed into the search: the list filtered and ordered anew.
void FieldListSearched(benchmark::State& state)
{
    const FieldList list(filled().records, 32, RegionalSettings::german());
    const char* const searches[] = {"", "feld 500", "süd", "x"};
    const auto order = static_cast<FieldOrder>(state.range(1));
    const char* search = searches[state.range(0)];
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto found = list.rows(search, order);
        rows = found.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(std::string("\"") + search + "\", " + std::to_string(rows) + " rows");
}
BENCHMARK(FieldListSearched)
    ->ArgsProduct({{0, 1, 2, 3}, {static_cast<int>(FieldOrder::Name), static_cast<int>(FieldOrder::TargetDate)}})
    ->Unit(benchmark::kMicrosecond);

// One field's samples, forecast and chart: what choosing a field in the list shows.
void OneFieldsView(benchmark::State& state)
{
    const Records& records = filled().records;
    const RegionalSettings german = RegionalSettings::german();
    const std::string& id = filled().fieldIds[500];
    for (auto _ : state) {
        benchmark::DoNotOptimize(sampleRows(records, id, german));
        benchmark::DoNotOptimize(forecastLine(records, id, 32, german));
        benchmark::DoNotOptimize(chartSvg(drawChart(records, id, 32, 480, 240, german)));
    }
}
BENCHMARK(OneFieldsView)->Unit(benchmark::kMillisecond);

void LoadIntoRecords(benchmark::State& state)
{
    SqliteStore store(filled().path);
    for (auto _ : state) {
        Records records{seeded(2)};
        store.load(records);
        benchmark::DoNotOptimize(records.sampleCount());
    }
}
BENCHMARK(LoadIntoRecords)->Unit(benchmark::kMillisecond);

// One transaction, committed to disk (synchronous=FULL in WAL mode).
void SaveOneSample(benchmark::State& state)
{
    SqliteStore store(filled().path);
    auto random = seeded(3);
    int i = 0;
    for (auto _ : state) {
        Sample s = sampleOf(filled().fieldIds[i % fieldCount], i);
        s.id = uuidV4(random);
        ++i;
        store.putSample(s);
    }
}
BENCHMARK(SaveOneSample)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
