// The store on a real SQLite file: round trips across reopen, what reaches the file and when, a store
// process killed mid-flush, bad files (garbage, foreign schema) moved aside with their bytes kept, a
// damaged store salvaged, and stores that cannot be written (read-only folder or file, full disk,
// locked).
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "engine/core/Director.h"
#include "engine/core/Trace.h"
#include "engine/store/UserStore.h"
#include "tests/engine/store/FaultVfs.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, just like an empty file, because the failed
// stream is at its end from the start.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opening for output truncates, so the old content is replaced whole. The stream closes on return,
// so the bytes are in the file before a store opens it.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// Matches by prefix because the rest of the name is up to the store. Directory order is
// unspecified, hence the sort.
std::vector<fs::path> asideFiles(const fs::path& dir) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with("velmora_store.sqlite.corrupt-"))
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A second connection to the store file, as another process would see it.
class Observer {
  public:
    // Read-only, so the observer can neither create a missing file nor change what it is there to
    // check.
    explicit Observer(const fs::path& file) {
        EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    }
    ~Observer() { sqlite3_close_v2(db_); }
    // Gives the first column of the first row, or -1 when there is no row or the step fails, so -1
    // stands for "not in the file" in the tests. Finalizing the statement ends its read, so the
    // next call sees whatever has been committed since.
    long long scalar(const char* sql, const char* key = nullptr) {
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        if (key) sqlite3_bind_text(s, 1, key, -1, SQLITE_TRANSIENT);
        long long v = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
        sqlite3_finalize(s);
        return v;
    }
    // SQLite changes this number when some other connection commits to the file. Values mean
    // something only when compared on the same connection, so a test takes both readings from one
    // Observer.
    long long dataVersion() { return scalar("PRAGMA data_version"); }
    long long valueOf(const char* key) { return scalar("SELECT value FROM kv WHERE key = ?1", key); }

  private:
    sqlite3* db_ = nullptr;
};

