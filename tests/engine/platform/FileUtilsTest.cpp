// Asset paths, the writable folder and whole-file reads.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/FileUtils.h"

namespace engine::files {
namespace {

namespace fs = std::filesystem;

// Checks path joining, file lookup and whole-file reads, and the choice and creation of the
// writable folder, against real files on disk. Every test gets its own temporary folder, named by
// process id and test name, so parallel runs and a child process don't collide. The asset root
// outlives a single test, so SetUp saves it and TearDown puts it back before deleting the folder.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("velmora-files-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "assets");
        savedRoot_ = assetRoot();
    }
    void TearDown() override {
        setAssetRoot(savedRoot_);
        fs::remove_all(dir_);
    }
    fs::path dir_;
    std::string savedRoot_;
};

TEST_F(FileUtilsTest, FullPathJoinsTheAssetRoot) {
    struct Case {
        const char* root;
        const char* name;
        const char* expected;
    };
    // An empty root adds no slash, a root that ends in one gets no second, and a name starting
    // with a slash ignores the root.
    const Case cases[] = {
        {"", "a.png", "a.png"},
        {"assets", "a.png", "assets/a.png"},
        {"assets/", "a.png", "assets/a.png"},
        {"/data/assets", "sub/a.png", "/data/assets/sub/a.png"},
        {"/data/assets", "/abs/a.png", "/abs/a.png"},
    };
    for (const Case& c : cases) {
        setAssetRoot(c.root);
        EXPECT_EQ(assetRoot(), c.root);
        EXPECT_EQ(fullPathForFilename(c.name), c.expected) << c.root << " + " << c.name;
    }
}

TEST_F(FileUtilsTest, ExistenceAndReadsLookInTheAssetRoot) {
    // The explicit length of 13 keeps the bytes after the embedded zero; without it the string
    // would end at "binary".
    const std::string content("binary\0bytes\n", 13);
    // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
    // reads below.
    std::ofstream(dir_ / "assets" / "data.bin", std::ios::binary) << content;
    setAssetRoot((dir_ / "assets").string());

    std::string read;
    // The second name is already joined and absolute, so joining it again must leave it unchanged.
    for (const std::string& name : {std::string("data.bin"), fullPathForFilename("data.bin")}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(isFileExist(name));
        read.clear();
        ASSERT_TRUE(readFile(name, read));
        EXPECT_EQ(read, content);
    }
    EXPECT_FALSE(isFileExist("missing.bin"));
    EXPECT_FALSE(isFileExist((dir_ / "assets").string())) << "a folder is not a file";
    // A failed read must leave the caller's buffer as it was.
    read = "kept";
    EXPECT_FALSE(readFile("missing.bin", read));
    EXPECT_EQ(read, "kept");
}

TEST_F(FileUtilsTest, SetWritablePathCreatesItAndEndsWithSlash) {
    const fs::path target = dir_ / "store" / "nested";
    setWritablePath(target.string());
    EXPECT_EQ(writablePath(), target.string() + "/");
    EXPECT_TRUE(fs::is_directory(target));
    // Repeating the call with a trailing slash covers a folder that already exists and must not
    // yield a double slash.
    setWritablePath(target.string() + "/");
    EXPECT_EQ(writablePath(), target.string() + "/");
}

// The default is chosen once per process, so it is checked in a fresh one.
TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
    // The threadsafe style starts the test binary anew for each exit check, so SetUp runs again
    // there under a new process id and no earlier call has settled the default.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string xdg = (dir_ / "xdg").string();
    EXPECT_EXIT(
        {
            setenv("XDG_DATA_HOME", xdg.c_str(), 1);
            const bool ok = writablePath() == xdg + "/velmora/" && fs::is_directory(xdg + "/velmora");
            fs::remove_all(dir_);  // the child's own folder: it never reaches TearDown
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string home = (dir_ / "home").string();
    EXPECT_EXIT(
        {
            unsetenv("XDG_DATA_HOME");
            setenv("HOME", home.c_str(), 1);
            const bool ok = writablePath() == home + "/.local/share/velmora/" &&
                            fs::is_directory(home + "/.local/share/velmora");
            fs::remove_all(dir_);
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace engine::files
