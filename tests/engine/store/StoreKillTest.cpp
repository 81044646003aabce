// The SQLite store under kill -9: a child process grants unlocks in batches, one flush per batch,
// and reports each batch whose flush succeeded; the parent kills it at a random moment, reopens the
// store and checks that every reported batch is there, that a batch is stored whole or not at all,
// and that the file was never set aside as damaged. The store folder carries over from run to run.
// VELMORA_STORE_KILL_RUNS sets the number of runs (default 200), VELMORA_STORE_KILL_SEED the seed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/store/UserStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kDefaultRuns = 200;
constexpr int kKeysPerBatch = 3;
constexpr int kMaxBatchesPerRun = 100000;  // a child that is never killed stops on its own
constexpr int kMaxKillDelayMicroseconds = 25000;

// Forwards to the SQLite backend, remembering whether the last commit succeeded and what open loaded.
class WatchedBackend final : public StoreBackend {
  public:
    WatchedBackend(bool& committed, std::map<std::string, StoredValue>* loaded)
        : inner_(createSqliteStoreBackend()), committed_(committed), loaded_(loaded) {}
    bool open(const std::string& path, std::map<std::string, StoredValue>& loaded) override {
        const bool ok = inner_->open(path, loaded);
        if (loaded_) *loaded_ = loaded;
        return ok;
    }
    bool writable() const override { return inner_->writable(); }
    bool openedBusy() const override { return inner_->openedBusy(); }
    CommitResult commit(const StoreChanges& changes, bool waitIfBusy) override {
        const CommitResult result = inner_->commit(changes, waitIfBusy);
        committed_ = result.kind == CommitResult::Kind::Stored;
        return result;
    }

  private:
    std::unique_ptr<StoreBackend> inner_;
    bool& committed_;
    std::map<std::string, StoredValue>* loaded_;
};

std::string batchKey(int run, int batch, int part) {
    return "unlock_" + std::to_string(run) + "_" + std::to_string(batch) + "_" + std::to_string(part);
}

long environmentNumber(const char* name, long fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : fallback;
}

// The child: open, then grant batch after batch, writing each flushed batch's number to `report`.
[[noreturn]] void grantUntilKilled(const std::string& dir, int run, int report) {
    UserStore store;
    bool committed = false;
    store.open(dir, std::make_unique<WatchedBackend>(committed, nullptr));
    for (int32_t batch = 0; batch < kMaxBatchesPerRun; ++batch) {
        for (int part = 0; part < kKeysPerBatch; ++part)
            store.setBoolForKey(batchKey(run, batch, part), true);
        committed = false;
        store.flush();
        if (committed && write(report, &batch, sizeof batch) != sizeof batch) break;
    }
    _exit(0);
}

TEST(StoreKill, EveryReportedFlushSurvivesAKillAndNoFileIsHalfWritten) {
    const long runs = environmentNumber("VELMORA_STORE_KILL_RUNS", kDefaultRuns);
    const auto seed = static_cast<uint32_t>(environmentNumber("VELMORA_STORE_KILL_SEED", 20261227));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicroseconds);
    SCOPED_TRACE("VELMORA_STORE_KILL_SEED=" + std::to_string(seed));

    const fs::path dir = fs::temp_directory_path() / ("velmora_store_kill_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    trace::setSink({});

    std::set<std::string> reported;  // keys of every batch a child reported flushed
    long killedMidway = 0;
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            grantUntilKilled(dir.string(), run, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killedMidway += WIFSIGNALED(status) ? 1 : 0;

        int32_t batch = 0;
        int flushed = 0;
        while (read(pipeEnds[0], &batch, sizeof batch) == sizeof batch) {
            ASSERT_EQ(batch, flushed) << "batches are reported in order";
            for (int part = 0; part < kKeysPerBatch; ++part) reported.insert(batchKey(run, batch, part));
            ++flushed;
        }
        close(pipeEnds[0]);

        // Restart: every reported key is back; the one batch in flight is all there or all missing.
        std::map<std::string, StoredValue> loaded;
        {
            bool committed = false;
            UserStore store;
            store.open(dir.string(), std::make_unique<WatchedBackend>(committed, &loaded));
            store.close();
        }
        for (const std::string& key : reported)
            ASSERT_TRUE(loaded.count(key)) << key << " was flushed and is lost";
        int inFlight = 0;
        for (int part = 0; part < kKeysPerBatch; ++part)
            inFlight += loaded.count(batchKey(run, flushed, part));
        ASSERT_TRUE(inFlight == 0 || inFlight == kKeysPerBatch)
            << "batch " << flushed << " is stored in part";
        if (inFlight)
            for (int part = 0; part < kKeysPerBatch; ++part) reported.insert(batchKey(run, flushed, part));
        ASSERT_EQ(loaded.size(), reported.size()) << "keys that no flush wrote";
        for (const auto& entry : fs::directory_iterator(dir))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt"), std::string::npos)
                << "the store was set aside as damaged: " << entry.path();
    }
    std::printf("%ld runs, %zu keys flushed, %ld killed while granting\n", runs, reported.size(),
                killedMidway);
    EXPECT_GT(killedMidway, runs / 2) << "the kills should mostly land while the child is granting";
    EXPECT_GT(reported.size(), 0u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
