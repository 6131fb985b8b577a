#pragma once

#include "session/session.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace talvenor {

// Where the desktop keeps its sessions for a start after a crash:
// $XDG_STATE_HOME/talvenor/session, else ~/.local/state/talvenor/session.
// Empty when neither is set (no snapshot is kept then). The arguments are
// the two variables' values, null when unset. Each window's snapshot is
// this path with "-" and six characters of its own (see SnapshotFile).
std::string sessionFilePath(const char* xdgStateHome, const char* home);

// The snapshot file's bytes, nullopt when there is none, it cannot be read
// or it is no regular file (a FIFO, a device, a link). Larger than limit
// counts as unreadable.
std::optional<std::string> readSessionFile(const std::string& path, std::size_t limit);

// Writes a snapshot atomically (never through a link at path), creating its
// folder (mode 0700) first. False when that failed.
bool writeSessionFile(const std::string& path, const std::string& bytes);

// A normal end: the next start is the usual one.
void removeSessionFile(const std::string& path);

// A snapshot that cannot be read is kept as path + ".bad" for a look, and
// out of the way of the next start.
void moveSessionFileAside(const std::string& path);

// One desktop window's snapshot. Every window that runs holds its own:
// base + "-XXXXXX", beside a lock file base + "-XXXXXX.lock" that it keeps
// locked (flock) while it runs, so the lock ends with the process however it
// ends. A start restores a snapshot only when no one holds its lock, that
// is, when its window is gone, and from then on holds it itself. The lock
// file also tells whether the window's last write succeeded, so a start
// after a failed one does not claim a complete restore.
//
// Several snapshots of windows that are gone: a start restores the newest
// and says how many wait; each later start restores the next. A start never
// opens windows that nobody asked for, all on the window's one place.
class SnapshotFile {
public:
    explicit SnapshotFile(std::string base);
    // The lock is let go, the files stay: as after a crash.
    ~SnapshotFile();
    SnapshotFile(const SnapshotFile&) = delete;
    SnapshotFile& operator=(const SnapshotFile&) = delete;

    struct Start {
        // The restored session's effects on the window, when one came back.
        std::optional<std::vector<Effect>> effects;
        // German sentences for the start's notice, empty for a usual start.
        std::vector<std::string> notices;
    };
    // At start, before anything is written: removes the temporary files of
    // killed writes, then restores into session the newest snapshot of a
    // window that is gone and takes it over. One that cannot be read, or
    // is no regular file, is moved aside as its name + ".bad", with a
    // notice; the next one is tried.
    Start restore(Session& session, std::size_t limit);

    // Writes the window's snapshot (the first time, takes a file of its own).
    // Nullopt when written; otherwise the notice to show until a write
    // succeeds again.
    std::optional<std::string> save(const std::string& bytes);

    // A normal end: removes this window's snapshot and lock, nobody else's.
    void remove();

    // The window's snapshot, empty until it has one.
    const std::string& path() const { return path_; }

private:
    std::optional<int> takeNewFile();
    void markUpToDate(bool upToDate);

    std::string base_;
    std::string path_;
    int lock_ = -1;
    std::optional<bool> upToDate_;  // as last written into the lock file
};

}  // namespace talvenor
