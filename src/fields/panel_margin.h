#pragma once

#include "form/panel.h"
#include "numbers/regional_settings.h"
#include "session/session_state.h"

#include <string>

namespace talvenor {

// The line below a mass panel's yield: "± 30,3 dt/ha (95 %) · für ±5 %:
// 15 Pflanzen" from the spread of the weighed plants, or the German reason
// why there is none. Empty where the panel shows no yield (not calculated,
// its plants cleared since, or not a mass panel). On the dry-mass panel a note says that the
// dried sample's spread is not in it.
std::string marginText(const SessionState& state, Panel panel, const RegionalSettings& settings);

}  // namespace talvenor
