#include "export/export_file.h"
#include "export/windows1252.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <variant>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvenor {
namespace {

namespace fs = std::filesystem;

class ExportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/talvenor-file-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }
    void TearDown() override
    {
        // A test that stops early can leave the folder read-only, and remove_all could then not
        // delete the files in it.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(folder_);
    }
    std::string path(const std::string& name) const { return (folder_ / name).string(); }
    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const std::string& file, const std::string& bytes)
    {
        // The unnamed stream closes at the end of the statement, so the bytes are in the file when
        // the function returns.
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Only our own files: no temporary file may be left behind.
    std::size_t entries() const
    {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
    }
    // Permission bits do not hold root back, so tests that expect EACCES skip themselves for it.
    static bool root() { return ::geteuid() == 0; }

    fs::path folder_;
};

TEST_F(ExportFile, CreatesANewFileWithTheUsualPermissions)
{
    // The umask belongs to the whole process: fixed here so that 0666 becomes 0644 whatever the
    // caller's setting, and put back right after the write.
    const mode_t mask = ::umask(022);
    EXPECT_EQ(writeFileReplacing(path("D_Termin.csv"), "a;b\r\n"), std::nullopt);
    ::umask(mask);
    EXPECT_EQ(read(path("D_Termin.csv")), "a;b\r\n");
    EXPECT_EQ(fs::status(path("D_Termin.csv")).permissions() & fs::perms::all, static_cast<fs::perms>(0644));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ExportFile, ReplacesALongerFileAndKeepsItsPermissions)
{
    // Much longer than the new content, so a write that did not shorten the file would leave x's
    // behind it.
    write(path("old.csv"), std::string(5000, 'x'));
    // 0640 is not what a new file would get under the usual mask, so the check below shows that
    // the old mode was carried over.
    fs::permissions(path("old.csv"), static_cast<fs::perms>(0640));
    EXPECT_EQ(writeFileReplacing(path("old.csv"), "new\r\n"), std::nullopt);
    EXPECT_EQ(read(path("old.csv")), "new\r\n");
    EXPECT_EQ(fs::status(path("old.csv")).permissions() & fs::perms::all, static_cast<fs::perms>(0640));
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ExportFile, ReplacesTheTargetOfALinkNotTheLink)
{
    write(path("real.csv"), "old");
    fs::create_symlink(path("real.csv"), path("link.csv"));
    EXPECT_EQ(writeFileReplacing(path("link.csv"), "new"), std::nullopt);
    EXPECT_TRUE(fs::is_symlink(path("link.csv")));
    EXPECT_EQ(read(path("real.csv")), "new");
}

TEST_F(ExportFile, RefusesAMissingFolderAndADirectory)
{
    EXPECT_EQ(writeFileReplacing(path("missing/D_Frisch.csv"), "x"), ENOENT);
    fs::create_directory(path("folder.csv"));
    EXPECT_EQ(writeFileReplacing(path("folder.csv"), "x"), EISDIR);
    // The one entry is the directory made above; neither refusal may add a file.
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ExportFile, LeavesAReadOnlyFileAlone)
{
    if (root())
        GTEST_SKIP() << "root may write any file";
    write(path("locked.csv"), "keep");
    fs::permissions(path("locked.csv"), static_cast<fs::perms>(0444));
    // The folder is writable, so renaming a new file over this one would succeed. The writer has
    // to respect the mode of the file itself.
    EXPECT_EQ(writeFileReplacing(path("locked.csv"), "new"), EACCES);
    EXPECT_EQ(read(path("locked.csv")), "keep");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ExportFile, WritesDirectlyWhereTheFolderTakesNoTemporaryFile)
{
    if (root())
        GTEST_SKIP() << "root may write in any folder";
    write(path("open.csv"), "old content");
    // Without write permission on the folder no file can be created in it, but an existing
    // writable one can still be opened. So open.csv is overwritten in place, and other.csv, which
    // would have to be created, fails.
    fs::permissions(folder_, static_cast<fs::perms>(0555));
    EXPECT_EQ(writeFileReplacing(path("open.csv"), "new"), std::nullopt);
    EXPECT_EQ(writeFileReplacing(path("other.csv"), "new"), EACCES);
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(read(path("open.csv")), "new");
    EXPECT_EQ(entries(), 1u);
}

