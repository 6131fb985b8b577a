#pragma once

#include "fields/field_view.h"

#include <QByteArray>

namespace talvenor {

// The field's report as one A4 page of PDF: the core's texts and its chart,
// drawn by the same painter code as the window's chart. The bytes are
// written like every other file of the program, all or nothing.
QByteArray fieldReportPdf(const FieldReport& report, const ChartDrawing& chart);

// The page's chart box in the painter's units (1/96 inch, as a screen pixel):
// the report asks the core for a chart of this size.
inline constexpr double reportChartWidth = 680;
inline constexpr double reportChartHeight = 340;

}  // namespace talvenor
