#include "session/margin_lines.h"

#include "numbers/display.h"
#include "session/shown_figures.h"

#include <cmath>
#include <vector>

namespace talvenor {

std::string marginLine(const YieldMargin& margin, char decimalSeparator)
{
    return "± " + withOneDecimal(std::fabs(margin.absolute), decimalSeparator) +
           " dt/ha (95 %) · für ±5 %: " + std::to_string(margin.plantsForFivePercent) + " Pflanzen";
}

std::string dryMassMarginNote()
{
    return "nur die Streuung der Pflanzen, nicht die der TM-Probe";
}

std::string marginText(const SessionState& state, const MarginLineSpec& line, const RegionalSettings& settings)
{
    const auto yield = shownYield(state, line.result, settings);
    if (!yield)
        return {};
    const std::vector<double> masses = plantMasses(state, line.grid);
    // Cleared since: the yield shown is an old one, with no plants to judge it by.
    if (masses.empty())
        return {};
    const auto margin = yieldMargin(masses, *yield);
    if (const auto* why = std::get_if<std::string>(&margin))
        return *why;
    const std::string text = marginLine(std::get<YieldMargin>(margin), settings.decimalSeparator);
    return line.panel == Panel::Trockenmasse ? text + " · " + dryMassMarginNote() : text;
}

}  // namespace talvenor
