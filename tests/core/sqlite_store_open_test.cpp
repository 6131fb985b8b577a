// Two programs that start for the first time at the same moment both
// create the records' file: each must open it, neither may be told that
// the other holds it locked.

#include "records/sqlite_store.h"

#include "numbers/failure.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace talvenor {
namespace {

// Opens the store in a child process that waits until the parent closes
// the pipe `release`, so that both children start together. The child's
// exit code says whether it opened; its message goes to the pipe `report`.
pid_t openWhenReleased(const std::string& path, const int (&release)[2], const int (&report)[2])
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    ::close(release[1]);
    ::close(report[0]);
    char byte;
    while (::read(release[0], &byte, 1) < 0) {
        // interrupted: wait on
    }
    int code = 0;
    try {
        SqliteStore store(path);
        code = store.userVersion() == SqliteStore::schemaVersion ? 0 : 2;
    } catch (const Failure& failure) {
        const std::string line = failure.message + "\n";
        [[maybe_unused]] const ssize_t written = ::write(report[1], line.data(), line.size());
        code = 1;
    }
    ::_exit(code);
}

TEST(SqliteStoreOpening, TwoFirstStartsAtOnceBothOpenTheNewFile)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "talvenor-open-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path folder = pattern;
    constexpr int rounds = 40;
    int failedRounds = 0;
    std::string messages;
    for (int round = 0; round < rounds; ++round) {
        // A folder not made yet each round, as at a first start.
        const std::string path = (folder / std::to_string(round) / "felder.sqlite").string();
        int release[2], report[2];
        ASSERT_EQ(::pipe(release), 0);
        ASSERT_EQ(::pipe(report), 0);
        const pid_t first = openWhenReleased(path, release, report);
        const pid_t second = openWhenReleased(path, release, report);
        ASSERT_GT(first, 0);
        ASSERT_GT(second, 0);
        ::close(release[0]);
        ::close(release[1]);  // both go
        ::close(report[1]);
        bool bothOpened = true;
        for (const pid_t child : {first, second}) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            bothOpened = bothOpened && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        char buffer[4096];
        for (ssize_t n; (n = ::read(report[0], buffer, sizeof buffer)) > 0;)
            messages.append(buffer, static_cast<std::size_t>(n));
        ::close(report[0]);
        failedRounds += bothOpened ? 0 : 1;
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(failedRounds, 0) << "of " << rounds << " rounds:\n" << messages;
}

}  // namespace
}  // namespace talvenor
