#pragma once

#include "form/inventory.h"
#include "numbers/regional_settings.h"
#include "session/session_state.h"

#include <optional>
#include <string_view>
#include <vector>

namespace talvenor {

// The figures a panel shows, read back from the session's texts: what the
// yield's margin and a saved sample's key figures are taken from.

// The control's text in the state, its first text where the state has none.
std::string shownText(const SessionState& state, const ControlSpec& control);

// A number as the program displays it ("597,3"; results have no thousands
// separator), exactly: the digits as one integer divided by a power of ten,
// both exact in a double. None for anything else, or more than 15 digits.
std::optional<double> shownNumber(std::string_view text, char decimalSeparator);

// A result caption's yield ("597,3 dt/ha"), none while it shows its placeholder.
std::optional<double> shownYield(const SessionState& state, std::string_view result, const RegionalSettings& settings);

// The mass of each counted plant of the grid with that panel number, as the
// calculation sums it: its first column not "0" nor empty, columns 1 to 5 added.
std::vector<double> plantMasses(const SessionState& state, int panelNumber);

}  // namespace talvenor
