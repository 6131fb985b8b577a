#pragma once

#include "numbers/regional_settings.h"
#include "plan/harvest_plan.h"

#include <optional>
#include <span>
#include <string>
#include <variant>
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
    // The window came from the weather's temperature sums
    // (OutlookMethod::Weather): the plan then names the weather's source and
    // licence.
    bool weather = false;
    // Without a window, why: the outlook's forecast line, which then gives
    // the German reason ("Keine Vorhersage: …"); "" where it says none.
    std::string noWindowWhy = {};
    // The first day it may be chopped: today, where the plan is made during
    // the harvest (PlanField::notBefore).
    std::optional<std::int64_t> notBefore = {};
};

// A field's share of a plan's day, as numbers for the CSV.
struct PlanDayShare {
    std::string name = {};
    std::int64_t areaHundredths = 0;  // ha × 100
};

// One row of the plan's day table: "Di 15.09.2026", the fields chopped that
// day ("Nord 10 ha", "Süd 2,5 ha"), its hectares and tonnes of fresh mass.
struct PlanDayRow {
    std::string day = {};
    std::vector<std::string> fields = {};
    std::string area = {};
    std::string tonnes = {};  // "–" where no field chopped that day has a yield; "0" idle
    bool idle = false;  // "Häcksler steht"
    bool late = false;  // a field chopped that day after it passed 35 %
    // "Häcksler steht" on an idle day, "nach 35 % TM" on a late one, else "".
    std::string mark = {};
    // The same as numbers, so that the CSV never reads a text back: the day
    // (daysFromCivil), the shares in the order chopped, the hectares in
    // hundredths and the tonnes in tenths (of the fields with a yield; none
    // where no field that day has one).
    std::int64_t date = 0;
    std::vector<PlanDayShare> shares = {};
    std::int64_t areaHundredths = 0;
    std::optional<std::int64_t> tonnesTenths = {};
};

// One row of the plan's field table, in the order chopped.
struct PlanFieldRow {
    std::string name = {};
    std::string area = {};
    std::string window = {};  // "14.09.–21.09.2026"
    std::string chopped = {};  // "15.09.–16.09.2026"
    std::string tonnes = {};  // "–" without a yield
    bool late = false;
    std::string mark = {};  // "nach 35 % TM" where late, else ""
    // The same as numbers (see PlanDayRow).
    std::int64_t areaHundredths = 0;
    std::int64_t targetDay = 0;
    std::int64_t upperDay = 0;
    std::int64_t firstDay = 0;
    std::int64_t lastDay = 0;
    std::optional<std::int64_t> tonnesTenths = {};
};

// The harvest plan as both shells show, export and print it.
struct PlanView {
    // The capacity box's text refused, or the plan's own refusal, in German;
    // then only the title is set, and leftOut where no field could be
    // planned (so that the user sees why).
    std::optional<std::string> refusal = {};
    std::string title = {};  // "Ernteplan"
    std::string capacity = {};  // "Häcksler: 10 ha am Tag"
    std::vector<PlanDayRow> days = {};
    std::vector<PlanFieldRow> fields = {};
    // "3 Felder, 42,5 ha, 1.130 t Frischmasse, 16.09.–20.09.2026; 1 Tag
    // ohne Häckseln; 1 Feld nach 35 % TM."
    std::string summary = {};
    // Fields not planned and why: "„Ost“: keine Fläche angegeben."
    std::vector<std::string> leftOut = {};
    // The marks and the tonnes explained, the fields planned without tonnes,
    // and the weather's licence where a window came from it.
    std::vector<std::string> legend = {};
};

// The capacity as typed ("10", "12,5"; the decimal comma always, the point
// too where the regional settings write one), in ha a day, within the plan's
// bounds and to hundredths of a hectare; defaultChopperCapacity for an empty
// box. A refusal in German otherwise.
std::variant<double, std::string> chopperCapacity(const std::string& text, const RegionalSettings& settings);

// The plan of the candidates with a window and an area (the rest in
// leftOut) at the capacity typed. Dates and numbers as the regional
// settings write them, with thousands grouped.
PlanView planView(std::span<const PlanCandidate> candidates, const std::string& capacityText,
                  const RegionalSettings& settings);

// The plan for the contractor as a CSV file in Windows-1252, ';'-separated,
// CRLF, numbers with the decimal comma and no thousands separator, dates as
// dd.mm.yyyy, so that a spreadsheet reads them as numbers and dates
// whatever the settings the plan was shown with: the day table, a blank
// line, the field table. A name that a spreadsheet would take for a formula
// gets an apostrophe before it.
std::string planCsv(const PlanView& view);
// "Ernteplan.csv"
std::string planCsvName();

}  // namespace talvenor
