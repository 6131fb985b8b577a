#pragma once

#include "numbers/regional_settings.h"
#include "records/archive.h"
#include "records/records.h"

#include <optional>
#include <string>
#include <vector>

namespace talvenor {

// What the field's view shows, as texts and shapes: the shells lay them out
// and draw them, and compute nothing of their own.

// "Frischmasse", "Trockenmasse", "Kornertrag", "Erntetermin"
std::string panelCaption(Panel panel);

// "597,3 dt/ha · 14 Pflanzen", "TM 31,5 %", "Korn 120,5 · CCM 140,2 dt/ha"
std::string figuresText(const KeyFigures& figures, char decimalSeparator);

// unreadableRecordsNote for the records a store could not read.
std::string unreadableNote(const std::vector<UnreadableRecord>& unreadable);

// One line of the field list: the field and its latest sample.
struct FieldRow {
    std::string fieldId;
    std::string name;
    std::string lastDate;  // "" without a sample
    std::string dryMatter;  // "31,5 %", "" where the latest sample has none
    std::string figures;  // the latest sample's figures
};
std::vector<FieldRow> fieldRows(const Records& records, const RegionalSettings& settings);

struct SampleRow {
    std::string sampleId;
    std::string date;
    std::string panel;
    std::string figures;
};
// Oldest first.
std::vector<SampleRow> sampleRows(const Records& records, const std::string& fieldId, const RegionalSettings& settings);

// "Probe vom 01.09.2026 im Feld „Nord“ gespeichert."
std::string sampleSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);
// "Probe vom 01.09.2026 im Feld „Nord“ wird gespeichert …", while its write
// has not landed; and what is said instead of "gespeichert" when it failed.
std::string sampleSavingMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);
std::string sampleNotSavedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);
// "Probe vom 01.09.2026 nach „Süd“ verschoben."
std::string sampleMovedMessage(const std::string& fieldName, const CivilDate& day, const RegionalSettings& settings);
// Above the rows of a report that cannot hold every sample: how many of the
// oldest are left out, and where they are.
std::string olderSamplesLeftOut(std::size_t count);

// The field's harvest forecast at the target DM %, or why there is none.
std::string forecastLine(const Records& records, const std::string& fieldId, double target,
                         const RegionalSettings& settings);

// The chart of DM % over the days, in a box of width × height pixels: the
// target band, the samples, the forecast line and the axis labels. The
// desktop paints it, the page writes it as SVG (chartSvg).
struct ChartDrawing {
    struct Box {
        double x, y, width, height;
    };
    struct Line {
        double x1, y1, x2, y2;
        bool dashed;
    };
    struct Dot {
        double x, y;
    };
    struct Label {
        double x, y;
        std::string text;
        bool alignRight;
    };
    double width = 0, height = 0;
    Box plot{};  // the axes' frame
    Box band{};  // 30–35 % DM
    std::vector<Line> grid;
    std::vector<Line> data;  // the samples joined
    std::optional<Line> forecast;
    std::vector<Dot> dots;
    std::vector<Label> labels;
    std::string description;  // for a screen reader
};
// The room a date below the chart takes in the shells' fonts (12 px on the
// page): a day and month ("30.09."), and a whole short date ("30.09.2026"),
// which the dates are where the days span the turn of a year.
inline constexpr double chartDayLabelWidth = 40;
inline constexpr double chartDateLabelWidth = 72;
ChartDrawing drawChart(const Records& records, const std::string& fieldId, double target, double width, double height,
                       const RegionalSettings& settings);
std::string chartSvg(const ChartDrawing& chart);

// The samples of the chosen fields (none chosen: the heading alone) as one
// semicolon-separated Windows-1252 file, a row per sample, CRLF. A name
// beginning with a tab or a carriage return, or with =, +, - or @ after any
// spaces, tabs and line breaks, gets an apostrophe before it, so that a
// spreadsheet shows it as text and runs no formula.
std::string seasonCsv(const Records& records, const std::vector<std::string>& fieldIds,
                      const RegionalSettings& settings);
inline constexpr const char* seasonCsvName = "Saison.csv";

// A field's page for the farmer: heading, lines about the field, the sample
// table and the forecast; the chart comes from drawChart.
struct FieldReport {
    std::string title;
    std::vector<std::string> about;
    std::vector<SampleRow> samples;
    std::string forecast;
};
FieldReport fieldReport(const Records& records, const std::string& fieldId, double target, const CivilDate& today,
                        const std::string& advisor, const RegionalSettings& settings);

}  // namespace talvenor
