#pragma once

#include "session/session_state.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace talvenor {

// A session written as a small text file: a versioned header, one line per
// value in the control table's order, and a checksum over all of it. UTF-8,
// lines ended by LF; control characters and '\' in texts are escaped.
//
//   Talvenor-Sitzung 1
//   Formular Formular_Frischmasse
//   GB_Trocken2 1
//   Pflanzenzahl 14
//   ...
//   E2_1_1 620
//   ...
//   Prüfsumme 3f2a...
inline constexpr int snapshotVersion = 1;
// No text of an entry field is longer (the desktop's fields hold 32767
// characters; the fields with a rule far fewer).
inline constexpr std::size_t longestSnapshotText = 4 * 32767;

std::string writeSnapshot(const SessionState& state);

// Why a snapshot is refused: the first line that is not understood
// (1-based) and the reason, in German.
struct SnapshotProblem {
    int line = 1;
    std::string reason;
    bool operator==(const SnapshotProblem&) const = default;
};

// Reads a snapshot strictly: anything not fully understood is refused as a
// whole (another version, a truncated or edited file, an unknown control,
// a text too long or not clean under its field's entry rule).
std::variant<SessionState, SnapshotProblem> readSnapshot(std::string_view bytes);

// "Die gesicherte Sitzung kann nicht gelesen werden: Zeile 3: …"
std::string snapshotProblemMessage(const SnapshotProblem& problem);

}  // namespace talvenor
