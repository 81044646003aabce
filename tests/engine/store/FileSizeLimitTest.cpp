// The SQLite store on a full disk, made real by a file-size limit: a child process that keeps
// granting unlocks past the limit gets a clear error line, does not crash, and leaves every key that
// was stored before it started readable in a file that is not set aside as damaged.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/Trace.h"
#include "engine/store/UserStore.h"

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

}  // namespace
}  // namespace engine
