#pragma once

#include "fields/field_chart.h"
#include "fields/field_outlook.h"
#include "fields/field_rows.h"
#include "numbers/civil_date.h"
#include "numbers/regional_settings.h"
#include "records/records.h"

#include <string>
#include <vector>

namespace talvenor {

// The lines about a field's details that are given ("Sorte: …", "Aussaat:
// …", a line of its own for each line of the notes): the report's and the
// field's view's.
std::vector<std::string> fieldDetailLines(const Field& field, const RegionalSettings& settings);

// A yield of the field's latest sample that has it, and how far it can be
// trusted, in the words of the panel's margin line.
struct ReportYield {
    std::string figure;  // "Frischmasse: 597,3 dt/ha (Probe vom 27.08.2026)"
    // "± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen", or the German reason
    // why there is none; "" where the panel gives no margin (grain, CCM).
    std::string margin;
    bool operator==(const ReportYield&) const = default;
};

// What a line of the chart's legend explains; the shell draws the mark as
// the chart draws it, beside the core's text.
enum class LegendMark { Band, Forecast, Samples };
struct LegendLine {
    LegendMark mark;
    std::string text;
    bool operator==(const LegendLine&) const = default;
};
// The mark in a small box (28 × 12) of the chart's own drawing, so that each
// shell draws it with the chart's colours and strokes.
ChartDrawing legendMarkDrawing(LegendMark mark);

// A field's page for the farmer: heading, lines about the field, its latest
// yields, the sample table, the target and the chart's legend (the chart
// comes from drawChart) and the forecast with its method and window.
struct FieldReport {
    std::string title;
    std::vector<std::string> about;
    // The latest fresh mass, dry mass, grain and CCM yield, each from the
    // latest sample that has it; none where no sample has any.
    std::vector<ReportYield> yields;
    // "Frischmasse des Feldes: 250,9 t auf 4,2 ha": the latest fresh-mass
    // yield over the field's area; "" without either.
    std::string total;
    std::vector<SampleRow> samples;
    std::string target;  // "Ziel: 32 % Trockenmasse (TM). …"
    std::vector<LegendLine> legend;  // the band, and the dashed line and dots where drawn
    // The outlook's: its forecast line, method, window ("" without) and notes.
    std::string forecast;
    std::string method;
    std::string window;
    std::vector<std::string> notes;
};
FieldReport fieldReport(const Records& records, const std::string& fieldId, double target, const CivilDate& today,
                        const std::string& advisor, const FieldOutlook& outlook, const RegionalSettings& settings);

}  // namespace talvenor