// Gives each test its own empty folder and gathers the trace lines written while it runs. Error
// checks go through those lines: a test that expects a fault to be reported once counts the lines
// holding " error ".
class SqliteStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char tmpl[] = "/tmp/velmora-store-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        file = dir / "velmora_store.sqlite";
        trace::setSink([this](const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture does.
        trace::setSink({});
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        fs::remove_all(dir, ec);
    }
    // Both the error mark and the path have to be on the same line; an error about another file
    // does not count.
    bool errorNames(const std::string& path) const {
        for (const auto& line : lines)
            if (line.find(" error ") != std::string::npos && line.find(path) != std::string::npos)
                return true;
        return false;
    }
    bool errorNamesFile() const { return errorNames(file.string()); }
    std::vector<std::string> errors() const {
        std::vector<std::string> found;
        for (const auto& line : lines)
            if (line.find(" error ") != std::string::npos) found.push_back(line);
        return found;
    }
    // A store file holding `keys` booleans key1..keyN, written with SQLite directly.
    void writeKeys(int keys) {
        sqlite3* db = nullptr;
        sqlite3_open(file.c_str(), &db);
        // The recursive query counts from 1 up to `keys`, so 2000 gives the rows key1 to key2000
        // in that order, each with type 1 and value 1, which the store reads back as true.
        std::string sql =
            "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value INTEGER NOT NULL);"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(keys) + ") INSERT INTO kv SELECT 'key' || i, 1, 1 FROM n";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    fs::path dir;
    fs::path file;
    // Grows through the whole test, across several stores. Tests that care only about a later
    // stretch clear it first.
    std::vector<std::string> lines;
};

TEST_F(SqliteStoreTest, ValuesSurviveCloseAndReopen) {
    {
        UserStore store;
        store.open(dir.string());
        EXPECT_EQ(store.path(), file.string());
        store.setIntegerForKey("temp", 1);
        store.setIntegerForKey("set_language", 11);
        store.setIntegerForKey("big", -2147483647);
        store.setBoolForKey("leglevel", true);
        store.setBoolForKey("boylevel", false);
        store.flush();
        // The file already holds 11 from the flush above, so reading 3 after the reopen shows both
        // that the row was replaced and that close() wrote the pending change.
        store.setIntegerForKey("set_language", 3);  // overwrite, flushed by close()
        store.close();
    }
    UserStore store;
    // The trailing slash must lead to the same file; a wrongly joined path would show up as
    // missing values.
    store.open(dir.string() + "/");
    EXPECT_EQ(store.getIntegerForKey("temp"), 1);
    EXPECT_EQ(store.getIntegerForKey("set_language"), 3);
    EXPECT_EQ(store.getIntegerForKey("big"), -2147483647);
    EXPECT_TRUE(store.getBoolForKey("leglevel"));
    EXPECT_TRUE(store.hasKey("boylevel"));
    // The default is true here, so false can only come from the stored value.
    EXPECT_FALSE(store.getBoolForKey("boylevel", true));
    EXPECT_FALSE(store.hasKey("dress[2]"));
    EXPECT_FALSE(store.getBoolForKey("dress[2]"));
    EXPECT_TRUE(asideFiles(dir).empty());
    EXPECT_FALSE(errorNamesFile());
}

TEST_F(SqliteStoreTest, OnlyFlushWritesToTheFileAndAnEmptyFlushWritesNothing) {
    UserStore store;
    store.open(dir.string());
    store.setIntegerForKey("temp", 1);
    store.flush();

    // Stays open to the end, since its data_version readings have to come from one connection.
    Observer observer(file);
    EXPECT_EQ(observer.valueOf("temp"), 1);
    store.setIntegerForKey("chack_lock_level", 2);
    EXPECT_EQ(observer.valueOf("chack_lock_level"), -1);  // not before the flush

    // Baseline taken while chack_lock_level is still pending. The next flush must change the
    // number, and the empty flushes after it must not.
    long long before = observer.dataVersion();
    lines.clear();
    // Reads and a flush right after one are no commits.
    store.flush();
    store.getIntegerForKey("temp");
    store.flush();
    EXPECT_EQ(observer.valueOf("chack_lock_level"), 2);
    long long afterOne = observer.dataVersion();
    EXPECT_NE(afterOne, before);
    store.flush();
    EXPECT_EQ(observer.dataVersion(), afterOne);
    // One line for each of the three flushes since the clear. An empty flush is still traced; only
    // data_version tells that it committed nothing.
    EXPECT_EQ(lines, (std::vector<std::string>{"0 store-flush", "0 store-flush", "0 store-flush"}));
}

TEST_F(SqliteStoreTest, EveryReportedFlushSurvivesKill9) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Cleared before the fork, so the endless loop in the child does not pile up trace lines in
    // its copy of the fixture.
    trace::setSink({});
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        UserStore store;
        store.open(dir.string());
        for (int i = 0;; ++i) {
            store.setIntegerForKey("k" + std::to_string(i), i);
            // Both keys change between the same two flushes, so after the kill "last" and the k
            // key it names must agree.
            store.setIntegerForKey("last", i);
            store.flush();
            // The number is sent only after flush() returns, so whatever the parent reads from the
            // pipe is a flush the store has reported as done.
            if (write(fds[1], &i, sizeof i) != sizeof i) _exit(1);
        }
    }
    // Without this the parent would hold a write end itself, and the read loop below would never
    // see the end of the pipe.
    close(fds[1]);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // SIGKILL cannot be caught, so neither close() nor a destructor runs in the child.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Fails if the child had already ended by itself, in which case the kill would have tested
    // nothing.
    EXPECT_TRUE(WIFSIGNALED(status));

    int lastReported = -1;
    // The child is dead by now, so this drains what is left in the pipe and then stops. Writes
    // this small are atomic on a pipe, so numbers arrive whole.
    for (int i; read(fds[0], &i, sizeof i) == sizeof i;) lastReported = i;
    close(fds[0]);
    ASSERT_GE(lastReported, 0) << "the child flushed nothing in 200 ms";

    trace::setSink([this](const std::string& line) { lines.push_back(line); });
    UserStore store;
    store.open(dir.string());
    EXPECT_FALSE(errorNamesFile());
    EXPECT_TRUE(asideFiles(dir).empty());
    for (int i = 0; i <= lastReported; ++i)
        ASSERT_EQ(store.getIntegerForKey("k" + std::to_string(i), -1), i) << "key k" << i;
    // The flush in progress at the kill is there whole or not at all.
    int last = store.getIntegerForKey("last");
    // The kill can fall between a flush and its report, so the file may be one step ahead. If 41
    // was the last number read, "last" may be 41 or 42, and k43 must not exist.
    EXPECT_GE(last, lastReported);
    EXPECT_LE(last, lastReported + 1);
    EXPECT_EQ(store.getIntegerForKey("k" + std::to_string(last), -1), last);
    EXPECT_FALSE(store.hasKey("k" + std::to_string(last + 1)));
}

