// Reward callback: which keys a reward stores for the pending unlock requests, in which order, with
// a flush after each store; flags and item numbers survive it; a call from another thread waits for
// the engine thread's next frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "app/SharedState.h"
#include "app/SharedStateForTests.h"
#include "engine/core/Director.h"
#include "engine/store/UserStore.h"
#include "tests/app/TraceLines.h"

namespace {

// Keeps every commit, so the test sees what each flush wrote.
class CommitLog : public engine::StoreBackend {
  public:
    // The log is held by reference, so it has to outlive this backend; the fixture owns it and
    // closes the store in TearDown, before its own members are destroyed.
    explicit CommitLog(std::vector<std::vector<std::string>>& commits) : commits_(commits) {}
    // Leaves the map of loaded values untouched, so a test starts without keys from an earlier
    // one.
    bool open(const std::string&, std::map<std::string, engine::StoredValue>&) override { return true; }
    // Adds one inner vector per commit, keys only; the values are dropped because tests read them
    // back through the store.
    engine::CommitResult commit(const engine::StoreChanges& changes, bool) override {
        std::vector<std::string> keys;
        for (const auto& [key, value] : changes) keys.push_back(key);
        commits_.push_back(keys);
        return {};
    }

  private:
    std::vector<std::vector<std::string>>& commits_;
};

class RewardCallbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        resetSharedStateForTests();
        // The test's name is part of the path, so the tests of one run don't share a directory.
        dir = std::filesystem::temp_directory_path() /
              ("velmora_reward_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + '_' +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
        engine::UserStore::getInstance().open(dir.string(), std::make_unique<CommitLog>(commits));
        // The test thread created the director, so it is the engine thread.
        ASSERT_TRUE(engine::Director::getInstance()->isMainThread());
        // The trace member has been collecting since the fixture was constructed; lines caused by
        // the set-up are dropped so that counts cover the test body only.
        trace.clear();
    }
    void TearDown() override {
        engine::Director::getInstance()->reset();  // frames stepped here do not number later tests' lines
        // Closed before its directory is deleted and while the commit log still exists.
        engine::UserStore::getInstance().close();
        std::filesystem::remove_all(dir);
        resetSharedStateForTests();
    }

    // Asks the store itself, not the commit log, so it also answers after the shared state has
    // been reset.
    static bool stored(const std::string& key) { return engine::UserStore::getInstance().getBoolForKey(key); }
    // Keys in the order of their first commit.
    std::vector<std::string> firstCommitOrder() const {
        // Repeats are skipped: commits {a}, {b}, {a} give a, b. This keeps the order check
        // independent of how often a reward commits the same key.
        std::vector<std::string> order;
        for (const auto& commit : commits) {
            for (const auto& key : commit) {
                if (std::find(order.begin(), order.end(), key) == order.end()) order.push_back(key);
            }
        }
        return order;
    }

    std::filesystem::path dir;
    std::vector<std::vector<std::string>> commits;
    TraceLines trace;
};

// One reward makes five passes and logs this at the start of each; kEndLine follows once after the
// last pass, so counting kEndLine counts the rewards that ran.
const std::string kPassLine = "getfree_dress_video_Play";
const std::string kEndLine = "get_free_item_video callRewardedVideo";

TEST_F(RewardCallbackTest, WithoutARequestOnlyLogs) {
    callCppMethod();
    std::vector<std::string> expected(5, kPassLine);
    expected.push_back(kEndLine);
    EXPECT_EQ(trace.of("log"), expected);
    // Without a request the backend must not be reached at all, not even with an empty change set.
    EXPECT_TRUE(commits.empty());
    EXPECT_FALSE(stored("leglevel"));
    EXPECT_FALSE(stored("lips[0]"));
}

