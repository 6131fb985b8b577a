#include "fields/panel_margin.h"

#include "fields/panel_shown.h"
#include "season/margin.h"

namespace talvenor {

std::string marginText(const SessionState& state, Panel panel, const RegionalSettings& settings)
{
    if (panel != Panel::Frischmasse && panel != Panel::Trockenmasse)
        return {};
    const bool fresh = panel == Panel::Frischmasse;
    const auto yield = shownYield(state, fresh ? "P2_Ergebnis" : "P3_Ergebnis", settings);
    if (!yield)
        return {};
    const std::vector<double> masses = plantMasses(state, fresh ? 2 : 3);
    // Cleared since: the yield shown is an old one, with no plants to judge it by.
    if (masses.empty())
        return {};
    const auto margin = yieldMargin(masses, *yield);
    if (const auto* why = std::get_if<std::string>(&margin))
        return *why;
    const std::string line = marginLine(std::get<YieldMargin>(margin), settings.decimalSeparator);
    return fresh ? line : line + " · " + dryMassMarginNote();
}

}  // namespace talvenor
