#include "export/export_file.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvenor {

namespace {

// Every temporary file is folder + "/" + temporaryPrefix + six characters
// of mkstemp's; a start removes the ones a killed run left.
constexpr char temporaryPrefix[] = ".talvenor-export-";
constexpr std::size_t temporaryIdLength = 6;

std::optional<int> writeAll(int fd, const std::string& bytes)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return std::nullopt;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Whether path names the very file fd has open (not a later one, nor none).
bool sameFile(int fd, const std::string& path)
{
    struct stat open {
    }, named{};
    return ::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// A new temporary file in folder, locked for as long as it is open. A start
// that cleans up may lock and remove a file between mkstemp and our lock;
// then the name no longer leads to our file and we take another.
int createTemporary(const std::string& folder, std::string& name)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        name = folder + "/" + temporaryPrefix + std::string(temporaryIdLength, 'X');
        const int fd = ::mkstemp(name.data());
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && sameFile(fd, name))
            return fd;
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

// Create or truncate the target itself, as a last resort. Non-blocking, so
// that a FIFO put there meanwhile is refused rather than waited on.
std::optional<int> writeDirectly(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    if (fd < 0)
        return errno == ENXIO ? notARegularFile : errno;
    struct stat written {};
    if (::fstat(fd, &written) != 0 || !S_ISREG(written.st_mode)) {
        ::close(fd);
        return notARegularFile;
    }
    std::optional<int> error = writeAll(fd, bytes);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error)
        ::unlink(path.c_str());
    return error;
}

// Writes bytes to a new temporary file beside path and renames it over
// path. existing, when given, is the file replaced: its owner and
// permissions are kept. Nullopt on success; on failure the temporary file
// is gone again. mkstemp's own failure is told through createFailed, for
// the caller that has another way.
std::optional<int> writeThroughTemporary(const std::string& path, const std::string& bytes, const struct stat* existing,
                                         mode_t newMode, bool& createFailed)
{
    std::string temporary;
    const int fd = createTemporary(folderOf(path), temporary);
    createFailed = fd < 0;
    if (fd < 0)
        return errno;

    std::optional<int> error = writeAll(fd, bytes);
    if (!error) {
        if (existing) {
            // Keep the owner where we may, then the permissions.
            [[maybe_unused]] const int ignored = ::fchown(fd, existing->st_uid, existing->st_gid);
            ::fchmod(fd, existing->st_mode & 07777);
        } else {
            ::fchmod(fd, newMode);
        }
        if (::fsync(fd) != 0)
            error = errno;
    }
    // Renamed while still locked, so a start never takes it for a leftover.
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(temporary.c_str());
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

bool isTemporaryName(const char* name)
{
    const std::size_t prefix = sizeof temporaryPrefix - 1;
    if (std::strncmp(name, temporaryPrefix, prefix) != 0 || std::strlen(name) != prefix + temporaryIdLength)
        return false;
    for (const char* c = name + prefix; *c; ++c)
        if (!((*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9')))
            return false;
    return true;
}

}  // namespace

std::optional<int> writeFileReplacing(const std::string& requestedPath, const std::string& bytes)
{
    std::string path = requestedPath;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        // Replace the file the link points to, not the link.
        if (char* resolved = ::realpath(path.c_str(), nullptr)) {
            path = resolved;
            std::free(resolved);
        }
    }

    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    if (exists) {
        if (S_ISDIR(target.st_mode))
            return EISDIR;
        if (!S_ISREG(target.st_mode))
            return notARegularFile;
        // A file the user may not write stays exactly as it is.
        const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (probe < 0)
            return errno;
        ::close(probe);
    }

    bool createFailed = false;
    const std::optional<int> error =
        writeThroughTemporary(path, bytes, exists ? &target : nullptr, newFileMode(), createFailed);
    if (createFailed)
        return writeDirectly(path, bytes);
    return error;
}

std::optional<int> writeFileAtomically(const std::string& path, const std::string& bytes)
{
    // Private like the folder it lives in: 0600, as mkstemp creates it.
    bool createFailed = false;
    return writeThroughTemporary(path, bytes, nullptr, 0600, createFailed);
}

std::variant<std::string, ReadProblem> readRegularFile(const std::string& path, std::size_t atMost, bool followLink)
{
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
            return ReadProblem::Missing;
        case ELOOP:  // a link, with O_NOFOLLOW
        case ENXIO:  // a socket
        case ENODEV:
            return ReadProblem::NotARegularFile;
        default:
            return ReadProblem::Unreadable;
        }
    }
    struct stat info {};
    std::variant<std::string, ReadProblem> result = ReadProblem::Unreadable;
    if (::fstat(fd, &info) != 0) {
        result = ReadProblem::Unreadable;
    } else if (S_ISDIR(info.st_mode)) {
        result = ReadProblem::Folder;
    } else if (!S_ISREG(info.st_mode)) {
        result = ReadProblem::NotARegularFile;
    } else {
        std::string bytes;
        char buffer[65536];
        bool failed = false;
        while (bytes.size() < atMost) {
            const std::size_t want = std::min(sizeof buffer, atMost - bytes.size());
            const ssize_t n = ::read(fd, buffer, want);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                failed = true;
                break;
            }
            if (n == 0)
                break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        if (!failed)
            result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

int removeLeftoverTemporaries(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name))
            continue;
        const std::string path = folder + "/" + entry->d_name;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat info {};
        // A writer that still runs holds its lock; our lock proves it gone.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            sameFile(fd, path) && ::unlink(path.c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

std::optional<int> makeFolder(const std::string& folder)
{
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0)
        return S_ISDIR(info.st_mode) ? std::nullopt : std::optional<int>(ENOTDIR);
    if (errno != ENOENT)
        return errno;
    if (const auto slash = folder.find_last_of('/'); slash != std::string::npos && slash > 0)
        if (const auto error = makeFolder(folder.substr(0, slash)))
            return error;
    // The umask may take bits from 0700 (0277 leaves 0500, a folder nothing
    // can be written into); one this call made is set to 0700 itself.
    if (::mkdir(folder.c_str(), 0700) == 0) {
        if (::chmod(folder.c_str(), 0700) != 0)
            return errno;
    } else if (errno != EEXIST) {
        return errno;
    }
    if (::stat(folder.c_str(), &info) != 0)
        return errno;
    return S_ISDIR(info.st_mode) ? std::nullopt : std::optional<int>(ENOTDIR);
}

}  // namespace talvenor
