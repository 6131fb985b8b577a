#include "session/session_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace talvenor {
namespace {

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
        std::filesystem::remove_all(folder_);
        path_ = (folder_ / "talvenor" / "session").string();
    }
    void TearDown() override
    {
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
    EXPECT_FALSE(readSessionFile(path_, 5));  // larger than the limit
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

}  // namespace
}  // namespace talvenor
