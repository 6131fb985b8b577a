#pragma once

#include "numbers/regional_settings.h"
#include "records/records.h"
#include "session/session.h"

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace talvenor {

// What a saved sample holds of the session: one panel's reference marks,
// entries and results and the three registers, in the snapshot's way of
// writing, closed by a checksum. Opened again, the panel exports the same
// bytes as it did when it was saved.
//
//   Talvenor-Probe 1
//   Formular Formular_Frischmasse
//   Pflanzenzahl 14
//   Referenz_Nr 0
//   Ertrag_Frisch 4082aa6666666666
//   E2_1_1 620
//   ...
//   P2_Ergebnis 597,3 dt/ha
//   Prüfsumme 3f2a...
std::string writePanelPart(const SessionState& state, Panel panel);

// The part read strictly, as a snapshot is: a German reason for anything
// not fully understood.
std::variant<SessionState, std::string> readPanelPart(std::string_view bytes, const SessionState& into);

// The visible panel as a sample on that day; its id and field are the
// records' to give.
Sample sampleOfVisiblePanel(const Session& session, const CivilDate& day, const RegionalSettings& settings);

// Opens a saved sample into its panel, which becomes the visible one; the
// other panels keep their entries. The effects show the whole window, as
// Session::restore's do; a German reason, and nothing changed, for a part
// that cannot be read.
std::variant<std::vector<Effect>, std::string> openSample(Session& session, std::string_view part);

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
