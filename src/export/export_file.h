#pragma once

#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>

namespace talvenor {

// The error a write refuses a target with that exists and is neither a
// regular file nor a folder (a FIFO, a device, a socket): writing there
// could wait for a reader for ever or feed a device. It is what a
// non-blocking open of a FIFO without a reader gives, too.
inline constexpr int notARegularFile = ENXIO;

// Replaces the whole content of the file at path with bytes. The bytes go to
// a temporary file in the same folder that is moved over the target only
// once it is complete, so a failure never leaves a half-written file nor
// destroys a good one. Where the folder takes no temporary file, the target
// is written directly and removed again after a failed write. A link is
// followed: the file it points to is replaced. A target that is no regular
// file is refused with notARegularFile (a folder with EISDIR) before
// anything is opened that could block.
// Returns the system's error number on failure.
std::optional<int> writeFileReplacing(const std::string& path, const std::string& bytes);

// The same for a file of the program's own (the session's snapshot): only
// ever through a complete temporary file that is renamed over path. It never
// follows a link at path (the rename replaces the link itself) and never
// writes the target directly, so a failure or a kill leaves the earlier
// file as it was.
std::optional<int> writeFileAtomically(const std::string& path, const std::string& bytes);

// Makes the folder and each missing one above it, for the user alone (0700,
// as the XDG base directories ask): the snapshots and the records are no
// one else's. None where it is a folder now (another program may have made
// it meanwhile), else the system's error number; ENOTDIR where something
// other than a folder stands in its place.
std::optional<int> makeFolder(const std::string& folder);

// Why a file could not be read.
enum class ReadProblem {
    Missing,  // nothing at path
    Folder,  // a folder
    NotARegularFile,  // a FIFO, a device, a socket; or a link where none is followed
    Unreadable,  // no permission, an I/O error
};

// At most atMost bytes of the regular file at path. Opened without
// blocking and checked with fstat before the first read, so a FIFO or a
// device never holds the program up. With followLink false a link at path
// counts as no regular file.
std::variant<std::string, ReadProblem> readRegularFile(const std::string& path, std::size_t atMost, bool followLink);

// Removes the temporary files that a killed run of the program left in
// folder: only names of the writers' own pattern, and none that a running
// writer still holds (each holds a lock on its temporary file until it is
// renamed). Returns how many were removed.
int removeLeftoverTemporaries(const std::string& folder);

}  // namespace talvenor
