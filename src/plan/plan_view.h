#pragma once

#include "numbers/regional_settings.h"
#include "plan/harvest_plan.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace talvenor {

// A field as the plan's view takes it from the season: its window where its
// forecast gives one, its area and latest fresh-mass yield where given.
struct PlanCandidate {
    std::string name = {};
    std::optional<double> area = {};  // ha
    std::optional<std::int64_t> targetDay = {};
    std::optional<std::int64_t> upperDay = {};
    std::optional<double> yield = {};  // fresh mass, dt/ha
    std::string method = {};  // the outlook's methodText
};

// One row of the plan's day table: "Di 15.09.2026", the fields chopped that
// day ("Nord 10 ha", "Süd 2,5 ha"), its hectares and tonnes of fresh mass.
struct PlanDayRow {
    std::string day = {};
    std::vector<std::string> fields = {};
    std::string area = {};
    std::string tonnes = {};
    bool idle = false;  // "Häcksler steht"
    bool late = false;  // a field chopped that day after it passed 35 %
};

// One row of the plan's field table, in the order chopped.
struct PlanFieldRow {
    std::string name = {};
    std::string area = {};
    std::string window = {};  // "14.09.–21.09.2026"
    std::string chopped = {};  // "15.09.–16.09.2026"
    std::string tonnes = {};  // "" without a yield
    bool late = false;
};

// The harvest plan as both shells show, export and print it.
struct PlanView {
    // The capacity box's text refused, or the plan's own refusal, in German;
    // nothing else is set then.
    std::optional<std::string> refusal = {};
    std::string title = {};  // "Ernteplan"
    std::string capacity = {};  // "Häcksler: 10 ha am Tag"
    std::vector<PlanDayRow> days = {};
    std::vector<PlanFieldRow> fields = {};
    // "3 Felder, 42,5 ha, 1.130 t Frischmasse, 16.09.–20.09.2026; 1 Tag
    // ohne Häckseln; 1 Feld nach 35 % TS."
    std::string summary = {};
    // Fields not planned and why: "„Ost“: keine Fläche angegeben."
    std::vector<std::string> leftOut = {};
    // The marks and the tonnes explained, and the weather's licence where a
    // window came from it.
    std::vector<std::string> legend = {};
};

// The capacity as typed ("10", "12,5"), within the plan's bounds; the default
// for an empty box. A refusal in German otherwise.
std::variant<double, std::string> chopperCapacity(const std::string& text, const RegionalSettings& settings);

// The plan of the candidates with a window and an area (the rest in
// leftOut) at the capacity typed.
PlanView planView(std::span<const PlanCandidate> candidates, const std::string& capacityText,
                  const RegionalSettings& settings);

// The plan for the contractor as a CSV file in Windows-1252, ';'-separated,
// numbers with the decimal comma and no thousands separator so that a
// spreadsheet reads them as numbers: the day table, then the field table.
std::string planCsv(const PlanView& view);
// "Ernteplan.csv"
std::string planCsvName();

}  // namespace talvenor
