// The SQLite store on a full disk, made real by a file-size limit: a child process that keeps
// granting unlocks past the limit gets a clear error line, does not crash, and leaves every key that
// was stored before it started readable in a file that is not set aside as damaged. The game program
// itself under such a limit, set as a shell's ulimit sets it, keeps playing instead of dying of it.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/store/UserStore.h"
#include "tests/support/EngineSession.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kStoredKeys = 50;     // granted before the disk fills
constexpr int kGrantedKeys = 4000;  // far more than the limit holds
constexpr int kKeysPerFlush = 40;
constexpr rlim_t kFileLimit = 64 * 1024;  // bytes any one file of the child may reach

std::string storedKey(int i) {
    return "lips[" + std::to_string(i) + "]";
}
std::string grantedKey(int i) {
    return "unlock_after_the_disk_filled_" + std::to_string(i);
}

// The child: every trace line that reports an error goes to `report`, one byte each.
[[noreturn]] void grantPastTheLimit(const std::string& dir, int report) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead of killing
    const rlimit limit{kFileLimit, kFileLimit};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    trace::setSink([report](const std::string& line) {
        if (line.find(" error ") != std::string::npos && write(report, "e", 1) != 1) _exit(4);
    });
    UserStore store;
    store.open(dir);
    for (int i = 0; i < kGrantedKeys; ++i) {
        store.setBoolForKey(grantedKey(i), true);
        if (i % kKeysPerFlush == 0) store.flush();
    }
    store.close();
    trace::setSink({});
    _exit(0);
}

TEST(StoreFullDisk, FileSizeLimitGivesAnErrorAndKeepsWhatWasStored) {
    const fs::path dir = fs::temp_directory_path() / ("velmora_store_full_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    trace::setSink({});
    {
        UserStore store;
        store.open(dir.string());
        for (int i = 1; i <= kStoredKeys; ++i) store.setBoolForKey(storedKey(i), true);
        store.flush();
        store.close();
    }

    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        grantPastTheLimit(dir.string(), pipeEnds[1]);
    }
    close(pipeEnds[1]);
    int errors = 0;
    char byte = 0;
    while (read(pipeEnds[0], &byte, 1) == 1) ++errors;
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died of signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_GE(errors, 1) << "a full disk is reported";

    UserStore store;
    store.open(dir.string());
    for (int i = 1; i <= kStoredKeys; ++i) EXPECT_TRUE(store.getBoolForKey(storedKey(i))) << storedKey(i);
    store.close();
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
    fs::remove_all(dir);
}

// Below the 32 KiB wal-index that SQLite makes beside the store when it opens it for writing.
constexpr rlim_t kGameFileLimit = 24 * 1024;
constexpr int kTraceFd = 3;  // the game's trace goes to the test through a pipe, which has no size limit
// The launch writes the first-run marker, then play goes on to the activity map and back.
constexpr const char* kPlayScript =
    "wait 11.5\n"    // loading screen
    "tap 550 607\n"  // Play
    "wait 2\n"
    "back\n"
    "wait 2\n";

// From the loading screen to the photo shoot and one camera tap; the photo is larger than the limit.
constexpr const char* kPhotoScript =
    "wait 11.5\n"    // loading screen
    "tap 550 607\n"  // Play
    "wait 2\n"
    "tap 188 154\n"  // the photo house
    "wait 2\n"
    "tap 80 730\n"  // the camera
    "wait 2\n";

struct GameRun {
    int status = 0;
    std::string trace;
};

// Runs the game program headless under `limit`, with SIGXFSZ at its default as a shell leaves it.
GameRun runGameUnderFileLimit(const std::string& storeDir, const std::string& scriptPath, rlim_t limit) {
    const std::string program = std::string(VELMORA_BINARY_DIR) + "/velmora";
    const std::string tracePath = "/dev/fd/" + std::to_string(kTraceFd);
    std::vector<std::string> args = {program,   "--headless", "--script", scriptPath, "--trace",
                                     tracePath, "--store",    storeDir,   "--assets", VELMORA_ASSET_DIR};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    GameRun run;
    int traceEnds[2];
    if (pipe(traceEnds) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        const rlimit fileLimit{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &fileLimit) != 0 || dup2(traceEnds[1], kTraceFd) < 0) _exit(126);
        for (int end : traceEnds)
            if (end != kTraceFd) close(end);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(traceEnds[1]);
    char buffer[4096];
    ssize_t got;
    while ((got = read(traceEnds[0], buffer, sizeof buffer)) > 0) run.trace.append(buffer, got);
    close(traceEnds[0]);
    if (child > 0) waitpid(child, &run.status, 0);
    return run;
}

