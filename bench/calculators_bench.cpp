// Time of each pure calculation on a full 20-plant grid, and of each entry
// rule on a typical keystroke. Built with the project, run by hand:
//   build/bench/calculators_bench

#include "entry/entry_rules.h"
#include "estimators/dry_mass.h"
#include "estimators/fresh_mass.h"
#include "estimators/grain.h"
#include "estimators/harvest_date.h"
#include "estimators/reference_plant.h"
#include "export/export_lines.h"

#include <benchmark/benchmark.h>

#include <map>

using namespace talvenor;

namespace {

// Builds fixed inputs once per benchmark and times one pass of calls per loop round with Google
// Benchmark. The grids come from fullGrid, whose column count has to match the input type it
// fills. Any setup stands before the state loop and so stays out of the measured time, while
// DoNotOptimize keeps the compiler from dropping a result that nothing reads. The BENCHMARK lines
// register the functions during static initialisation, and the main at the end runs them.
template <std::size_t Columns>
GridTexts<Columns> fullGrid()
{
    GridTexts<Columns> grid;
    // Column 0 rises by 7 per plant, from 560 to 693 over 20 plants, column 5 runs from 190 to
    // 209, and the others hold 20 + c, such as 21 in column 1.
    for (std::size_t p = 0; p < grid.size(); ++p)
        for (std::size_t c = 0; c < Columns; ++c)
            grid[p][c] = std::to_string(c == 0 ? 560 + 7 * p : c == 5 ? 190 + p : 20 + c);
    return grid;
}

const RegionalSettings german = RegionalSettings::german();

void harvestDate(benchmark::State& state)
{
    const HarvestDateInput input{"700", "350", "200"};
    for (auto _ : state)
        benchmark::DoNotOptimize(estimateHarvestDate(input, {2026, 12, 14}, german));
}
BENCHMARK(harvestDate);

void freshMass(benchmark::State& state)
{
    const FreshMassInput input{fullGrid<5>(), "0,75"};
    for (auto _ : state)
        benchmark::DoNotOptimize(estimateFreshMass(input, german));
}
BENCHMARK(freshMass);

void referencePlant(benchmark::State& state)
{
    const ReferencePlantInput input{fullGrid<6>()};
    for (auto _ : state)
        benchmark::DoNotOptimize(selectReferencePlant(input));
}
BENCHMARK(referencePlant);

void dryMass(benchmark::State& state)
{
    const DryMassInput input{fullGrid<6>(), "900", "410", "200", "0,75"};
    for (auto _ : state)
        benchmark::DoNotOptimize(estimateDryMass(input, german));
}
BENCHMARK(dryMass);

void grain(benchmark::State& state)
{
    const GrainInput input{fullGrid<3>(), "0,75"};
    for (auto _ : state)
        benchmark::DoNotOptimize(estimateGrain(input, german));
}
BENCHMARK(grain);

void exportLines(benchmark::State& state)
{
    const auto grid = fullGrid<6>();
    // Names starting with E3_ all get the text of the first cell, "560". The lambda holds grid by
    // reference, so grid has to outlive the loop.
    const TextLookup lookup = [&](const std::string& name) -> std::string {
        return name.starts_with("E3_") ? grid[0][0] : "0";
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(
            joinExportLines(buildExportLines(Panel::Trockenmasse, lookup, {14, 3, 597.3}, german)));
}
BENCHMARK(exportLines);

void integerRuleKeystroke(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(integerEntryRule("6205"));
}
BENCHMARK(integerRuleKeystroke);

void decimalRuleKeystroke(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(decimalEntryRule("0,755"));
}
BENCHMARK(decimalRuleKeystroke);

}  // namespace

BENCHMARK_MAIN();
