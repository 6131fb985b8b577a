#pragma once

#include <string>
#include <variant>

namespace talvenor {

// Why a file chosen as an archive was not read, in German, naming it.
struct ArchiveFileRefused {
    std::string message;
};

// The bytes of the file a user chose as an archive, read whole. Opened
// without blocking, so that a FIFO or a device is named, not waited on; a
// folder, a FIFO, a device or a socket is refused naming which it is, and a
// file larger than largestArchiveBytes before it is read. fileName is the
// name the messages show.
std::variant<std::string, ArchiveFileRefused> readArchiveFile(const std::string& path, const std::string& fileName);

}  // namespace talvenor
