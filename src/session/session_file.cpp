#include "session/session_file.h"

#include "export/export_file.h"
#include "export/io_messages.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvenor {

namespace {

constexpr char lockSuffix[] = ".lock";
constexpr char badSuffix[] = ".bad";
// The count has to fit the X's in createLock's template as well as the names isLockName accepts.
constexpr std::size_t idLength = 6;  // mkstemps' six characters

// The lock file's first byte: '1' while the window's snapshot holds its
// latest state, anything else once a write failed.
constexpr char upToDateMark = '1';
constexpr char behindMark = '0';

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    // "/a/session" gives "/a", a bare "session" gives ".", and "/session" gives "/", where substr
    // would return an empty string.
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Compares device and inode of the open file with what the name leads to now. lstat takes a link
// at path for itself, and a name that is gone gives false.
bool sameFile(int fd, const std::string& path)
{
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Whether name is base's name + "-XXXXXX.lock".
bool isLockName(const std::string& name, const std::string& baseName)
{
    const std::size_t suffix = sizeof lockSuffix - 1;
    // The length comes first, since it keeps the index and the iterators below in range. For the
    // base name "session" it is 7 + 1 + 6 + 5 = 19, as in "session-a1B2c3.lock".
    if (name.size() != baseName.size() + 1 + idLength + suffix || name.compare(0, baseName.size(), baseName) != 0 ||
        name[baseName.size()] != '-' || name.compare(name.size() - suffix, suffix, lockSuffix) != 0)
        return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(baseName.size() + 1),
                       name.end() - static_cast<std::ptrdiff_t>(suffix), [](char c) {
                           return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                       });
}

std::string lockOf(const std::string& snapshot)
{
    return snapshot + lockSuffix;
}

// Locks an existing lock file: -1 while its window runs, or when it is gone.
int lockExisting(const std::string& lockPath)
{
    // Without O_CREAT a lock file that is gone stays gone. O_NOFOLLOW refuses a link, and
    // O_NONBLOCK keeps the open from waiting on a special file, which S_ISREG then turns away.
    // Writing is needed because the descriptor may later take the mark.
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    struct stat info {};
    // Its remover holds the lock while it unlinks: the name must still be ours.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        !sameFile(fd, lockPath)) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor, and the lock lasts until it is closed.
    return fd;
}

// A new locked lock file base + "-XXXXXX.lock"; -1 with errno on failure.
int createLock(const std::string& base, std::string& lockPath)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Built anew in each round, because mkostemps has replaced the X's of the last one in
        // place.
        lockPath = base + "-" + std::string(idLength, 'X') + lockSuffix;
        const int fd = ::mkostemps(lockPath.data(), sizeof lockSuffix - 1, O_CLOEXEC);
        if (fd < 0)
            return -1;
        // A start that looks for snapshots may take a new lock file without
        // one for a dead window's and remove it; then take another.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, lockPath))
            return fd;
        ::close(fd);
    }
    // close may have changed errno, so after eight lost rounds it is set here; takeNewFile hands
    // it on as the reason.
    errno = EAGAIN;
    return -1;
}

void writeMark(int fd, char mark)
{
    // Overwrites the byte at offset 0, so the file stays one byte long however often the mark
    // changes.
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, &mark, 1, 0);
}

bool markedUpToDate(int fd)
{
    char mark = 0;
    // A lock file still empty, as after a kill before the first mark, reads zero bytes and counts
    // as behind.
    return ::pread(fd, &mark, 1, 0) == 1 && mark == upToDateMark;
}

std::string movedAside(const std::string& path)
{
    const std::string bad = path + badSuffix;
    // An earlier file of the .bad name is replaced. When the rename fails, say because a folder
    // has that name, the file is unlinked so that the next start does not meet it again; a folder
    // at path stays.
    if (::rename(path.c_str(), bad.c_str()) != 0) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            ::unlink(path.c_str());
    }
    return bad;
}