TEST_F(RewardCallbackTest, EveryRequestedCategoryIsStoredInOrderWithAFlushEach) {
    // Item numbers run from 2 to 10, then restart at 1: the first category gets (1 % 10) + 1 = 2,
    // the ninth 10, the tenth 1 and the sixteenth 7. Neighbours differ, so a key built from the
    // wrong counter shows up.
    int number = 1;
    struct Request {
        int* flag;
        int* item;
    };
    for (Request request : std::initializer_list<Request>{{&getfree_Boy_dress_var, &boy_dress_count},
                                                          {&getfree_dress_var, &dress_count},
                                                          {&getfree_hair_var, &hair_count},
                                                          {&getfree_earing_var, &earing_count},
                                                          {&getfree_shoes_var, &shoes_count},
                                                          {&getfree_flower_var, &flower_count},
                                                          {&getfree_crown_var, &crown_count},
                                                          {&getfree_EYE_LENCE_USE_var, &lence_count},
                                                          {&getfree_EYE_LASH_USE_var, &lash_count},
                                                          {&getfree_EYE_LINER_USE_var, &liner_count},
                                                          {&getfree_EYE_SHADOW_USE_var, &shadow_count},
                                                          {&getfree_BLUSH_USE_var, &blush_count},
                                                          {&getfree_HAIR_USE_var, &makeuphair_count},
                                                          {&getfree_EARING_USE_var, &makeupearing_count},
                                                          {&getfree_LIPS_USE_var, &lips_count},
                                                          {&getfree_CROWN_USE_var, &makeupcrown_count}}) {
        *request.flag = 1;
        *request.item = (number++ % 10) + 1;
    }
    // Set last but expected first in the store: the order comes from the callback, not from the
    // order in which requests were made.
    getfree_boy_level_var = 1;
    getfree_Legspa_level_var = 1;

    callCppMethod();

    // Stored names can't be derived from the flag names: getfree_earing_var, for example, stores
    // under "earning". The list has to spell each key exactly as it is stored.
    EXPECT_EQ(firstCommitOrder(),
              (std::vector<std::string>{"leglevel", "boylevel", "boydress[2]", "dress[3]", "hair[4]",
                                        "earning[5]", "shoes[6]", "flower[7]", "crown[8]", "lence[9]",
                                        "lash[10]", "liner[1]", "shadow[2]", "blush[3]", "makeuphair[4]",
                                        "makeupearing[5]", "lips[6]", "makeupcrown[7]"}));
    for (const auto& commit : commits) EXPECT_EQ(commit.size(), 1u) << "a flush after each store";
    for (const std::string& key : firstCommitOrder()) EXPECT_TRUE(stored(key)) << key;

    // The boy dress, the makeup categories and the two levels log nothing. With all requests set,
    // a pass logs these 8 lines, so the reward logs 5 * 8 + 1 = 41.
    std::vector<std::string> pass{kPassLine,
                                  "getfree_dress_var_dress_count3",
                                  "getfree_dress_var_FREE1",
                                  "getfree_hair_var",
                                  "getfree_earing_var",
                                  "getfree_shoes_var",
                                  "getfree_flower_var",
                                  "getfree_crown_var"};
    std::vector<std::string> expected;
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back(kEndLine);
    EXPECT_EQ(trace.of("log"), expected);

    // Because the flags stay set, each later reward handles the earlier requests again.
    EXPECT_EQ(getfree_LIPS_USE_var, 1) << "flags are never cleared";
    EXPECT_EQ(getfree_boy_level_var, 1);
    EXPECT_EQ(lips_count, 6) << "item numbers are left alone";
}

TEST_F(RewardCallbackTest, ALaterRewardStoresTheLastTappedItemOfEveryEarlierRequest) {
    lips_count = 4;
    getfree_LIPS_USE_var = 1;
    callCppMethod();
    EXPECT_TRUE(stored("lips[4]"));
    EXPECT_FALSE(stored("lips[3]"));

    // The lips flag is still 1 from the first request, so the reward asked for by the dress also
    // stores lips[3]; lips[4] stays stored beside it.
    lips_count = 3;  // the free lip colour 3 is tapped
    dress_count = 2;
    getfree_dress_var = 1;  // then another category asks for a video
    callCppMethod();
    EXPECT_TRUE(stored("lips[3]"));
    EXPECT_TRUE(stored("lips[4]"));
    EXPECT_TRUE(stored("dress[2]"));
}

TEST_F(RewardCallbackTest, OnlyAFlagOfOneCountsAsARequest) {
    // Both values are non-zero, so a plain truth test on the flags would store something here and
    // fail.
    getfree_LIPS_USE_var = 2;
    lips_count = 4;
    getfree_boy_level_var = -1;
    callCppMethod();
    EXPECT_TRUE(commits.empty());
}

