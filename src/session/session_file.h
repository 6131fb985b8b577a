#pragma once

#include <optional>
#include <string>

namespace talvenor {

// Where the desktop keeps its session for a start after a crash:
// $XDG_STATE_HOME/talvenor/session, else ~/.local/state/talvenor/session.
// Empty when neither is set (no snapshot is kept then). The arguments are
// the two variables' values, null when unset.
std::string sessionFilePath(const char* xdgStateHome, const char* home);

// The snapshot file's bytes, nullopt when there is none or it cannot be
// read. Larger than limit counts as unreadable.
std::optional<std::string> readSessionFile(const std::string& path, std::size_t limit);

// Writes the snapshot with the export's atomic writer, creating its folder
// (mode 0700) first. False when that failed; the next change tries again.
bool writeSessionFile(const std::string& path, const std::string& bytes);

// A normal end: the next start is the usual one.
void removeSessionFile(const std::string& path);

// A snapshot that cannot be read is kept as path + ".bad" for a look, and
// out of the way of the next start.
void moveSessionFileAside(const std::string& path);

}  // namespace talvenor