// A write that fails half-way, made real by a file-size limit in a child.
TEST_F(ExportFile, AFailedWriteKeepsTheEarlierFileWhole)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no processes to fork";
#endif
    write(path("D_Frisch.csv"), "earlier export");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the size limit raises SIGXFSZ, which would end the child by default. With the
        // signal ignored, write returns EFBIG and the writer's own error path runs.
        std::signal(SIGXFSZ, SIG_IGN);
        // At most 100 of the 377 bytes fit, so the write breaks off after it has begun. The limit
        // binds only the child, and the parent goes on normally.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The error number travels as the exit code. _exit leaves at once, without running the
        // parent's exit handlers or the rest of the test program in the child.
        const auto error = writeFileReplacing(path("D_Frisch.csv"), std::string(377, 'y'));
        ::_exit(error ? *error : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), EFBIG);
    EXPECT_EQ(read(path("D_Frisch.csv")), "earlier export");
    EXPECT_EQ(entries(), 1u);
}

// Runs what in a child; its exit code, or -1 when it did not end within
// 20 seconds (it hung, and is killed).
int inChildWithin(const std::function<int()>& what)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(what());
    int status = 0;
    // 200 rounds of a tenth of a second. With WNOHANG waitpid returns 0 while the child still
    // runs; a child ended by a signal gives -2, to tell it from one that hung.
    for (int tenth = 0; tenth < 200; ++tenth) {
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        ::usleep(100000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    return -1;
}

// A FIFO would block an open for writing until someone reads it, and a
// device takes whatever is written: neither is an export's target.
TEST_F(ExportFile, RefusesAFifoAndADeviceWithoutWaiting)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no processes to fork";
#endif
    ASSERT_EQ(::mkfifo(path("D_Frisch.csv").c_str(), 0600), 0);
    // The link leads to the FIFO, so the check must look at what a link points to and not just at
    // the link.
    fs::create_symlink(path("D_Frisch.csv"), path("link.csv"));
    for (const std::string& target : {path("D_Frisch.csv"), path("link.csv"), std::string("/dev/null")}) {
        SCOPED_TRACE(target);
        // An exit status carries eight bits, so this comparison relies on notARegularFile fitting
        // into them.
        EXPECT_EQ(inChildWithin([&] { return writeFileReplacing(target, "x").value_or(0); }), notARegularFile);
    }
    EXPECT_TRUE(fs::is_fifo(path("D_Frisch.csv")));
    EXPECT_EQ(entries(), 2u);
}

TEST_F(ExportFile, ReadsRegularFilesOnlyAndNeverWaits)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no processes to fork";
#endif
    write(path("D_Termin.csv"), "abcdef");
    fs::create_symlink(path("D_Termin.csv"), path("link.csv"));
    ASSERT_EQ(::mkfifo(path("fifo.csv").c_str(), 0600), 0);
    fs::create_directory(path("folder.csv"));
    using Result = std::variant<std::string, ReadProblem>;
    struct Case {
        std::string path;
        bool followLink;
        Result expected;
    };
    // The limit of four cuts "abcdef" to "abcd" without an error. The same link is read or refused
    // depending on followLink, and /dev/zero would never reach an end if it were read.
    const Case cases[] = {
        {path("D_Termin.csv"), false, std::string("abcd")},  // at most four bytes
        {path("link.csv"), true, std::string("abcd")},          {path("link.csv"), false, ReadProblem::NotARegularFile},
        {path("fifo.csv"), true, ReadProblem::NotARegularFile}, {"/dev/zero", true, ReadProblem::NotARegularFile},
        {path("folder.csv"), true, ReadProblem::Folder},        {path("missing.csv"), true, ReadProblem::Missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The comparison happens in the child because only a number comes back: 0 for the expected
        // result, 1 for another, -1 for a read that hung.
        EXPECT_EQ(inChildWithin([&] { return readRegularFile(c.path, 4, c.followLink) == c.expected ? 0 : 1; }), 0);
    }
}

