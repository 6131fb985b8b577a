/*
 * Checks where the session file lies, how it is read, written and moved aside, and how several
 * windows share its folder through SnapshotFile. The disk tests work on real files, locks, links
 * and a forked child. A typical test lets a window save, drops it without remove() as a kill
 * would, and then looks at what the next start restores, which notices it gives and which files
 * are left. How long a window object lives therefore matters: while it exists, its snapshot is not
 * offered to another start.
 */
#include "session/session_file.h"

#include "export/io_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace talvenor {
namespace {

// An absolute state home comes first, then .local/state under the home folder. With neither, the
// path is empty.
TEST(SessionFile, PathFollowsTheBaseDirectorySpecification)
{
    struct Case {
        const char* xdgStateHome;
        const char* home;
        const char* path;
    };
    const Case cases[] = {
        {"/tmp/state", "/home/anna", "/tmp/state/talvenor/session"},
        {nullptr, "/home/anna", "/home/anna/.local/state/talvenor/session"},
        {"", "/home/anna", "/home/anna/.local/state/talvenor/session"},
        {"relativ", "/home/anna", "/home/anna/.local/state/talvenor/session"},  // to be ignored
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sessionFilePath(c.xdgStateHome, c.home), c.path)
            << (c.xdgStateHome ? c.xdgStateHome : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

// Gives each test its own folder under the temporary directory. path_ lies two levels below it and
// neither level exists at the start, so the first write has to create both.
class SessionFileOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef __EMSCRIPTEN__
        GTEST_SKIP() << "the snapshot file is the desktop's; the page keeps none";
#endif
        folder_ = std::filesystem::temp_directory_path() /
                  ("talvenor-session-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An aborted run may have left a folder of the same name, whose old snapshots would be
        // restored here.
        std::filesystem::remove_all(folder_);
        path_ = (folder_ / "talvenor" / "session").string();
    }
    void TearDown() override
    {
        // TearDown also runs after a skip in SetUp, when folder_ is still empty.
        if (!folder_.empty())
            std::filesystem::remove_all(folder_);
    }
    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(SessionFileOnDisk, WriteCreatesTheFolderAndReadGivesTheBytes)
{
    EXPECT_FALSE(readSessionFile(path_, 100));
    ASSERT_TRUE(writeSessionFile(path_, "Talvenor-Sitzung 1\n"));
    EXPECT_EQ(readSessionFile(path_, 100), "Talvenor-Sitzung 1\n");
    // The text has 19 bytes. Beyond the limit nothing is returned, not a shortened text.
    EXPECT_FALSE(readSessionFile(path_, 5));  // larger than the limit
    // Shorter than the text before it, so a rest of the old bytes would show.
    ASSERT_TRUE(writeSessionFile(path_, "kurz"));
    EXPECT_EQ(readSessionFile(path_, 100), "kurz");
}

TEST_F(SessionFileOnDisk, RemoveAndMoveAside)
{
    ASSERT_TRUE(writeSessionFile(path_, "alt"));
    moveSessionFileAside(path_);
    EXPECT_FALSE(std::filesystem::exists(path_));
    EXPECT_EQ(readSessionFile(path_ + ".bad", 100), "alt");
    ASSERT_TRUE(writeSessionFile(path_, "neu"));
    moveSessionFileAside(path_);  // replaces an older one
    EXPECT_EQ(readSessionFile(path_ + ".bad", 100), "neu");
    ASSERT_TRUE(writeSessionFile(path_, "x"));
    removeSessionFile(path_);
    EXPECT_FALSE(std::filesystem::exists(path_));
    removeSessionFile(path_);  // none there: no failure
}

// Windows are SnapshotFiles here: one that is destroyed without remove()
// lets its lock go and keeps its files, as a killed process does.
class SnapshotFiles : public SessionFileOnDisk {
protected:
    // A session whose harvest-date field holds text, and its snapshot.
    static std::string snapshotWith(const std::string& text)
    {
        Session s(RegionalSettings::german());
        s.edit("E1_frisch", text);
        return s.snapshot();
    }
    // Keeps the window alive along with what it restored. As long as a Started exists, its
    // snapshot counts as in use; a temporary, as in start().frisch, gives it up at the end of the
    // statement but leaves the files.
    struct Started {
        std::string frisch;  // what came back, "" for a usual start
        std::vector<std::string> notices;
        std::unique_ptr<SnapshotFile> window;
    };
    Started start() const
    {
        Started started;
        started.window = std::make_unique<SnapshotFile>(path_);
        Session session(RegionalSettings::german());
        const SnapshotFile::Start restored = started.window->restore(session, 1 << 20);
        // The snapshots here are made with non-empty texts, so "" can only mean that nothing was
        // restored.
        if (restored.effects)
            started.frisch = session.text("E1_frisch");
        started.notices = restored.notices;
        return started;
    }
    // The returned window still runs. Call reset() on it for a kill or remove() for a normal end.
    std::unique_ptr<SnapshotFile> windowThatSaved(const std::string& text) const
    {
        auto window = std::make_unique<SnapshotFile>(path_);
        // An ASSERT_ macro would not compile in a function that returns a value.
        EXPECT_EQ(window->save(snapshotWith(text)), std::nullopt);
        return window;
    }
    // The files in the state folder, by name.
    std::vector<std::string> files() const
    {
        // The iterator throws when the folder is missing, so a save or the test itself has to
        // create it first.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_ / "talvenor"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Plays three windows in turn. The order counts: each start sees only the files whose windows are
// gone by then.
TEST_F(SnapshotFiles, EachWindowHasItsOwnAndARunningWindowsIsNeverRestored)
{
    auto first = windowThatSaved("111");
    EXPECT_NE(first->path(), path_);
    Started second = start();
    EXPECT_EQ(second.frisch, "");  // the first still runs
    EXPECT_TRUE(second.notices.empty());
    // Saving from the second window must leave the first one's file alone, which the two reads
    // below confirm.
    EXPECT_EQ(second.window->save(snapshotWith("222")), std::nullopt);
    EXPECT_NE(second.window->path(), first->path());
    EXPECT_EQ(readSessionFile(first->path(), 1 << 20), snapshotWith("111"));
    EXPECT_EQ(readSessionFile(second.window->path(), 1 << 20), snapshotWith("222"));

    // Kill one: the next start gets its entries and takes its file over.
    const std::string firstPath = first->path();
    first.reset();
    Started third = start();
    EXPECT_EQ(third.frisch, "111");
    EXPECT_EQ(third.notices, std::vector<std::string>{snapshotRestoredNotice()});
    EXPECT_EQ(third.window->path(), firstPath);
    EXPECT_EQ(start().frisch, "");  // both running windows hold theirs

    // End one normally: only its own snapshot goes.
    third.window->remove();
    EXPECT_FALSE(std::filesystem::exists(firstPath));
    EXPECT_EQ(readSessionFile(second.window->path(), 1 << 20), snapshotWith("222"));
    // A kill, unlike the remove() above, so this snapshot is there for the next start.
    second.window.reset();
    EXPECT_EQ(start().frisch, "222");
}

TEST_F(SnapshotFiles, AfterBothAreKilledEachStartRestoresOneAndSaysHowManyWait)
{
    auto older = windowThatSaved("111");
    auto newer = windowThatSaved("222");
    // The newer one by its time stamp, whatever the clock's resolution.
    const auto now = std::filesystem::last_write_time(newer->path());
    std::filesystem::last_write_time(older->path(), now - std::chrono::seconds(10));
    older.reset();
    newer.reset();

    // first, second and third stay in scope to the end. If first were dropped, its file would be
    // free again and the second start could get "222" once more.
    Started first = start();
    EXPECT_EQ(first.frisch, "222");
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(first.notices, (std::vector<std::string>{snapshotRestoredNotice(), moreSnapshotsNotice(1)}));
    Started second = start();
    EXPECT_EQ(second.frisch, "111");
    EXPECT_EQ(second.notices, std::vector<std::string>{snapshotRestoredNotice()});
    Started third = start();
    EXPECT_EQ(third.frisch, "");
    EXPECT_TRUE(third.notices.empty());
}

TEST_F(SnapshotFiles, ANormalEndLeavesNothingAndAWindowThatNeverSavedLeavesNoTrace)
{
    auto saved = windowThatSaved("111");
    saved->remove();
    std::make_unique<SnapshotFile>(path_)->remove();  // never saved: nothing to remove
    EXPECT_TRUE(files().empty());
    // Killed between taking its lock file and its first snapshot.
    const std::string lockFile = path_ + "-AbC123.lock";
    std::ofstream(lockFile) << "0";
    EXPECT_EQ(start().frisch, "");
    EXPECT_TRUE(files().empty());
}

TEST_F(SnapshotFiles, TheSingleSnapshotOfAnEarlierVersionIsRestoredOnce)
{
    ASSERT_TRUE(writeSessionFile(path_, snapshotWith("333")));
    Started first = start();
    EXPECT_EQ(first.frisch, "333");
    EXPECT_EQ(first.notices, std::vector<std::string>{snapshotRestoredNotice()});
    EXPECT_FALSE(std::filesystem::exists(path_));
    // first still holds the snapshot it took over, so this start finds nothing.
    EXPECT_EQ(start().frisch, "");
}

// The write fails for real in a child that a file-size limit stops, and
// the child then ends without a normal end.
TEST_F(SnapshotFiles, AStartAfterAFailedSaveDoesNotClaimACompleteRestore)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "WebAssembly has no processes to fork";
#endif
    // The size limit cannot be raised again without privileges, so it is set in a child and the
    // test process can go on writing.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child leaves through _exit, which runs no destructors and no test code of the
        // parent. Its exit code tells the result: 2 if the first save failed, 3 if the second gave
        // another message than expected, 0 if all went as planned.
        SnapshotFile window(path_);
        if (window.save(snapshotWith("111")))
            ::_exit(2);
        // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write return
        // EFBIG, which save() has to report.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto problem = window.save(snapshotWith("1112"));
        ::_exit(problem == snapshotNotSavedMessage(EFBIG, window.path()) ? 0 : 3);
    }
    int status = 0;
    // Waiting also makes sure the child is gone and its locks are free before start() looks.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    Started started = start();
    // The failed write left the earlier snapshot whole. "1112" is lost, which is why the notice
    // speaks of a partial restore.
    EXPECT_EQ(started.frisch, "111");
    EXPECT_EQ(started.notices, std::vector<std::string>{snapshotPartlyRestoredNotice()});
    // Once a write succeeds again, the file is complete once more.
    EXPECT_EQ(started.window->save(snapshotWith("444")), std::nullopt);
    started.window.reset();
    EXPECT_EQ(start().notices, std::vector<std::string>{snapshotRestoredNotice()});
}

TEST_F(SnapshotFiles, AFolderThatCannotBeMadeIsNamedAndTheNextWriteTriesAgain)
{
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "talvenor") << "a file where the folder belongs";
    SnapshotFile window(path_);
    // The message names the folder that is in the way, not the snapshot's path.
    EXPECT_EQ(window.save(snapshotWith("1")), snapshotNotSavedMessage(ENOTDIR, (folder_ / "talvenor").string()));
    std::filesystem::remove(folder_ / "talvenor");
    EXPECT_EQ(window.save(snapshotWith("1")), std::nullopt);
}

// The link takes the place of the window's own file between two saves. The save has to replace the
// link with a regular file; writing through it would overwrite "keep" in the target.
TEST_F(SnapshotFiles, NoWriteGoesThroughALink)
{
    std::filesystem::create_directories(folder_);
    const std::string target = (folder_ / "target").string();
    std::ofstream(target) << "keep";
    auto window = windowThatSaved("1");
    std::filesystem::remove(window->path());
    std::filesystem::create_symlink(target, window->path());
    EXPECT_EQ(window->save(snapshotWith("2")), std::nullopt);
    EXPECT_FALSE(std::filesystem::is_symlink(window->path()));
    EXPECT_EQ(readSessionFile(window->path(), 1 << 20), snapshotWith("2"));
    std::ifstream in(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep");
}

// What may stand where a snapshot is expected, at the single file of an
// earlier version or at a dead window's, and what the start says of it.
TEST_F(SnapshotFiles, WhatCannotBeReadIsMovedAsideWithANotice)
{
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no FIFOs in WebAssembly";
#endif
    enum class Kind { Damaged, Fifo, Folder, Link };
    struct Case {
        const char* name;
        Kind kind;
        // Selects the expected notice. It is true for whatever is not a regular file, even for a
        // link that leads to a good snapshot.
        bool notAFile;
    };
    const Case cases[] = {
        {"damaged", Kind::Damaged, false},
        {"FIFO", Kind::Fifo, true},
        {"folder", Kind::Folder, true},
        {"link to a good snapshot", Kind::Link, true},
    };
    // Runs each kind at both places, eight rounds in all. SetUp runs only once for them, so every
    // round empties the folder itself.
    for (const bool single : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (single ? " at the single file" : " at a dead window's"));
            std::filesystem::remove_all(folder_);
            std::filesystem::create_directories(folder_ / "talvenor");
            const std::string good = (folder_ / "good").string();
            std::ofstream(good) << snapshotWith("555");
            const std::string at = single ? path_ : path_ + "-Zz0099";
            // An unlocked lock file marks the snapshot as a dead window's. The single file has
            // none.
            if (!single)
                std::ofstream(at + ".lock") << "1";
            switch (c.kind) {
            case Kind::Damaged:
                std::ofstream(at) << "kaputt\n";
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
                break;
            case Kind::Folder:
                std::filesystem::create_directory(at);
                break;
            case Kind::Link:
                std::filesystem::create_symlink(good, at);
                break;
            }
            Started started = start();  // a FIFO opened for reading would hang here
            EXPECT_EQ(started.frisch, "");
            // A damaged single file is first taken over like a dead window's.
            std::string named = at;
            // The name it was taken over under is not known beforehand, so it is read back from
            // the moved file: session-Ab12Cd.bad would give session-Ab12Cd. The size check comes
            // first because size() - 4 would wrap for shorter names.
            if (single && !c.notAFile)
                for (const std::string& name : files())
                    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".bad") == 0)
                        named = (folder_ / "talvenor" / name.substr(0, name.size() - 4)).string();
            const std::string notice = c.notAFile ? snapshotNotAFileNotice(named, named + ".bad")
                                                  : snapshotUnreadableNotice(named, named + ".bad");
            EXPECT_EQ(started.notices, std::vector<std::string>{notice});
            // symlink_status looks at the entry itself. A plain exists() would follow a link and
            // answer for its target.
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(at)));
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(named + ".bad")));
            EXPECT_EQ(files().size(), 1u);  // the moved file alone: no lock file stays
            // In the link case only the link may move; the snapshot it points to stays as it was.
            std::ifstream in(good);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), snapshotWith("555"));
            // The .bad file must not be taken for a snapshot by the next start.
            EXPECT_TRUE(start().notices.empty());  // said once
        }
    }
}

// A file goes only if its name has the prefix and a tail like aB3xY9, and if nobody locks it.
// long-name fails the first test, Qq7Rr8 the second.
TEST_F(SnapshotFiles, AStartRemovesTheTemporaryFilesOfKilledWritesOnly)
{
    std::filesystem::create_directories(folder_ / "talvenor");
    const auto in = [&](const char* name) { return (folder_ / "talvenor" / name).string(); };
    std::ofstream(in(".talvenor-export-aB3xY9")) << "left by a kill";
    std::ofstream(in(".talvenor-export-long-name")) << "not ours";
    std::ofstream(in("notes.txt")) << "not ours";
    // A writer that still runs holds its temporary file locked.
    const int writing = ::open(in(".talvenor-export-Qq7Rr8").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(writing, 0);
    // An flock lock belongs to the open file description, so it also holds against a second open()
    // in this same process, and no child is needed here.
    ASSERT_EQ(::flock(writing, LOCK_EX), 0);
    start();
    EXPECT_EQ(files(),
              (std::vector<std::string>{".talvenor-export-Qq7Rr8", ".talvenor-export-long-name", "notes.txt"}));
    ::close(writing);
}

}  // namespace
}  // namespace talvenor
