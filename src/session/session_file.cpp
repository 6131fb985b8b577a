#include "session/session_file.h"

#include "export/export_file.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvenor {

std::string sessionFilePath(const char* xdgStateHome, const char* home)
{
    // The XDG base directories: a relative path is to be ignored.
    if (xdgStateHome && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/talvenor/session";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/talvenor/session";
    return {};
}

std::optional<std::string> readSessionFile(const std::string& path, std::size_t limit)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        bytes.emplace();
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 || bytes->size() + static_cast<std::size_t>(n) > limit) {
                bytes.reset();
                break;
            }
            if (n == 0)
                break;
            bytes->append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return bytes;
}

bool writeSessionFile(const std::string& path, const std::string& bytes)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::path(path).parent_path();
    if (!fs::is_directory(folder, error)) {
        fs::create_directories(folder, error);
        fs::permissions(folder, fs::perms::owner_all, error);
    }
    return !writeFileReplacing(path, bytes).has_value();
}

void removeSessionFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

void moveSessionFileAside(const std::string& path)
{
    std::error_code error;
    std::filesystem::rename(path, path + ".bad", error);
    if (error)
        std::filesystem::remove(path, error);
}

}  // namespace talvenor