TEST_F(RewardCallbackTest, HouseKeysAreWrittenAgainByEachReward) {
    getfree_boy_level_var = 1;
    callCppMethod();
    // Counts the non-log trace lines that mention the key. The trace isn't cleared between the
    // rewards, so the second count includes the first and must be strictly larger.
    auto boyWrites = [&] {
        size_t writes = 0;
        for (const auto& line : trace.lines()) {
            if (line.event.rfind("log ", 0) != 0 && line.event.find("boylevel") != std::string::npos)
                ++writes;
        }
        return writes;
    };
    size_t afterFirst = boyWrites();
    EXPECT_GE(afterFirst, 1u);
    callCppMethod();
    EXPECT_GT(boyWrites(), afterFirst);
    EXPECT_TRUE(stored("boylevel"));
    EXPECT_FALSE(stored("leglevel"));
}

TEST_F(RewardCallbackTest, ARestartClearsTheRequestsAndKeepsTheStoredKeys) {
    getfree_Legspa_level_var = 1;
    getfree_crown_var = 1;
    crown_count = 8;
    // These values differ from the defaults checked below, so a variable the reset misses is
    // noticed.
    scale_view = 0.8f;
    is_music_on = false;
    get_rateus_item = 2;
    LanguageID = 4;
    puzzle_choose = 3;
    callCppMethod();
    size_t commitsBefore = commits.size();

    // Stands in for a restart: the globals return to their defaults while the store stays open
    // with its keys.
    resetSharedStateForTests();
    EXPECT_EQ(getfree_Legspa_level_var, 0);
    EXPECT_EQ(getfree_crown_var, 0);
    EXPECT_EQ(crown_count, 0);
    EXPECT_EQ(scale_view, 1.0f);
    EXPECT_TRUE(is_music_on);
    EXPECT_EQ(get_rateus_item, 1);
    EXPECT_EQ(LanguageID, 0);
    EXPECT_EQ(puzzle_choose, 0);
    EXPECT_EQ(Setting_Playarea, nullptr);

    callCppMethod();
    EXPECT_EQ(commits.size(), commitsBefore) << "nothing requested since the restart";
    EXPECT_TRUE(stored("leglevel"));
    EXPECT_TRUE(stored("crown[8]"));
}

TEST_F(RewardCallbackTest, ACallFromAnotherThreadRunsAtTheStartOfTheNextFrame) {
    getfree_LIPS_USE_var = 1;
    lips_count = 4;
    std::thread host([] { callCppMethod(); });
    // After the join the call has returned, so the missing key and log lines prove that the work
    // was deferred, not merely slow.
    host.join();
    EXPECT_FALSE(stored("lips[4]"));
    EXPECT_TRUE(trace.of("log").empty());

    engine::Director::getInstance()->mainLoopStep(1.0f / 60, false);
    EXPECT_TRUE(stored("lips[4]"));
    EXPECT_EQ(trace.count("log " + kEndLine), 1u);
    // Every traced line must carry the current frame's number, which shows that the whole reward
    // ran within that single step.
    for (const auto& line : trace.lines()) EXPECT_EQ(line.frame, engine::trace::frame()) << line.event;
}

TEST_F(RewardCallbackTest, AFloodOfCallsFromOtherThreadsRunsOncePerFrameAndLosesNone) {
    getfree_LIPS_USE_var = 1;
    lips_count = 4;
    auto flood = [] {
        // Two threads make 40000 calls in all before any frame runs; they are merged into one
        // reward.
        for (int i = 0; i < 20000; ++i) callCppMethod();
    };
    std::thread first(flood), second(flood);
    first.join();
    second.join();
    auto* director = engine::Director::getInstance();
    director->mainLoopStep(1.0f / 60, false);
    EXPECT_TRUE(stored("lips[4]"));
    EXPECT_EQ(trace.count("log " + kEndLine), 1u);
    // A second step would run any call still queued, so the unchanged count shows that none was.
    director->mainLoopStep(1.0f / 60, false);
    EXPECT_EQ(trace.count("log " + kEndLine), 1u) << "nothing was left waiting";

    // A reward after that frame is a reward of its own, with the request of its time.
    lips_count = 6;
    // The lips flag is still set, so changing lips_count is enough to make this a new request.
    std::thread later([] { callCppMethod(); });
    later.join();
    director->mainLoopStep(1.0f / 60, false);
    EXPECT_TRUE(stored("lips[6]"));
    EXPECT_EQ(trace.count("log " + kEndLine), 2u);
}

TEST_F(RewardCallbackTest, ACallOnTheEngineThreadRunsAtOnce) {
    getfree_LIPS_USE_var = 1;
    lips_count = 2;
    // No frame is stepped here: on the engine thread the key must be stored by the time the call
    // returns.
    callCppMethod();
    EXPECT_TRUE(stored("lips[2]"));
}

}  // namespace
