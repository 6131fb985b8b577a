#pragma once

#include "fields/field_outlook.h"
#include "numbers/regional_settings.h"
#include "records/records.h"

#include <optional>
#include <string>
#include <vector>

namespace talvenor {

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
// `outlook`, where given, is the field's forecast as its view says it: one
// from the weather draws its dashed line to the weather's day, so that the
// chart and the date beside it never disagree; without (or from the straight
// line) the line is the straight line's.
ChartDrawing drawChart(const Records& records, const std::string& fieldId, double target, double width, double height,
                       const RegionalSettings& settings, const FieldOutlook* outlook = nullptr);

}  // namespace talvenor