// One way to spoil the store file. The makers capture nothing, so plain function pointers can hold
// them.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
};

const BadFile kBadFiles[] = {
    // SQLite would take a file shorter than its header for an empty one and write over it.
    {"one byte", [](const fs::path& f) { writeBytes(f, "x"); }},
    {"garbage",
     [](const fs::path& f) {
         // The 18 characters and 4000 x's make 4018 bytes, well past SQLite's 100-byte header, so
         // this file is refused for its content and not for its length.
         writeBytes(f, std::string("not a database \x01\x02\xff", 18) + std::string(4000, 'x'));
     }},
    {"truncated header",
     [](const fs::path& f) { writeBytes(f, std::string("SQLite format 3\0", 16) + "junk"); }},
    {"foreign schema",
     [](const fs::path& f) {
         // A healthy database that belongs to something else: SQLite opens it without complaint,
         // so only a look at the schema can tell it is not a store.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"kv without primary key",
     [](const fs::path& f) {
         // The column names are the store's own, but nothing keeps a key from appearing twice, so
         // this table must be refused too.
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE kv(key TEXT, type INTEGER, value INTEGER)", nullptr, nullptr,
                      nullptr);
         sqlite3_close(db);
     }},
    {"damaged page",
     [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         sqlite3_exec(db,
                      "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER, value INTEGER);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                      "INSERT INTO kv SELECT 'key' || i, 0, i FROM n",
                      nullptr, nullptr, nullptr);
         sqlite3_close(db);
         std::string bytes = readBytes(f);
         const size_t pageSize = 4096;
         // Makes sure the overwritten page lies inside the file with others after it. The loop
         // below spoils bytes 8192 to 12287, the third page, and leaves the header page intact.
         ASSERT_GT(bytes.size(), 4 * pageSize);
         for (size_t i = 2 * pageSize; i < 3 * pageSize; ++i) bytes[i] = static_cast<char>(i * 7);
         writeBytes(f, bytes);
     }},
};

TEST_F(SqliteStoreTest, BadFileIsMovedAsideAndAFreshStoreWorks) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // The cases share one folder, so leftovers of the case before would upset the count of
        // aside files.
        for (const auto& p : asideFiles(dir)) fs::remove(p);
        fs::remove(file);
        bad.make(file);
        // Read before the store opens, to compare with the moved file byte for byte.
        std::string original = readBytes(file);
        lines.clear();

        UserStore store;
        store.open(dir.string());
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_TRUE(errorNamesFile());
        auto aside = asideFiles(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readBytes(aside[0]), original);

        store.setBoolForKey("hair[4]", true);
        store.close();
        UserStore reopened;
        reopened.open(dir.string());
        EXPECT_TRUE(reopened.getBoolForKey("hair[4]"));
        // Still the one file from the first open: the fresh store must not itself be taken for a
        // bad one on the next run.
        EXPECT_EQ(asideFiles(dir).size(), 1u);
    }
}

