#pragma once

#include "estimators/yield_margin.h"
#include "form/inventory.h"
#include "numbers/regional_settings.h"
#include "session/session_state.h"

#include <string>

namespace talvenor {

// "± 30,3 dt/ha (95 %) · für ±5 %: 15 Pflanzen"
std::string marginLine(const YieldMargin& margin, char decimalSeparator);

// Shown beside the margin on the dry-mass panel, after " · ".
std::string dryMassMarginNote();

// The text of a margin line (form/inventory.h) for the state: the margin
// from the spread of the weighed plants, or the German reason why there is
// none. Empty where the panel shows no yield (not calculated, or its plants
// cleared since). On the dry-mass panel a note says that the dried
// sample's spread is not in it.
std::string marginText(const SessionState& state, const MarginLineSpec& line, const RegionalSettings& settings);

}  // namespace talvenor
