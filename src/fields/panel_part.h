#pragma once

#include "form/panel.h"
#include "session/session_state.h"

#include <string>
#include <string_view>
#include <variant>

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

}  // namespace talvenor