TEST_F(SqliteStoreTest, DamagedStoreIsSalvagedIntoAFreshOne) {
    constexpr int kKeys = 2000;
    writeKeys(kKeys);
    // Overwrite one leaf page of the table (page type 0x0d) in the middle of the file.
    std::string bytes = readBytes(file);
    constexpr size_t kPage = 4096;
    std::vector<size_t> leaves;
    // Starts at the second page, because the first begins with the file header and not with a page
    // type byte.
    for (size_t page = 1; page * kPage < bytes.size(); ++page)
        if (static_cast<unsigned char>(bytes[page * kPage]) == 0x0d) leaves.push_back(page);
    // With five leaves or more, the middle one has intact leaves on both sides, which the checks
    // for the first and last key rely on.
    ASSERT_GT(leaves.size(), 4u);
    size_t damaged = leaves[leaves.size() / 2];
    // The first byte becomes 0xa5, which is no valid page type, so SQLite cannot read the page as
    // a leaf.
    for (size_t i = 0; i < kPage; ++i) bytes[damaged * kPage + i] = static_cast<char>(0xa5 ^ i);
    writeBytes(file, bytes);

    UserStore store;
    store.open(dir.string());
    int recovered = 0;
    // Adds 1 for each key that reads true; a lost key reads as the default false and adds 0.
    for (int i = 1; i <= kKeys; ++i) recovered += store.getBoolForKey("key" + std::to_string(i));
    EXPECT_LT(recovered, kKeys);
    // Leaves are not filled evenly, so twice the average leaf may be lost. With 10 leaves the
    // average is 200 keys, and more than 1600 of the 2000 must be back.
    EXPECT_GT(recovered, kKeys - kKeys / static_cast<int>(leaves.size()) * 2)
        << "more than the one page lost";
    // Rows went in by number, so key1 is in the first leaf and the last key in the last one.
    // Together they show that the salvage does not stop at the damaged page.
    EXPECT_TRUE(store.getBoolForKey("key1"));
    EXPECT_TRUE(store.getBoolForKey("key" + std::to_string(kKeys)));  // the rows past the damage too
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readBytes(aside[0]), bytes);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(file.string() + " is damaged"), std::string::npos) << errors()[0];
    // The number in the message must match what the store really returns, not just what it tried
    // to copy.
    EXPECT_NE(errors()[0].find("recovered " + std::to_string(recovered) + " keys"), std::string::npos);

    // The recovered keys are in the fresh file, which takes writes as usual.
    store.setBoolForKey("lips[4]", true);
    store.close();
    UserStore reopened;
    reopened.open(dir.string());
    int again = 0;
    for (int i = 1; i <= kKeys; ++i) again += reopened.getBoolForKey("key" + std::to_string(i));
    EXPECT_EQ(again, recovered);
    EXPECT_TRUE(reopened.getBoolForKey("lips[4]"));
    EXPECT_EQ(asideFiles(dir).size(), 1u);
}

TEST_F(SqliteStoreTest, StoreThatCannotBeWrittenIsReadAndKeepsChangesInMemory) {
    for (testing_store::Fault fault :
         {testing_store::Fault::ReadOnlyFolder, testing_store::Fault::DiskFull}) {
        SCOPED_TRACE(fault == testing_store::Fault::DiskFull ? "full disk" : "read-only folder");
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            UserStore store;
            store.open(dir.string());
            store.setBoolForKey("leglevel", true);
            store.setBoolForKey("lips[4]", true);
            store.close();
        }
        // Taken after a clean close, so it is the full state the faulty run must leave behind.
        const std::string before = readBytes(file);
        lines.clear();
        {
            // Declared before the store so that it is destroyed after it; the store's close still
            // runs under the fault.
            testing_store::FaultVfs vfs(fault);
            UserStore store;
            store.open(dir.string());
            EXPECT_TRUE(store.getBoolForKey("leglevel"));
            EXPECT_TRUE(store.getBoolForKey("lips[4]"));
            // Three failing flushes and a close follow, yet only one error line may come out of
            // them.
            for (const char* key : {"dress[2]", "hair[6]", "crown[8]"}) {
                store.setBoolForKey(key, true);
                store.flush();
            }
            EXPECT_TRUE(store.getBoolForKey("hair[6]"));
            store.close();
            ASSERT_EQ(errors().size(), 1u) << "said once";
            EXPECT_NE(errors()[0].find(file.string() + " cannot be written"), std::string::npos)
                << errors()[0];
            EXPECT_NE(errors()[0].find("will not be kept"), std::string::npos) << errors()[0];
        }
        EXPECT_EQ(readBytes(file), before) << "the file is not touched";
        EXPECT_TRUE(asideFiles(dir).empty());
        UserStore reopened;
        reopened.open(dir.string());
        // What was stored before the fault is still there, while the change made under it lived
        // only in that run's memory.
        EXPECT_TRUE(reopened.getBoolForKey("lips[4]"));
        EXPECT_FALSE(reopened.hasKey("dress[2]"));
    }
}

