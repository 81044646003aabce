// Saving a PNG where the disk cannot take it, and after runs killed while saving: a file-size limit
// (SIGXFSZ ignored, as the game does) fails the save and keeps the old file; the next save removes
// the temporaries of dead writers of the same file and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/ImageWriter.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineSession.h"

namespace engine::render {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPhoto = "Image_Save.png";

// Pixels that do not compress: the PNG is about as large as the pixels.
Image noiseImage(int width, int height) {
    Image image{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4)};
    uint32_t state = 12345;
    for (uint8_t& byte : image.rgba) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<uint8_t>(state >> 24);
    }
    return image;
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A process id that no process has any more: a child that has already exited and been reaped.
pid_t deadProcessId() {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

TEST(PngSaveFailure, FileSizeLimitFailsTheSaveAndKeepsTheOldFile) {
    testing_support::TempDir dir;
    const fs::path path = dir.path() / kPhoto;
    ASSERT_TRUE(savePNG(noiseImage(8, 8), path.string()));
    const std::string old = contents(path);

    // Exit code of the child: 0 the save failed naming the file, 1 it claimed success, 2 set-up.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const rlim_t limit = 16 * 1024;
        const rlimit fileSize{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fileSize) != 0) _exit(2);
        std::string error;
        if (writePNGFile(noiseImage(256, 256), path.string(), error)) _exit(1);
        _exit(error.find(path.string()) != std::string::npos ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save reported success past the file-size limit";
    EXPECT_TRUE(contents(path) == old) << "the old file was replaced";
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{kPhoto});
}

// Runs killed while saving leave "NAME.tmp-PID-N"; the next save of NAME removes those of dead
// processes, and nothing that only looks similar.
TEST(PngSaveFailure, NextSaveRemovesTheTemporariesOfDeadWritersOnly) {
    testing_support::TempDir dir;
    testing_support::TempDir outside;
    const std::string dead = std::to_string(deadProcessId());
    const std::string own = std::to_string(getpid());
    const std::vector<std::string> stale = {
        std::string(kPhoto) + ".tmp-" + dead + "-1", std::string(kPhoto) + ".tmp-" + dead + "-80",
        std::string(kPhoto) + ".tmp-" + own + "-9999",  // an earlier run that had this process id
    };
    const std::vector<std::string> kept = {
        std::string(kPhoto) + ".tmp-1-1",  // process 1 runs: its write may be going on
        std::string(kPhoto) + ".tmp-" + dead,
        std::string(kPhoto) + ".tmp-" + dead + "-1.bak",
        std::string(kPhoto) + ".tmp-" + dead + "-x",
        std::string(kPhoto) + ".tmp--1",
        std::string(kPhoto) + ".tmp-0-1",
        "Other.png.tmp-" + dead + "-1",
        "image_save.png.tmp-" + dead + "-1",
        "x" + std::string(kPhoto) + ".tmp-" + dead + "-1",
        "velmora_store.sqlite",
    };
    for (const std::string& name : stale) std::ofstream(dir.path() / name) << "half a photo";
    for (const std::string& name : kept) std::ofstream(dir.path() / name) << "keep";
    const std::string folderName = std::string(kPhoto) + ".tmp-" + dead + "-2";
    fs::create_directories(dir.path() / folderName / "inside");
    const std::string linkName = std::string(kPhoto) + ".tmp-" + dead + "-3";
    std::ofstream(outside.path() / "target") << "not ours";
    fs::create_symlink(outside.path() / "target", dir.path() / linkName);

    ASSERT_TRUE(savePNG(noiseImage(4, 4), (dir.path() / kPhoto).string()));

    std::vector<std::string> expected = kept;
    expected.insert(expected.end(), {kPhoto, folderName, linkName});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
    EXPECT_TRUE(fs::exists(dir.path() / folderName / "inside"));
    EXPECT_EQ(contents(outside.path() / "target"), "not ours");
}

}  // namespace
}  // namespace engine::render
