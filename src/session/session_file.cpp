#include "session/session_file.h"

#include "export/export_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace talvenor {

std::string sessionFilePath(const char* xdgStateHome, const char* home)
{
    // The base directory specification: a relative path is to be ignored.
    if (xdgStateHome && xdgStateHome[0] == '/')
        return std::string(xdgStateHome) + "/talvenor/session";
    if (home && home[0] == '/')
        return std::string(home) + "/.local/state/talvenor/session";
    return {};
}

std::optional<std::string> readSessionFile(const std::string& path, std::size_t limit)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    bytes.resize(limit + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad())
        return std::nullopt;
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > limit)
        return std::nullopt;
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