// The snapshots of windows that are gone, newest first. Lock files whose
// window ended before its first snapshot are removed on the way.
std::vector<std::string> orphanedSnapshots(const std::string& base)
{
    struct Found {
        std::string path;
        struct timespec modified;
    };
    std::vector<Found> found;
    const std::string folder = folderOf(base);
    const std::string baseName = nameOf(base);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    while (const dirent* entry = ::readdir(dir)) {
        if (!isLockName(entry->d_name, baseName))
            continue;
        const std::string lockPath = folder + "/" + entry->d_name;
        // The lock is held just for this look and released below, so a caller has to take it again
        // before it uses the snapshot.
        const int fd = lockExisting(lockPath);
        if (fd < 0)
            continue;
        const std::string snapshot = lockPath.substr(0, lockPath.size() - (sizeof lockSuffix - 1));
        struct stat info {};
        // lstat lists links and folders too, which restore then moves aside. Only ENOENT proves
        // that there is no snapshot; after another error the lock file stays. The unlink happens
        // under the lock, which the sameFile checks rely on.
        if (::lstat(snapshot.c_str(), &info) == 0)
            found.push_back({snapshot, info.st_mtim});
        else if (errno == ENOENT)
            ::unlink(lockPath.c_str());
        ::close(fd);
    }
    ::closedir(dir);
    // The times are compared crosswise for descending order, the paths straight: 20 s comes before
    // 10 s, and at equal times "a" before "b".
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(b.modified.tv_sec, b.modified.tv_nsec, a.path) <
               std::tie(a.modified.tv_sec, a.modified.tv_nsec, b.path);
    });
    std::vector<std::string> paths;
    for (Found& f : found)
        paths.push_back(std::move(f.path));
    return paths;
}

// A snapshot an older Talvenor kept at base itself becomes a dead window's
// like any other: moved under a lock file of its own, atomically, so that
// of two starts at once only one takes it.
void adoptSingleSnapshot(const std::string& base, std::vector<std::string>& notices)
{
    struct stat info {};
    if (::lstat(base.c_str(), &info) != 0)
        return;
    if (!S_ISREG(info.st_mode)) {
        notices.push_back(snapshotNotAFileNotice(base, movedAside(base)));
        return;
    }
    std::string lockPath;
    // The lock is held before the snapshot gets its new name, so no scan can find the pair
    // unguarded.
    const int fd = createLock(base, lockPath);
    if (fd < 0)
        return;
    const std::string snapshot = lockPath.substr(0, lockPath.size() - (sizeof lockSuffix - 1));
    // The rename keeps the modification time, so the snapshot sorts by its last write. Without the
    // mark restore would call it partial. A start that lost the race fails here and removes its
    // own lock file.
    if (::rename(base.c_str(), snapshot.c_str()) == 0)
        writeMark(fd, upToDateMark);
    else
        ::unlink(lockPath.c_str());
    ::close(fd);
}

}  // namespace