TEST(StoreFullDisk, GameUnderAFileSizeLimitKeepsPlayingAndKeepsItsStore) {
    testing_support::TempDir dir;
    const std::string storeDir = dir.str() + "/store";
    fs::create_directories(storeDir);
    const std::vector<std::string> storedKeys = {"boylevel", "leglevel", "lips[4]", "dress[2]"};
    trace::setSink({});
    {
        UserStore store;
        store.open(storeDir);
        for (const auto& key : storedKeys) store.setBoolForKey(key, true);
        store.close();  // no first-run marker yet: the launch writes it
    }
    const std::string script = dir.str() + "/script.txt";
    std::ofstream(script) << kPlayScript;

    GameRun run = runGameUnderFileLimit(storeDir, script, kGameFileLimit);
    ASSERT_TRUE(WIFEXITED(run.status)) << "the game died of signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_NE(run.trace.find(" store temp 1\n"), std::string::npos) << "the launch wrote to the store";
    EXPECT_NE(run.trace.find(" scene level_screen radial\n"), std::string::npos);
    EXPECT_NE(run.trace.find(" > back\n"), std::string::npos) << "the script ran to its end";
    const std::string storeFile = storeDir + "/velmora_store.sqlite";
    std::vector<std::string> storeErrors;
    std::istringstream lines(run.trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" error store: ") != std::string::npos) storeErrors.push_back(line);
    ASSERT_EQ(storeErrors.size(), 1u) << "said once";
    EXPECT_NE(storeErrors[0].find(storeFile + " cannot be written"), std::string::npos) << storeErrors[0];

    UserStore store;
    store.open(storeDir);
    for (const auto& key : storedKeys) EXPECT_TRUE(store.getBoolForKey(key)) << key;
    store.close();
    for (const auto& entry : fs::directory_iterator(storeDir))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos) << entry.path();
}

// A photo that cannot be written whole under the limit leaves the previous one as it was: one
// error line naming the file, no saved line, no temporary file beside it, and the game plays on.
TEST(StoreFullDisk, GameUnderAFileSizeLimitKeepsThePreviousPhoto) {
    testing_support::TempDir dir;
    const std::string storeDir = dir.str() + "/store";
    fs::create_directories(storeDir);
    const std::string photo = storeDir + "/Image_Save.png";
    const std::string previous(64 * 1024, 'p');  // stands for the last good photo
    std::ofstream(photo, std::ios::binary) << previous;
    const std::string script = dir.str() + "/script.txt";
    std::ofstream(script) << kPhotoScript;

    GameRun run = runGameUnderFileLimit(storeDir, script, kGameFileLimit);
    ASSERT_TRUE(WIFEXITED(run.status)) << "the game died of signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 0);
    EXPECT_NE(run.trace.find(" scene photo_view_playarea plain\n"), std::string::npos);
    EXPECT_NE(run.trace.find(" > tap 80 730\n"), std::string::npos) << "the camera was tapped";
    EXPECT_EQ(run.trace.find(" saved Image_Save.png"), std::string::npos);
    int photoErrors = 0;
    std::istringstream lines(run.trace);
    for (std::string line; std::getline(lines, line);)
        if (line.find(" error ") != std::string::npos && line.find(photo) != std::string::npos) ++photoErrors;
    EXPECT_EQ(photoErrors, 1) << run.trace;

    std::ifstream in(photo, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, previous) << "the previous photo is kept as it was";
    for (const auto& entry : fs::directory_iterator(storeDir)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "Image_Save.png" || name.starts_with("velmora_store.sqlite")) << name;
    }
}

}  // namespace
}  // namespace engine