// The opposite of writeFileReplacing, which follows a link: here the name itself becomes a new
// regular file, readable and writable by its owner alone, and the old target keeps its content.
TEST_F(ExportFile, TheAtomicWriterReplacesALinkNotItsTarget)
{
    write(path("target"), "keep");
    fs::create_symlink(path("target"), path("session"));
    EXPECT_EQ(writeFileAtomically(path("session"), "new"), std::nullopt);
    EXPECT_FALSE(fs::is_symlink(path("session")));
    EXPECT_EQ(read(path("session")), "new");
    EXPECT_EQ(read(path("target")), "keep");
    EXPECT_EQ(fs::status(path("session")).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(entries(), 2u);
}

struct EncodingCase {
    const char* utf8;
    const char* cp1252;
};

// The euro sign shrinks from three bytes to 0x80. A well-formed character without a place in the
// code page becomes one '?', however many bytes it had, and so does a stray or cut-off byte.
// "a\xFF" and "b" are separate literals because the hex escape would otherwise take the b as
// another digit.
const EncodingCase encodingCases[] = {
    {"Sch\xC3\xA4tzung", "Sch\xE4tzung"},
    {"\xE2\x82\xAC 5", "\x80 5"},
    {"\xC3\x9F\xC3\xB6\xC3\xBC\xC3\x84", "\xDF\xF6\xFC\xC4"},
    {"\xE6\x97\xA5;1", "?;1"},  // a character Windows-1252 has not
    {"\xF0\x9F\x8C\xBD!", "?!"},  // four UTF-8 bytes, one '?'
    {"a\xFF"
     "b",
     "a?b"},  // invalid UTF-8
    {"a\xC3", "a?"},  // cut short at the end
    {"plain;0\r\n", "plain;0\r\n"},
};

class Windows1252 : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(Windows1252, OneBytePerCharacter)
{
    EXPECT_EQ(toWindows1252(GetParam().utf8), GetParam().cp1252);
}

INSTANTIATE_TEST_SUITE_P(Table, Windows1252, ::testing::ValuesIn(encodingCases));

// The snapshots' and the records' folder: each one made is the user's
// alone, whatever the umask; what stands in the way is named, not replaced.
TEST_F(ExportFile, MakesEachMissingFolderForTheUserAlone)
{
    write(path("file"), "x");
    fs::create_directories(folder_ / "there");
    ASSERT_EQ(::symlink("there", path("link").c_str()), 0);
    const struct {
        const char* folder;
        std::optional<int> error;
        std::vector<const char*> made;  // each with mode 0700
    } cases[] = {
        {"a", std::nullopt, {"a"}},
        {"b/c/d", std::nullopt, {"b", "b/c", "b/c/d"}},
        {"there", std::nullopt, {}},
        {"link", std::nullopt, {}},  // a link to a folder is one
        {"link/e", std::nullopt, {"there/e"}},
        {"file", ENOTDIR, {}},
        {"file/f", ENOTDIR, {}},
    };
    // The mask as set back on every way out, a failed ASSERT too.
    struct Umask {
        const mode_t before;
        explicit Umask(mode_t mask) : before(::umask(mask)) {}
        ~Umask() { ::umask(before); }
        Umask(const Umask&) = delete;
        Umask& operator=(const Umask&) = delete;
    };
    const auto madeForTheUser = [&](const char* made) {
        struct stat info {};
        ASSERT_EQ(::stat(path(made).c_str(), &info), 0) << made;
        EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
    };
    {
        const Umask none(0);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.folder);
            EXPECT_EQ(makeFolder(path(c.folder)), c.error);
            for (const char* made : c.made)
                madeForTheUser(made);
        }
    }
    {
        // One that takes the owner's writing away: mkdir alone gives 0500.
        const Umask strict(0277);
        EXPECT_EQ(makeFolder(path("m/n")), std::nullopt);
        madeForTheUser("m");
        madeForTheUser("m/n");
    }
    EXPECT_EQ(read(path("file")), "x");
    if (!root()) {
        fs::create_directories(folder_ / "closed");
        fs::permissions(folder_ / "closed", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(makeFolder(path("closed/g")), EACCES);
        fs::permissions(folder_ / "closed", fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace talvenor
