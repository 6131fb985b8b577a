#pragma once

#include "export/export_file.h"

#include <cstddef>
#include <string>

namespace talvenor {

// The message shown for a failed create, write or close, chosen by the
// system's error number.
std::string ioFailureMessage(int errorNumber);

// The export's target is a FIFO, a device or a socket. fileName as the
// user chose it.
std::string exportTargetNotAFileMessage(const std::string& fileName);

// A file given to reopen is a FIFO, a device or a socket.
std::string exportNotAFileMessage(const std::string& fileName);

// The message for a failed export, by the writer's error number, as the
// message box shows it (with its full stop).
std::string exportWriteFailureMessage(int errorNumber, const std::string& fileName);
// The message for a file to reopen that could not be read.
std::string exportReadProblemMessage(ReadProblem problem, const std::string& fileName);

// The lasting notice while a window's snapshot cannot be written: the
// reason by the system's error number, and the file (or the folder where
// it was to be created).
std::string snapshotNotSavedMessage(int errorNumber, const std::string& path);

// The start's notices about the snapshot of an interrupted session.
std::string snapshotRestoredNotice();
// The interrupted window's last changes could not be written before it ended.
std::string snapshotPartlyRestoredNotice();
// More interrupted sessions wait for the next starts.
std::string moreSnapshotsNotice(std::size_t count);
// A snapshot that could not be read (damaged, another version, too large)
// was moved aside to movedTo.
std::string snapshotUnreadableNotice(const std::string& path, const std::string& movedTo);
// At a snapshot's place was a FIFO, a device, a folder or a link; it was
// moved aside to movedTo.
std::string snapshotNotAFileNotice(const std::string& path, const std::string& movedTo);

}  // namespace talvenor
