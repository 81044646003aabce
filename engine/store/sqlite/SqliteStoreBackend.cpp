// SQLite store file: one table kv(key TEXT PRIMARY KEY, type INTEGER, value INTEGER) in WAL mode with
// synchronous=FULL, so a committed flush survives a killed process and a power cut. A file that is not
// a valid store is moved aside under a timestamped name (never deleted) and a fresh one is created; a
// damaged one is moved aside the same way after its readable rows are copied out. A store that
// cannot be written (read-only folder or file, full disk) is read without touching it or making side
// files beside it, and stays unwritten.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/store/UserStore.h"

namespace engine {
namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr int kTypeInteger = 0;
constexpr int kTypeBoolean = 1;
// Sidecar files SQLite may keep next to the store; they belong to the file they sit beside.
constexpr const char* kMovedSidecars[] = {"-wal", "-journal"};
constexpr const char* kDroppedSidecars[] = {"-shm"};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value INTEGER NOT NULL)";
constexpr const char* kSelectAll = "SELECT key, type, value FROM kv";
constexpr const char* kSelectFrom = "SELECT key, type, value, rowid FROM kv WHERE rowid >= ?1 ORDER BY rowid";
constexpr const char* kSelectRowidFrom = "SELECT rowid FROM kv WHERE rowid >= ?1 ORDER BY rowid";
// Every SQLite database file starts with these 16 bytes.
constexpr char kDatabaseHeader[] = "SQLite format 3";  // with its terminating NUL
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// NotAStore: nothing in it is a store (garbage, foreign tables); Damaged: a store with bad pages.
enum class OpenResult { Ok, NotAStore, Damaged, Failed };

bool isCorruptionCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenResult corruptionKind(int rc) {
    return (rc & 0xff) == SQLITE_CORRUPT ? OpenResult::Damaged : OpenResult::NotAStore;
}

bool isBusyCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// SQLite takes a file shorter than its header for an empty database and writes a fresh one over it:
// a file with content must start with the header to be handed to SQLite at all.
bool lacksDatabaseHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;  // absent or unreadable: SQLite says what is wrong
    char header[sizeof kDatabaseHeader] = {};
    in.read(header, sizeof header);
    std::streamsize got = in.gcount();
    if (got == 0) return false;  // empty: a new store
    return got < static_cast<std::streamsize>(sizeof header) ||
           std::memcmp(header, kDatabaseHeader, sizeof header) != 0;
}

// "file:" URI of a path, for opening with URI parameters.
std::string fileUri(const std::string& path, const char* parameters) {
    std::string uri = "file:";
    for (char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
            uri += escaped;
        } else {
            uri += c;
        }
    }
    return uri + parameters;
}

// A row of kv as (key, type, value) columns from `first`; false for a row the store does not know.
bool rowValue(sqlite3_stmt* s, int first, std::string& key, StoredValue& value) {
    const unsigned char* text = sqlite3_column_text(s, first);
    int type = sqlite3_column_int(s, first + 1);
    if (!text || (type != kTypeInteger && type != kTypeBoolean)) return false;
    key = reinterpret_cast<const char*>(text);
    value.type = type == kTypeBoolean ? StoredValue::Type::Boolean : StoredValue::Type::Integer;
    value.value = sqlite3_column_int(s, first + 2);
    if (value.type == StoredValue::Type::Boolean) value.value = value.value != 0;
    return true;
}

// "<path>.corrupt-YYYYMMDD-HHMMSS", with "-N" appended while that name is taken.
std::string asideName(const std::string& path) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string base = path + ".corrupt-" + stamp;
    std::string name = base;
    std::error_code ec;
    for (int counter = 2; std::filesystem::exists(name, ec); ++counter)
        name = base + "-" + std::to_string(counter);
    return name;
}

// SQLite's integrity report spans lines; the log keeps one short line of it.
std::string oneLine(std::string text) {
    constexpr size_t kMaxReport = 160;
    for (char& c : text)
        if (c == '\n') c = ' ';
    if (text.size() > kMaxReport) text = text.substr(0, kMaxReport) + "...";
    return text;
}

