// The store front with a recording backend: reads, defaults, trace lines of writes, what a flush
// commits (and when it commits nothing), retry after a failed commit, flush on close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/store/UserStore.h"

namespace engine {
namespace {

using Changes = std::vector<std::pair<std::string, StoredValue>>;

// Shared between a test and the backend it hands over: the store owns the backend, so the test
// steers failures and reads commits through this log. The fixture declares it before the store, so
// it outlives the reference the backend keeps.
struct BackendLog {
    std::string openedPath;
    std::vector<Changes> commits;
    bool failCommits = false;
};

// Stands in for the SQLite backend with a fixed map as the file's contents. A commit only goes to
// the log and never changes that map.
class RecordingBackend : public StoreBackend {
  public:
    RecordingBackend(BackendLog& log, std::map<std::string, StoredValue> contents = {})
        : log_(log), contents_(std::move(contents)) {}
    bool open(const std::string& path, std::map<std::string, StoredValue>& loaded) override {
        log_.openedPath = path;
        loaded = contents_;
        return true;
    }
    CommitResult commit(const Changes& changes, bool) override {
        // A failing commit returns before it is recorded, so the log's commits hold successful
        // ones only.
        if (log_.failCommits) return {CommitResult::Kind::Failed, "disk full"};
        log_.commits.push_back(changes);
        // A default result counts as stored; otherwise the keys would stay dirty and a second
        // flush would commit them again.
        return {};
    }

  private:
    BackendLog& log_;
    std::map<std::string, StoredValue> contents_;
};

class UserStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The sink is global and captures this fixture, so TearDown has to replace it before the
        // fixture goes away.
        trace::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { trace::setSink({}); }
    void openWith(std::map<std::string, StoredValue> contents = {}) {
        // The folder ends in a slash on purpose: the expected path has exactly one slash before
        // the file name.
        store.open("/tmp/somewhere/", std::make_unique<RecordingBackend>(backend, std::move(contents)));
    }

    BackendLog backend;
    UserStore store;
    std::vector<std::string> lines;
};

constexpr auto kInt = StoredValue::Type::Integer;
constexpr auto kBool = StoredValue::Type::Boolean;

TEST_F(UserStoreTest, ReadsLoadedValuesAndDefaultsForMissingKeys) {
    openWith({{"temp", {kInt, 7}}, {"leglevel", {kBool, 1}}});
    EXPECT_EQ(backend.openedPath, "/tmp/somewhere/velmora_store.sqlite");
    EXPECT_EQ(store.path(), backend.openedPath);

    EXPECT_EQ(store.getIntegerForKey("temp"), 7);
    EXPECT_TRUE(store.getBoolForKey("leglevel"));
    // A boolean key reads as 0/1, an integer key as false/true.
    EXPECT_EQ(store.getIntegerForKey("leglevel"), 1);
    // An integer reads as true when it is not zero, here 7; -5 does so in the next test.
    EXPECT_TRUE(store.getBoolForKey("temp"));

    EXPECT_FALSE(store.hasKey("absent"));
    EXPECT_EQ(store.getIntegerForKey("absent"), 0);
    EXPECT_FALSE(store.getBoolForKey("absent"));
    // The fallback differs from the plain default of 0, which shows that it is really passed
    // through for a missing key.
    EXPECT_EQ(store.getIntegerForKey("absent", 42), 42);
    EXPECT_TRUE(store.getBoolForKey("absent", true));
}

// No backend is opened here, so the values are served from memory alone.
TEST_F(UserStoreTest, CrossTypeReadsOfWrittenValues) {
    store.setBoolForKey("b", false);
    store.setIntegerForKey("zero", 0);
    store.setIntegerForKey("neg", -5);
    // The fallback 9 would show up if a stored false were mistaken for a missing key; the same
    // goes for zero with the fallback true.
    EXPECT_EQ(store.getIntegerForKey("b", 9), 0);
    EXPECT_FALSE(store.getBoolForKey("zero", true));
    EXPECT_TRUE(store.getBoolForKey("neg"));
    EXPECT_EQ(store.getIntegerForKey("neg"), -5);
}

TEST_F(UserStoreTest, EveryWriteIsTracedEvenWhenUnchanged) {
    trace::setFrame(3);
    store.setIntegerForKey("temp", 1);
    store.setIntegerForKey("temp", 1);
    store.setBoolForKey("lips[4]", true);
    store.setBoolForKey("lips[4]", false);
    store.setIntegerForKey("set_language", -12);
    store.flush();
    // The frame number is global and begins each trace line, so it is put back to 0 for tests that
    // expect "0 store-flush".
    trace::setFrame(0);
    EXPECT_EQ(lines, (std::vector<std::string>{"3 store temp 1", "3 store temp 1", "3 store lips[4] true",
                                               "3 store lips[4] false", "3 store set_language -12",
                                               "3 store-flush"}));
}

// Writes a=1, b=true, a=2 must arrive as two entries, a=2 then b=1: the second write to a replaces
// its value and adds no entry.
TEST_F(UserStoreTest, FlushCommitsEachDirtyKeyOnceWithItsLastValue) {
    openWith({{"kept", {kInt, 5}}});
    store.setIntegerForKey("a", 1);
    store.setBoolForKey("b", true);
    store.setIntegerForKey("a", 2);
    store.flush();
    ASSERT_EQ(backend.commits.size(), 1u);
    const Changes& c = backend.commits[0];
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].first, "a");
    EXPECT_EQ(c[0].second.type, kInt);
    EXPECT_EQ(c[0].second.value, 2);
    EXPECT_EQ(c[1].first, "b");
    EXPECT_EQ(c[1].second.type, kBool);
    EXPECT_EQ(c[1].second.value, 1);

    // Nothing changed since: the flush is traced but commits nothing.
    lines.clear();
    store.flush();
    EXPECT_EQ(backend.commits.size(), 1u);
    EXPECT_EQ(lines, std::vector<std::string>{"0 store-flush"});

    // Rewriting an unchanged value still counts as a write to store.
    store.setIntegerForKey("kept", 5);
    store.flush();
    ASSERT_EQ(backend.commits.size(), 2u);
    EXPECT_EQ(backend.commits[1].size(), 1u);
}