// A store file made read-only for a while: the runs in that time leave nothing beside it that keeps
// the runs after it, once the file can be written again, from storing their unlocks.
TEST_F(SqliteStoreTest, ReadOnlyStoreFileGetsNoSideFilesAndLaterRunsStoreAgain) {
    {
        UserStore store;
        store.open(dir.string());
        store.setBoolForKey("leglevel", true);
        store.close();
    }
    testing_store::FaultVfs vfs(testing_store::Fault::OwnerPermissions);
    // Kept so that the same permissions can be put back for the later run.
    const auto writable = fs::status(file).permissions();
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const std::string before = readBytes(file);
    {
        UserStore store;
        store.open(dir.string());
        EXPECT_TRUE(store.getBoolForKey("leglevel"));
        store.setBoolForKey("lips[4]", true);
        store.flush();
        store.close();
    }
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(file.string() + " cannot be written"), std::string::npos) << errors()[0];
    EXPECT_EQ(readBytes(file), before);
    // The names SQLite gives its write-ahead log, the log's shared index and its rollback journal,
    // all made beside the database file.
    for (const char* side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(fs::exists(file.string() + side)) << side << " made beside a read-only store";

    fs::permissions(file, writable);
    {
        UserStore store;
        store.open(dir.string());
        store.setBoolForKey("dress[2]", true);
        store.flush();
        store.close();
    }
    // The lines were not cleared, so this one is still the error of the read-only run and the
    // later run added none.
    EXPECT_EQ(errors().size(), 1u) << errors().back();
    Observer observer(file);
    EXPECT_EQ(observer.valueOf("leglevel"), 1);
    EXPECT_EQ(observer.valueOf("dress[2]"), 1);
}

TEST_F(SqliteStoreTest, DiskFullAtAFlushIsSaidOnceAndTheChangesWaitForTheNextFlush) {
    // In place before the store opens, but without a fault, so the store opens as writable and
    // meets the full disk only at a later flush.
    testing_store::FaultVfs vfs(testing_store::Fault::None);
    UserStore store;
    store.open(dir.string());
    store.setBoolForKey("leglevel", true);
    store.flush();
    vfs.set(testing_store::Fault::DiskFull);
    for (const char* key : {"dress[2]", "hair[6]", "crown[8]"}) {
        store.setBoolForKey(key, true);
        store.flush();
    }
    ASSERT_EQ(errors().size(), 1u);
    // The message comes from the first failed flush, when only dress[2] was waiting: leglevel was
    // already in the file. The two later failures, with more keys waiting, stay silent.
    EXPECT_NE(errors()[0].find("cannot write 1 changes to " + file.string()), std::string::npos)
        << errors()[0];
    vfs.set(testing_store::Fault::None);
    store.setBoolForKey("lips[2]", true);
    // One flush has to write four keys: the three held back by the full disk and the new one.
    store.flush();
    EXPECT_EQ(errors().size(), 1u);
    Observer observer(file);
    for (const char* key : {"leglevel", "dress[2]", "hair[6]", "crown[8]", "lips[2]"})
        EXPECT_EQ(observer.valueOf(key), 1) << key;
}

