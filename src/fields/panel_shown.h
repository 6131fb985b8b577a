#pragma once

#include "form/inventory.h"
#include "numbers/regional_settings.h"
#include "session/session_state.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor {

// What a panel shows, read back from the session's state: the texts the
// sample's figures and the yield's margin are taken from.

// The control's text in the state, its first text where the state has none.
std::string shownText(const SessionState& state, const ControlSpec& control);

// A number as the program displays it ("597,3"), exactly; none for any
// other text.
std::optional<double> shownNumber(std::string_view text, char decimalSeparator);

// A result caption's yield ("597,3 dt/ha"), none while it shows its placeholder.
std::optional<double> shownYield(const SessionState& state, const char* result, const RegionalSettings& settings);

// The mass of each counted plant of a mass panel (2 or 3) as the calculation
// sums it.
std::vector<double> plantMasses(const SessionState& state, int panelNumber);

}  // namespace talvenor