TEST_F(UserStoreTest, FailedCommitKeepsChangesForTheNextFlush) {
    openWith();
    store.setBoolForKey("dress[2]", true);
    backend.failCommits = true;
    store.flush();
    EXPECT_TRUE(backend.commits.empty());
    // The failed flush takes nothing back in memory; the new value stays readable.
    EXPECT_TRUE(store.getBoolForKey("dress[2]"));
    bool errorLogged = false;
    for (const auto& line : lines)
        errorLogged |= line.find(" error ") != std::string::npos &&
                       line.find("velmora_store.sqlite") != std::string::npos;
    EXPECT_TRUE(errorLogged);

    backend.failCommits = false;
    store.setIntegerForKey("temp", 1);
    store.flush();
    ASSERT_EQ(backend.commits.size(), 1u);
    // The retry carries the key left over from the failed flush together with the one written
    // since.
    ASSERT_EQ(backend.commits[0].size(), 2u);
    EXPECT_EQ(backend.commits[0][0].first, "dress[2]");
    EXPECT_EQ(backend.commits[0][1].first, "temp");
}

TEST_F(UserStoreTest, CloseFlushesPendingWrites) {
    openWith();
    store.setIntegerForKey("temp", 1);
    store.close();
    ASSERT_EQ(backend.commits.size(), 1u);
    EXPECT_EQ(backend.commits[0][0].first, "temp");
    // Closing also empties the memory, so a key that was just committed is no longer found until
    // the next open.
    EXPECT_FALSE(store.hasKey("temp"));
}

TEST_F(UserStoreTest, WritesBeforeOpenAreKeptOverTheFileAndCommittedLater) {
    store.setIntegerForKey("temp", 1);
    // This flush must leave the key marked as changed, or the commit after opening would miss it.
    store.flush();  // memory only: nothing to commit to
    openWith({{"temp", {kInt, 0}}, {"other", {kInt, 3}}});
    EXPECT_EQ(store.getIntegerForKey("temp"), 1);
    EXPECT_EQ(store.getIntegerForKey("other"), 3);
    store.flush();
    ASSERT_EQ(backend.commits.size(), 1u);
    // Only temp is committed, with the memory's 1 over the file's 0; other was merely loaded and
    // is not a change.
    ASSERT_EQ(backend.commits[0].size(), 1u);
    EXPECT_EQ(backend.commits[0][0].first, "temp");
    EXPECT_EQ(backend.commits[0][0].second.value, 1);
}

}  // namespace
}  // namespace engine