TEST_F(SqliteStoreTest, BusyStoreDoesNotHoldTheFlushAndIsRetriedOnTheNextFrame) {
    UserStore store;
    store.open(dir.string());
    store.setBoolForKey("leglevel", true);
    store.flush();

    // Another program takes the write lock and lets it go after a second: a flush that waited for
    // it would find the store free again and write at once.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Takes the write lock at once but still lets others read, so the Observer below can look into
    // the file while the flushes are shut out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread holder([other] {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    store.setBoolForKey("lips[4]", true);
    store.flush();
    store.setBoolForKey("hair[2]", true);
    store.flush();
    {
        // Looks while the lock should still be held. Had a flush waited out the second, lips[4]
        // would read 1 here instead of -1.
        Observer observer(file);
        EXPECT_EQ(observer.valueOf("lips[4]"), -1) << "the flush waited for the lock";
    }
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(file.string() + " is busy"), std::string::npos) << errors()[0];
    // The thread uses the same connection, so it has to finish its COMMIT before the connection is
    // closed.
    holder.join();
    sqlite3_close(other);

    // No flush() is called here: one step of the main loop alone must write both waiting keys.
    Director::getInstance()->mainLoopStep(1.0f / 60, false);
    Director::getInstance()->reset();
    // The store is still open, so the values cannot have come from its close().
    Observer observer(file);
    EXPECT_EQ(observer.valueOf("lips[4]"), 1);
    EXPECT_EQ(observer.valueOf("hair[2]"), 1);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(SqliteStoreTest, StoreLockedAtOpenIsReadAndWrittenOnceItIsFree) {
    {
        UserStore store;
        store.open(dir.string());
        store.setBoolForKey("leglevel", true);
        store.close();
    }
    // Another program holds the file locked even against readers.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // With a write-ahead log, BEGIN EXCLUSIVE by itself still lets readers in; the exclusive
    // locking mode shuts them out as well.
    ASSERT_EQ(
        sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr),
        SQLITE_OK)
        << sqlite3_errmsg(other);
    UserStore store;
    store.open(dir.string());
    // The earlier value must be readable even though the lock was held during open(). Falling back
    // to an empty store would lose it.
    EXPECT_TRUE(store.getBoolForKey("leglevel"));
    store.setBoolForKey("lips[4]", true);
    store.flush();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(file.string() + " is busy"), std::string::npos) << errors()[0];

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    // In exclusive locking mode the COMMIT does not give up the file lock; closing the connection
    // does.
    sqlite3_close(other);
    Director::getInstance()->mainLoopStep(1.0f / 60, false);
    Director::getInstance()->reset();
    Observer observer(file);
    EXPECT_EQ(observer.valueOf("lips[4]"), 1);
    EXPECT_EQ(observer.valueOf("leglevel"), 1);
    EXPECT_EQ(errors().size(), 1u);
    // A locked file is not a damaged one, so it must not be moved aside.
    EXPECT_TRUE(asideFiles(dir).empty());
}

TEST_F(SqliteStoreTest, SecondBadFileGetsItsOwnAsideName) {
    const std::string first(512, 'a'), second(512, 'b');
    writeBytes(file, first);
    // The temporary store is destroyed at the end of the statement, so nothing holds the file when
    // the second bad content is written over the fresh store.
    UserStore().open(dir.string());
    writeBytes(file, second);
    UserStore().open(dir.string());
    auto aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 2u);
    // Compared as a set, since the test does not rely on which aside name belongs to which file.
    std::set<std::string> contents{readBytes(aside[0]), readBytes(aside[1])};
    EXPECT_EQ(contents, (std::set<std::string>{first, second}));
}

TEST_F(SqliteStoreTest, UnopenableFolderKeepsTheStoreInMemory) {
    UserStore store;
    // Two missing levels, so the file cannot be created there. The store must report this and
    // carry on, without making the folders itself.
    store.open((dir / "missing" / "deeper").string());
    EXPECT_TRUE(errorNames((dir / "missing" / "deeper" / "velmora_store.sqlite").string()));
    store.setIntegerForKey("temp", 1);
    store.flush();
    // Read after a flush that had no file to write to: the value must not be dropped along with
    // the failed write.
    EXPECT_EQ(store.getIntegerForKey("temp"), 1);
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

}  // namespace
}  // namespace engine
