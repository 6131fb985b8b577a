#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace talvenor {

// How a snapshot writes a text on one line of its own: '\', CR, LF and the
// other control characters escaped. Also a saved sample's way.
std::string escapeSnapshotText(std::string_view text);
// Nullopt for a text the writer cannot have written.
std::optional<std::string> unescapeSnapshotText(std::string_view text);
// The checksum that closes a snapshot: 16 lower-case hex digits.
std::string snapshotChecksum(std::string_view bytes);

}  // namespace talvenor
