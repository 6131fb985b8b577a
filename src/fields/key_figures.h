#pragma once

#include "form/panel.h"
#include "numbers/regional_settings.h"
#include "records/records.h"
#include "session/session_state.h"

#include <vector>

namespace talvenor {

// The figures of a panel's results that the field's view lists. A DM share
// above 100 % (a dried weight above the fresh one) is no share, and none.
KeyFigures keyFigures(const SessionState& state, Panel panel, const RegionalSettings& settings);

// The figures a part read back can have been saved with: one for each
// character of its results that may have been the decimal separator of the
// device that saved it, which the part does not name; the first met first.
// After each, where they differ, the figures an earlier version saved
// (a DM share above 100 % kept): its archives and stores must still read.
std::vector<KeyFigures> possibleKeyFigures(const SessionState& state, Panel panel);

}  // namespace talvenor
