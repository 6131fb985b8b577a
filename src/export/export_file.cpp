#include "export/export_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvenor {

namespace {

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

// Create or truncate the target itself, as a last resort.
std::optional<int> writeDirectly(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno;
    struct stat written {};
    const bool regular = ::fstat(fd, &written) == 0 && S_ISREG(written.st_mode);
    std::optional<int> error = writeAll(fd, bytes);
    if (::close(fd) != 0 && !error)
        error = errno;
    if (error && regular)
        ::unlink(path.c_str());
    return error;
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
            return writeDirectly(path, bytes);
        // A file the user may not write stays exactly as it is.
        const int probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (probe < 0)
            return errno;
        ::close(probe);
    }

    std::string temporary = folderOf(path) + "/.talvenor-export-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return writeDirectly(path, bytes);

    std::optional<int> error = writeAll(fd, bytes);
    if (!error) {
        if (exists) {
            // Keep the owner where we may, then the permissions.
            [[maybe_unused]] const int ignored = ::fchown(fd, target.st_uid, target.st_gid);
            ::fchmod(fd, target.st_mode & 07777);
        } else {
            ::fchmod(fd, newFileMode());
        }
        if (::fsync(fd) != 0)
            error = errno;
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(temporary.c_str());
    return error;
}

}  // namespace talvenor