std::string sessionFilePath(const char* xdgStateHome, const char* home)
{
    // The XDG base directories: a relative path is to be ignored.
    if (xdgStateHome && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/talvenor/session";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/talvenor/session";
    // An empty path switches SnapshotFile off: restore and save then return at once.
    return {};
}

std::optional<std::string> readSessionFile(const std::string& path, std::size_t limit)
{
    // One byte beyond the limit is asked for, so that a larger file shows by its size: with limit
    // 100, 100 bytes pass and 101 do not.
    auto read = readRegularFile(path, limit + 1, false);
    auto* bytes = std::get_if<std::string>(&read);
    if (!bytes || bytes->size() > limit)
        return std::nullopt;
    return std::move(*bytes);
}

bool writeSessionFile(const std::string& path, const std::string& bytes)
{
    return !makeFolder(folderOf(path)) && !writeFileAtomically(path, bytes);
}

void removeSessionFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

void moveSessionFileAside(const std::string& path)
{
    movedAside(path);
}

SnapshotFile::SnapshotFile(std::string base) : base_(std::move(base)) {}

SnapshotFile::~SnapshotFile()
{
    if (lock_ >= 0)
        ::close(lock_);
}

SnapshotFile::Start SnapshotFile::restore(Session& session, std::size_t limit)
{
    Start start;
    // A second restore would overwrite lock_ and lose the descriptor of the snapshot already held.
    if (base_.empty() || lock_ >= 0)
        return start;
    removeLeftoverTemporaries(folderOf(base_));
    // Comes before the scan, which then finds the adopted snapshot among the others.
    adoptSingleSnapshot(base_, start.notices);

    for (const std::string& snapshot : orphanedSnapshots(base_)) {
        const std::string lockPath = lockOf(snapshot);
        const int fd = lockExisting(lockPath);
        if (fd < 0)
            continue;  // another start took it meanwhile
        auto read = readRegularFile(snapshot, limit + 1, false);
        std::optional<std::string> refused;
        // A refused snapshot is moved aside under its lock, then its lock file goes and the loop
        // tries the next. One that vanished since the scan needs no notice.
        if (const auto* problem = std::get_if<ReadProblem>(&read)) {
            if (*problem == ReadProblem::Folder || *problem == ReadProblem::NotARegularFile)
                start.notices.push_back(snapshotNotAFileNotice(snapshot, movedAside(snapshot)));
            else if (*problem != ReadProblem::Missing)
                start.notices.push_back(snapshotUnreadableNotice(snapshot, movedAside(snapshot)));
        } else if (const std::string& bytes = std::get<std::string>(read); bytes.size() > limit) {
            start.notices.push_back(snapshotUnreadableNotice(snapshot, movedAside(snapshot)));
        } else if (auto restored = session.restore(bytes); std::holds_alternative<std::string>(restored)) {
            start.notices.push_back(snapshotUnreadableNotice(snapshot, movedAside(snapshot)));
        } else {
            // The descriptor now belongs to the object, so the break has to skip the unlink and
            // close at the loop's end.
            lock_ = fd;
            path_ = snapshot;
            upToDate_ = markedUpToDate(fd);
            start.effects = std::move(std::get<std::vector<Effect>>(restored));
            start.notices.insert(start.notices.begin(),
                                 *upToDate_ ? snapshotRestoredNotice() : snapshotPartlyRestoredNotice());
            break;
        }
        ::unlink(lockPath.c_str());
        ::close(fd);
    }
    // The snapshot just taken is not counted: flock belongs to the open file description, so a
    // second open in this same process fails to lock it too.
    if (start.effects)
        if (const std::size_t waiting = orphanedSnapshots(base_).size())
            start.notices.push_back(moreSnapshotsNotice(waiting));
    return start;
}

std::optional<int> SnapshotFile::takeNewFile()
{
    if (const auto error = makeFolder(folderOf(base_)))
        return error;
    std::string lockPath;
    const int fd = createLock(base_, lockPath);
    if (fd < 0)
        return errno;
    lock_ = fd;
    path_ = lockPath.substr(0, lockPath.size() - (sizeof lockSuffix - 1));
    // The new lock file is empty, so the state is unknown and the next markUpToDate writes in
    // either case.
    upToDate_.reset();
    return std::nullopt;
}

void SnapshotFile::markUpToDate(bool upToDate)
{
    // An empty upToDate_ equals neither true nor false; after the first write, only a change of
    // state touches the lock file.
    if (upToDate_ == upToDate)
        return;
    writeMark(lock_, upToDate ? upToDateMark : behindMark);
    upToDate_ = upToDate;
}

std::optional<std::string> SnapshotFile::save(const std::string& bytes)
{
    if (base_.empty())
        return std::nullopt;
    // A failed try leaves lock_ at -1, so the next save tries again.
    if (lock_ < 0)
        if (const auto error = takeNewFile())
            return snapshotNotSavedMessage(*error, folderOf(base_));
    // The snapshot on disk may now be older than the window, and the mark makes a later restore
    // say so.
    if (const auto error = writeFileAtomically(path_, bytes)) {
        markUpToDate(false);
        return snapshotNotSavedMessage(*error, path_);
    }
    markUpToDate(true);
    return std::nullopt;
}

void SnapshotFile::remove()
{
    if (lock_ < 0)
        return;
    // The snapshot first: a kill in between leaves a lock file alone, which
    // the next start removes.
    ::unlink(path_.c_str());
    ::unlink(lockOf(path_).c_str());
    ::close(lock_);
    // Back to the state before the first save, so a later save takes a new file.
    lock_ = -1;
    path_.clear();
    upToDate_.reset();
}

}  // namespace talvenor
