// "Felder" at a busy advisor's scale, 1,000 fields with 20,000 samples: the
// records read from their file at the first use and the fields' window
// built with its list, the first field's samples and its chart, then
// painted once; and the same after the file was read ahead. Runs on Qt's
// offscreen platform.
#include "app/field_book.h"
#include "app/fields_window.h"
#include "records/sqlite_store.h"
#include "support/sample_examples.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <random>
#include <unistd.h>

namespace {

using namespace talvenor;

constexpr int fieldCount = 1000;
constexpr int sampleCount = 20000;

RandomWords seeded(std::uint64_t seed)
{
    return [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

struct Filled {
    std::string folder;
    std::string path;

    Filled()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "talvenor-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        path = folder + "/felder.sqlite";
        Records records{seeded(1)};
        std::vector<std::string> ids;
        for (int f = 0; f < fieldCount; ++f)
            ids.push_back(records.addField({.name = "Feld " + std::to_string(f)}));
        for (int i = 0; i < sampleCount; ++i) {
            // As the program saves them, so that the store's reader takes them.
            const CivilDate date = addDays({2026, 8, 1}, i % 60);
            records.saveSample(
                i % 2 ? testing::dryMatterSample(ids[i % fieldCount], date, 25 + (i % 80) / 10.0)
                      : testing::freshMassSample(ids[i % fieldCount], date, std::to_string(550 + i % 100) + ",0", 14));
        }
        SqliteStore(path).putAll(records.allFields(), records.allSamples());
    }
    ~Filled() { std::filesystem::remove_all(folder); }
};

// The file, the window's services and its canvas, made once for both.
struct Stage {
    Filled filled;
    Services services;
    QImage canvas{900, 680, QImage::Format_ARGB32};

    Stage()
    {
        services.settings = RegionalSettings::german();
        services.today = [] { return CivilDate{2026, 9, 1}; };
    }

    void openAndPaint(FieldBook& book)
    {
        FieldsWindow window(book, services, [](const std::string&) {});
        window.render(&canvas);
        benchmark::DoNotOptimize(window.chosenField());
    }
};

Stage& stage()
{
    static Stage made;
    return made;
}

// A book lives as long as the program; its records freed at the end of an
// iteration are no part of opening the window, so that is left out.
void endUntimed(benchmark::State& state, std::optional<FieldBook>& book)
{
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
}

void OpenTheFieldsWindow(benchmark::State& state)
{
    std::optional<FieldBook> book;
    for (auto _ : state) {
        book.emplace(stage().filled.path, seeded(2), openSqliteStore);
        stage().openAndPaint(*book);
        endUntimed(state, book);
    }
}
BENCHMARK(OpenTheFieldsWindow)->Unit(benchmark::kMillisecond);

// The same once the window has read the file ahead on its other thread (a
// grower who weighs first): only the window is built and painted.
void OpenTheFieldsWindowAfterReadingAhead(benchmark::State& state)
{
    std::optional<FieldBook> book;
    for (auto _ : state) {
        state.PauseTiming();
        book.emplace(stage().filled.path, seeded(2), openSqliteStore);
        book->readAhead();
        book->records();  // waits for the reading and takes it over
        state.ResumeTiming();
        stage().openAndPaint(*book);
        endUntimed(state, book);
    }
}
BENCHMARK(OpenTheFieldsWindowAfterReadingAhead)->Unit(benchmark::kMillisecond);

// A key typed into the search of the open window: the list narrowed from
// what was worked out at opening, the rows shown again, the chosen field's
// samples and chart with them. From all fields to one in three keys and
// back, a key each.
void TypeIntoTheSearch(benchmark::State& state)
{
    FieldBook book(stage().filled.path, seeded(2), openSqliteStore);
    FieldsWindow window(book, stage().services, [](const std::string&) {});
    auto* search = window.findChild<QLineEdit*>("FL_Suche");
    const char* const keys[] = {"5", "50", "500", "50", "5", ""};
    std::size_t at = 0;
    for (auto _ : state) {
        search->setText(QString::fromLatin1(keys[at]));
        at = (at + 1) % std::size(keys);
        benchmark::DoNotOptimize(window.chosenField());
    }
}
BENCHMARK(TypeIntoTheSearch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