class Statement {
  public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { reset(); }
    void reset() {
        if (stmt_) sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    int prepare(sqlite3* db, const char* sql) {
        reset();
        return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
};

class SqliteStoreBackend final : public StoreBackend {
  public:
    ~SqliteStoreBackend() override { closeDb(); }

    bool open(const std::string& path, std::map<std::string, StoredValue>& loaded) override {
        closeDb();
        path_ = path;
        writable_ = true;
        reopenLater_ = false;
        loaded.clear();
        std::string why = "no SQLite header";
        OpenResult result = lacksDatabaseHeader(path_) ? OpenResult::NotAStore : openWritable(loaded, why);
        switch (result) {
            case OpenResult::Ok:
                return true;
            case OpenResult::NotAStore:
                return replaceWithFreshStore(why, loaded);
            case OpenResult::Damaged:
                return salvage(why, loaded);
            case OpenResult::Failed:
                break;
        }
        // Locked by another program past the busy timeout: read it without taking a lock, and get
        // the writable connection at a later commit.
        if (db_ && isBusyCode(sqlite3_errcode(db_))) {
            closeDb();
            loaded.clear();
            std::string readWhy;
            if (readOnly(path_, loaded, readWhy, ReadWay::WithoutLocks) == OpenResult::Ok) {
                reopenLater_ = true;
                logError(
                    "store: %s is busy (%s); its %zu keys are read, and changes wait in memory until it "
                    "is free",
                    path_.c_str(), why.c_str(), loaded.size());
                return true;
            }
        }
        // It cannot be written here (read-only folder or file, full disk): read it as it is.
        closeDb();
        loaded.clear();
        std::string readWhy;
        if (readOnly(path_, loaded, readWhy) == OpenResult::Ok) {
            writable_ = false;
            logError(
                "store: %s cannot be written (%s); its %zu keys are read, and changes stay in memory for "
                "this run only and will not be kept",
                path_.c_str(), why.c_str(), loaded.size());
            return true;
        }
        logError("store: cannot open %s: %s", path_.c_str(), why.c_str());
        loaded.clear();
        return false;
    }

    bool writable() const override { return writable_; }
    bool openedBusy() const override { return reopenLater_; }

    CommitResult commit(const StoreChanges& changes, bool waitIfBusy) override {
        if (changes.empty()) return {};
        if (reopenLater_) {
            std::map<std::string, StoredValue> ignored;  // the front's copy is newer
            std::string why;
            OpenResult reopened = openWritable(ignored, why, waitIfBusy ? kBusyTimeoutMs : 0);
            if (reopened != OpenResult::Ok) {
                bool busy = db_ && isBusyCode(sqlite3_errcode(db_));
                closeDb();
                return {busy ? CommitResult::Kind::Busy : CommitResult::Kind::Failed, why};
            }
            reopenLater_ = false;
        }
        if (!db_ || !writable_) return {CommitResult::Kind::Failed, "the store is not open for writing"};
        sqlite3_busy_timeout(db_, waitIfBusy ? kBusyTimeoutMs : 0);
        int rc = step(begin_.get());
        if (rc != SQLITE_DONE) return failed(rc);
        for (const auto& [key, stored] : changes) {
            sqlite3_stmt* s = upsert_.get();
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, stored.type == StoredValue::Type::Boolean ? kTypeBoolean : kTypeInteger);
            sqlite3_bind_int(s, 3, stored.value);
            rc = step(s);
            sqlite3_clear_bindings(s);
            if (rc != SQLITE_DONE) return rollbackAfter(rc);
        }
        rc = step(commit_.get());
        if (rc != SQLITE_DONE) return rollbackAfter(rc);
        return {};
    }

  private:
    // ---- opening ----

    OpenResult openWritable(std::map<std::string, StoredValue>& loaded, std::string& why,
                            int busyTimeoutMs = kBusyTimeoutMs) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(db_, rc, why);
        sqlite3_busy_timeout(db_, busyTimeoutMs);
        // A file SQLite opened read-only (it lacks write permission) is no store to write to.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            why = "the file is read-only";
            return OpenResult::Failed;
        }
        bool hasTable = false;
        if (OpenResult r = check(db_, hasTable, why); r != OpenResult::Ok) return r;
        if (!exec("PRAGMA journal_mode=WAL", why) || !exec("PRAGMA synchronous=FULL", why) ||
            !exec(kCreateTable, why)) {
            int code = sqlite3_errcode(db_);
            return isCorruptionCode(code) ? corruptionKind(code) : OpenResult::Failed;
        }
        if (OpenResult r = load(db_, loaded, why); r != OpenResult::Ok) return r;
        if ((rc = begin_.prepare(db_, "BEGIN IMMEDIATE")) != SQLITE_OK ||
            (rc = commit_.prepare(db_, "COMMIT")) != SQLITE_OK ||
            (rc = rollback_.prepare(db_, "ROLLBACK")) != SQLITE_OK ||
            (rc = upsert_.prepare(db_, kUpsert)) != SQLITE_OK)
            return fail(db_, rc, why);
        return OpenResult::Ok;
    }

    // Reads `file` without writing to it or beside it. SQLite makes a -wal and a -shm beside a WAL
    // store even for a read-only connection, with the store file's own permissions: a read-only
    // store would get read-only side files, which keep every later run from writing to it. So the
    // store is read through side files that are already there (the -shm only read, never made), or
    // else as an immutable file, which needs none and takes no lock (at once when `way` says
    // WithoutLocks). Changes committed to a -wal that has no -shm beside it are then not seen. A
    // damaged file set aside may get side files, so that its -wal is read too. Damaged rows are skipped.
    enum class ReadWay { MakingNoSideFiles, WithoutLocks, SideFilesAllowed };
    static OpenResult readOnly(const std::string& file, std::map<std::string, StoredValue>& loaded,
                               std::string& why, ReadWay way = ReadWay::MakingNoSideFiles) {
        constexpr const char* kThroughSideFiles = "?mode=ro";
        constexpr const char* kThroughExistingSideFiles = "?mode=ro&readonly_shm=1";
        constexpr const char* kImmutable = "?mode=ro&immutable=1";
        std::vector<const char*> attempts;
        if (way == ReadWay::SideFilesAllowed) attempts.push_back(kThroughSideFiles);
        if (way == ReadWay::MakingNoSideFiles && hasSideFiles(file))
            attempts.push_back(kThroughExistingSideFiles);
        attempts.push_back(kImmutable);

        OpenResult result = OpenResult::Failed;
        for (const char* parameters : attempts) {
            sqlite3* db = nullptr;
            int rc = sqlite3_open_v2(fileUri(file, parameters).c_str(), &db,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_busy_timeout(db, kBusyTimeoutMs);
                bool hasTable = false;
                loaded.clear();
                result = check(db, hasTable, why);
                if (result == OpenResult::Ok && hasTable) result = load(db, loaded, why);
                if (result == OpenResult::Damaged) {
                    loaded.clear();
                    salvageRows(db, loaded);
                    result = OpenResult::Ok;
                }
            } else {
                result = fail(db, rc, why);
            }
            sqlite3_close_v2(db);
            if (result != OpenResult::Failed) return result;
        }
        return result;
    }

    static bool hasSideFiles(const std::string& file) {
        std::error_code ec;
        return std::filesystem::exists(file + "-wal", ec) && std::filesystem::exists(file + "-shm", ec);
    }

    // quick_check reads every page: a garbage file fails here with SQLITE_NOTADB, a damaged one
    // answers with rows other than "ok". Then the schema: nothing yet, or exactly the kv table.
    static OpenResult check(sqlite3* db, bool& hasTable, std::string& why) {
        Statement quick;
        int rc = quick.prepare(db, "PRAGMA quick_check");
        if (rc != SQLITE_OK) return fail(db, rc, why);
        rc = sqlite3_step(quick.get());
        if (rc != SQLITE_ROW) return fail(db, rc, why);
        const unsigned char* text = sqlite3_column_text(quick.get(), 0);
        std::string answer = text ? reinterpret_cast<const char*>(text) : "";
        if (answer != "ok") {
            why = "integrity check: " + oneLine(answer);
            return OpenResult::Damaged;
        }
        quick.reset();
        return checkSchema(db, hasTable, why);
    }

    static OpenResult checkSchema(sqlite3* db, bool& hasTable, std::string& why) {
        Statement tables;
        int rc = tables.prepare(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (rc != SQLITE_OK) return fail(db, rc, why);
        std::set<std::string> names;
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)));
        if (rc != SQLITE_DONE) return fail(db, rc, why);
        hasTable = !names.empty();
        if (names.empty()) return OpenResult::Ok;
        if (names != std::set<std::string>{"kv"}) {
            why = "unexpected tables";
            return OpenResult::NotAStore;
        }

        Statement columns;
        rc = columns.prepare(db, "PRAGMA table_info(kv)");
        if (rc != SQLITE_OK) return fail(db, rc, why);
        std::set<std::string> seen;
        bool keyIsPrimary = false;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
            if (name == "key") keyIsPrimary = sqlite3_column_int(columns.get(), 5) == 1;
            seen.insert(name);
        }
        if (rc != SQLITE_DONE) return fail(db, rc, why);
        if (seen != std::set<std::string>{"key", "type", "value"} || !keyIsPrimary) {
            why = "table kv has the wrong columns";
            return OpenResult::NotAStore;
        }
        return OpenResult::Ok;
    }

    static OpenResult load(sqlite3* db, std::map<std::string, StoredValue>& loaded, std::string& why) {
        Statement rows;
        int rc = rows.prepare(db, kSelectAll);
        if (rc != SQLITE_OK) return fail(db, rc, why);
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            std::string key;
            StoredValue value;
            if (!rowValue(rows.get(), 0, key, value)) {
                logError("store: %s: skipped a row with an unknown type %d", sqlite3_db_filename(db, "main"),
                         sqlite3_column_int(rows.get(), 1));
                continue;
            }
            loaded[key] = value;
        }
        if (rc != SQLITE_DONE) return fail(db, rc, why);
        return OpenResult::Ok;
    }

    // ---- bad files ----

    // Moves the file aside and starts an empty store in its place.
    bool replaceWithFreshStore(const std::string& why, std::map<std::string, StoredValue>& loaded) {
        closeDb();
        loaded.clear();
        std::string aside = asideName(path_);
        if (!moveAside(aside)) return false;
        logError("store: %s is not a valid store (%s); moved it to %s and started an empty store",
                 path_.c_str(), why.c_str(), aside.c_str());
        std::string freshWhy;
        if (openWritable(loaded, freshWhy) == OpenResult::Ok) return true;
        logError("store: cannot open %s: %s", path_.c_str(), freshWhy.c_str());
        closeDb();
        loaded.clear();
        return false;
    }

    // A damaged store: its readable rows go into a fresh store, the damaged file is kept aside.
    bool salvage(const std::string& why, std::map<std::string, StoredValue>& loaded) {
        closeDb();
        loaded.clear();
        std::string aside = asideName(path_);
        std::error_code ec;
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            // It cannot be moved (a read-only folder): what can be read is kept in memory.
            std::string readWhy;
            readOnly(path_, loaded, readWhy);
            writable_ = false;
            logError(
                "store: %s is damaged (%s) and cannot be moved aside (%s); recovered %zu keys, and changes "
                "stay in memory for this run only and will not be kept",
                path_.c_str(), why.c_str(), ec.message().c_str(), loaded.size());
            return true;
        }
        moveSidecars(aside);
        std::string readWhy;
        readOnly(aside, loaded, readWhy, ReadWay::SideFilesAllowed);

        std::map<std::string, StoredValue> fresh;
        std::string freshWhy;
        OpenResult opened = openWritable(fresh, freshWhy);
        StoreChanges rows(loaded.begin(), loaded.end());
        if (opened != OpenResult::Ok ||
            (!rows.empty() && commit(rows, true).kind != CommitResult::Kind::Stored)) {
            closeDb();
            writable_ = false;
            logError(
                "store: %s is damaged (%s); moved it to %s and recovered %zu keys, but no fresh store could "
                "be "
                "written (%s): changes stay in memory for this run only",
                path_.c_str(), why.c_str(), aside.c_str(), loaded.size(), freshWhy.c_str());
            return true;
        }
        logError("store: %s is damaged (%s); moved it to %s and recovered %zu keys into a fresh store",
                 path_.c_str(), why.c_str(), aside.c_str(), loaded.size());
        return true;
    }

    // Copies every row that can be read, in rowid order. A damaged page ends a scan; the next scan
    // starts at the first rowid past it that can be reached again.
    static void salvageRows(sqlite3* db, std::map<std::string, StoredValue>& out) {
        Statement rows, probe;
        if (rows.prepare(db, kSelectFrom) != SQLITE_OK || probe.prepare(db, kSelectRowidFrom) != SQLITE_OK)
            return;
        // True when a scan from `rowid` reads its first row (or finds none) without an error.
        auto readableFrom = [&probe](sqlite3_int64 rowid) {
            sqlite3_reset(probe.get());
            sqlite3_bind_int64(probe.get(), 1, rowid);
            int rc = sqlite3_step(probe.get());
            return rc == SQLITE_ROW || rc == SQLITE_DONE;
        };
        sqlite3_int64 next = std::numeric_limits<sqlite3_int64>::min();
        for (;;) {
            sqlite3_reset(rows.get());
            sqlite3_bind_int64(rows.get(), 1, next);
            int rc;
            while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
                std::string key;
                StoredValue value;
                if (rowValue(rows.get(), 0, key, value)) out[key] = value;
                sqlite3_int64 rowid = sqlite3_column_int64(rows.get(), 3);
                if (rowid == std::numeric_limits<sqlite3_int64>::max()) return;
                next = rowid + 1;
            }
            if (rc == SQLITE_DONE) return;
            // The scan stopped on a row it could not read. When the row ids from `next` can still be
            // listed, that row is the first one listed: skip just it (stepping one id at a time
            // instead would take as long as the ids are far apart, up to 2^64 steps).
            sqlite3_reset(probe.get());
            sqlite3_bind_int64(probe.get(), 1, next);
            rc = sqlite3_step(probe.get());
            if (rc == SQLITE_DONE) return;
            if (rc == SQLITE_ROW) {
                const sqlite3_int64 damaged = sqlite3_column_int64(probe.get(), 0);
                if (damaged == std::numeric_limits<sqlite3_int64>::max()) return;
                next = std::max(next, damaged + 1);
                continue;
            }
            // Strides of doubling length find a readable start past the damage, then halving narrows
            // it down to the first one.
            sqlite3_int64 failed = next, found = 0;
            bool reachable = false;
            for (sqlite3_int64 stride = 1;; stride *= 2) {
                sqlite3_int64 candidate;
                if (__builtin_add_overflow(next, stride, &candidate)) break;
                if (readableFrom(candidate)) {
                    found = candidate;
                    reachable = true;
                    break;
                }
                failed = candidate;
                if (stride > std::numeric_limits<sqlite3_int64>::max() / 2) break;
            }
            if (!reachable) return;
            while (found - failed > 1) {
                sqlite3_int64 middle = failed + (found - failed) / 2;
                (readableFrom(middle) ? found : failed) = middle;
            }
            next = found;
        }
    }

    // ---- helpers ----

    static OpenResult fail(sqlite3* db, int rc, std::string& why) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        return isCorruptionCode(rc) ? corruptionKind(rc) : OpenResult::Failed;
    }

    bool exec(const char* sql, std::string& why) {
        Statement s;
        int rc = s.prepare(db_, sql);
        if (rc == SQLITE_OK) {
            do rc = sqlite3_step(s.get());
            while (rc == SQLITE_ROW);
        }
        if (rc == SQLITE_DONE) return true;
        why = sqlite3_errmsg(db_);
        return false;
    }

    // SQLITE_DONE, or the error code.
    static int step(sqlite3_stmt* s) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc == SQLITE_ROW ? SQLITE_DONE : rc;
    }

    CommitResult failed(int rc) const {
        return {isBusyCode(rc) ? CommitResult::Kind::Busy : CommitResult::Kind::Failed, sqlite3_errmsg(db_)};
    }

    CommitResult rollbackAfter(int rc) {
        CommitResult result = failed(rc);
        if (!sqlite3_get_autocommit(db_)) step(rollback_.get());
        return result;
    }

    bool moveAside(const std::string& aside) {
        std::error_code ec;
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            logError("store: %s is not a valid store and could not be moved to %s: %s", path_.c_str(),
                     aside.c_str(), ec.message().c_str());
            return false;
        }
        moveSidecars(aside);
        return true;
    }

    // A journal left beside the bad file goes with it: it must not be replayed into the fresh store.
    void moveSidecars(const std::string& aside) {
        std::error_code ec;
        for (const char* suffix : kMovedSidecars) {
            if (std::filesystem::exists(path_ + suffix, ec))
                std::filesystem::rename(path_ + suffix, aside + suffix, ec);
        }
        for (const char* suffix : kDroppedSidecars) std::filesystem::remove(path_ + suffix, ec);
    }

    void closeDb() {
        begin_.reset();
        commit_.reset();
        rollback_.reset();
        upsert_.reset();
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    std::string path_;
    bool writable_ = true;
    bool reopenLater_ = false;  // opened busy: the writable connection comes at a later commit
    Statement begin_, commit_, rollback_, upsert_;
};

}  // namespace

std::unique_ptr<StoreBackend> createSqliteStoreBackend() {
    return std::make_unique<SqliteStoreBackend>();
}

}  // namespace engine
