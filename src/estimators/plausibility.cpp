/*
 * Compares the entries of a calculation with what is usual and words a hint for each outlier.
 * checkedBy tells which grid and spacing field belong to the calculation. Each column is judged
 * against its own median, the flags are put in plant order, and a hint about the row spacing comes
 * last. Texts that fail to convert are passed over, so a conversion failure does not reach the
 * caller.
 */
#include "estimators/plausibility.h"

#include "form/weighing.h"
#include "numbers/conversions.h"
#include "numbers/failure.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace talvenor {

namespace {

// Fewer weights than this tell nothing about what a plant usually weighs.
constexpr std::size_t fewestToJudge = 5;

struct Checked {
    Panel panel;
    int grid;
    const char* spacing;  // "" for none
};

// The harvest date, the clear buttons and None have no grid to judge and give nullopt, which ends
// the check with no hints.
std::optional<Checked> checkedBy(Calculation calculation)
{
    switch (calculation) {
    case Calculation::FreshMass:
        return Checked{Panel::Frischmasse, 2, "E2_Reihenabstand"};
    case Calculation::ReferencePlant:
        return Checked{Panel::Trockenmasse, 3, ""};
    case Calculation::DryMass:
        return Checked{Panel::Trockenmasse, 3, "E3_Reihenabstand"};
    case Calculation::Grain:
        return Checked{Panel::Kornertrag, 4, "E4_Reihenabstand"};
    default:
        return std::nullopt;
    }
}

// Empty and "0" mean not weighed, as in countPlants, and must not pull the median down. The 64-bit
// result leaves room for the multiples that a 32-bit weight is compared by.
std::optional<std::int64_t> weight(const std::string& text)
{
    if (text.empty() || text == "0")
        return std::nullopt;
    try {
        return toInteger(text);
    } catch (const Failure&) {
        return std::nullopt;
    }
}

struct Flag {
    int plant;
    // Index into weighingColumns, not the column number used in field names.
    std::size_t columnIndex;
    std::string text;
};

}  // namespace

std::vector<std::string> implausibleEntries(Calculation calculation, const TextLookup& text,
                                            const RegionalSettings& settings)
{
    const std::optional<Checked> checked = checkedBy(calculation);
    if (!checked)
        return {};
    const auto& columns = weighingColumns(checked->panel);
    std::vector<Flag> flags;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        std::vector<std::pair<int, std::int64_t>> weights;
        for (int plant = 1; plant <= plantCount; ++plant)
            if (const auto w = weight(text(gridFieldName(checked->grid, plant, columns[i].column))))
                weights.emplace_back(plant, *w);
        if (weights.size() < fewestToJudge)
            continue;
        std::vector<std::int64_t> sorted;
        for (const auto& [plant, w] : weights)
            sorted.push_back(w);
        std::sort(sorted.begin(), sorted.end());
        // Twice the median, to stay in whole numbers for an even count.
        const std::size_t k = sorted.size() / 2;
        // Weights 100, 110, 120, 130, 400 give 2 * 120 = 240; with a sixth weight of 140 the two
        // middle ones give 120 + 130 = 250.
        const std::int64_t twiceMedian = sorted.size() % 2 ? 2 * sorted[k] : sorted[k - 1] + sorted[k];
        // Both sides are doubled to match twiceMedian. At 240 (median 120) a weight of 400 is
        // flagged, as 800 > 720, but 360 is not; 39 is flagged, as 234 < 240, but 40 is not.
        for (const auto& [plant, w] : weights)
            if (2 * w > 3 * twiceMedian || 6 * w < twiceMedian)
                flags.push_back({plant, i, text(gridFieldName(checked->grid, plant, columns[i].column))});
    }
    // The flags were gathered column by column. A stable sort by plant keeps the columns of one
    // plant in their order.
    std::stable_sort(flags.begin(), flags.end(), [](const Flag& a, const Flag& b) { return a.plant < b.plant; });

    std::vector<std::string> notices;
    for (const Flag& f : flags) {
        std::string where = std::to_string(f.plant) + ". Pflanze";
        if (f.columnIndex > 0)
            where += std::string(", ") + columns[f.columnIndex].caption;
        // The literal is split after \xBC because the "fe" of "fen" are hex digits and would be
        // read as part of the escape.
        notices.push_back(where + ": " + f.text +
                          " g \xE2\x80\x93 bitte pr\xC3\xBC"
                          "fen");
    }
    if (*checked->spacing) {
        const std::string spacing = text(checked->spacing);
        try {
            const double metres = toDouble(toDecimal(spacing, settings));
            // Catches a spacing typed in centimetres, such as 75 for 0,75.
            if (metres < 0.3 || metres > 1.5)
                notices.push_back("Reihenabstand: " + spacing +
                                  " m \xE2\x80\x93 bitte pr\xC3\xBC"
                                  "fen");
        } catch (const Failure&) {}
    }
    return notices;
}

}  // namespace talvenor
