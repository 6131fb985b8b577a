#pragma once

#include "fields/field_chart.h"

#include <string>

namespace talvenor {

// The chart as the page shows it: an SVG element with its description as
// its accessible name.
std::string chartSvg(const ChartDrawing& chart);

}  // namespace talvenor
