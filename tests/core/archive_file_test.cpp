#include "records/archive.h"
#include "records/archive_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <variant>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvenor {
namespace {

namespace fs = std::filesystem;

class ArchiveFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/talvenor-archive-file-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    static std::string refusal(const std::variant<std::string, ArchiveFileRefused>& read)
    {
        const auto* refused = std::get_if<ArchiveFileRefused>(&read);
        return refused ? refused->message : "(read " + std::to_string(std::get<std::string>(read).size()) + " bytes)";
    }
    fs::path folder_;
};

TEST_F(ArchiveFile, AnOrdinaryFileIsReadWhole)
{
    const std::string bytes(200000, 'x');  // more than one read's buffer
    std::ofstream(path("a.json"), std::ios::binary) << bytes;
    const auto read = readArchiveFile(path("a.json"), "a.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(read)) << refusal(read);
    EXPECT_EQ(std::get<std::string>(read), bytes);
}

// Each is named for what it is; none is waited on (a FIFO without a writer
// would block a plain open for good).
TEST_F(ArchiveFile, WhatIsNoFileIsNamedForWhatItIs)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly's file system has no FIFOs or sockets; the desktop reads archives";
#endif
    fs::create_directory(path("Ordner.json"));
    ASSERT_EQ(::mkfifo(path("pipe.json").c_str(), 0600), 0);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = path("sock.json");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    socketPath.copy(address.sun_path, socketPath.size());
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    const struct {
        std::string path;
        std::string name;
        std::string message;
    } cases[] = {
        {path("Ordner.json"), "Ordner.json", "„Ordner.json“ ist ein Ordner, kein Archiv von Talvenor."},
        {path("pipe.json"), "pipe.json", "„pipe.json“ ist eine Pipe (FIFO), kein Archiv von Talvenor."},
        {"/dev/null", "null", "„null“ ist ein Gerät, kein Archiv von Talvenor."},
        {socketPath, "sock.json", "„sock.json“ ist ein Socket, kein Archiv von Talvenor."},
        {path("fehlt.json"), "fehlt.json",
         "Die Datei „fehlt.json“ kann nicht gelesen werden, das Archiv wurde nicht übernommen."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(readArchiveFile(c.path, c.name)), c.message) << c.path;
    ::close(server);
}

// A device that refuses to be opened is still named as a device, not taken
// for a socket: /dev/tty in a process without a terminal of its own.
TEST_F(ArchiveFile, ADeviceThatRefusesToOpenIsNamedAsADevice)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no processes to start or terminals";
#endif
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();  // no terminal any more
        const std::string message = refusal(readArchiveFile("/dev/tty", "tty"));
        const bool written = ::write(answer[1], message.data(), message.size()) == static_cast<ssize_t>(message.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(answer[1]);
    std::string message;
    char buffer[256];
    for (ssize_t n; (n = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, static_cast<std::size_t>(n));
    ::close(answer[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(message, "„tty“ ist ein Gerät, kein Archiv von Talvenor.");
}

// Refused by its size before a byte of it is read: a sparse file of 300 MiB
// takes no room.
TEST_F(ArchiveFile, OneLargerThanTheLimitIsRefusedUnread)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly's file system keeps a sparse file in memory whole";
#endif
    {
        std::ofstream(path("gross.json"), std::ios::binary) << "{";
    }
    fs::resize_file(path("gross.json"), 300u * 1024 * 1024);
    EXPECT_EQ(refusal(readArchiveFile(path("gross.json"), "gross.json")), *archiveSizeRefusal(300u * 1024 * 1024));
    fs::resize_file(path("gross.json"), largestArchiveBytes + 1);
    EXPECT_EQ(refusal(readArchiveFile(path("gross.json"), "gross.json")),
              "Die Archivdatei ist zu groß und wurde nicht übernommen: sie hat 257 MiB, ein Archiv darf höchstens "
              "256 MiB groß sein.");
}

}  // namespace
}  // namespace talvenor
