// SQLite store file: one table kv(key TEXT PRIMARY KEY, type INTEGER, value INTEGER) in WAL mode with
// synchronous=FULL, so a committed flush survives a killed process and a power cut. A file that is not
// a valid store is moved aside under a timestamped name (never deleted) and a fresh one is created.
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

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
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

enum class OpenResult { Ok, NotAStore, Failed };

bool isCorruptionCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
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
        loaded.clear();
        std::string why;
        OpenResult result = tryOpen(loaded, why);
        if (result == OpenResult::NotAStore) {
            closeDb();
            loaded.clear();
            std::string aside = asideName(path_);
            if (!moveAside(aside)) return false;
            logError("store: %s is not a valid store (%s); moved it to %s and started an empty store",
                     path_.c_str(), why.c_str(), aside.c_str());
            result = tryOpen(loaded, why);
        }
        if (result != OpenResult::Ok) {
            logError("store: cannot open %s: %s", path_.c_str(), why.c_str());
            closeDb();
            loaded.clear();
            return false;
        }
        return true;
    }

    bool commit(const std::vector<std::pair<std::string, StoredValue>>& changes) override {
        if (!db_) {
            logError("store: %s is not open; nothing written", path_.c_str());
            return false;
        }
        if (changes.empty()) return true;
        if (!step(begin_.get(), "BEGIN IMMEDIATE")) return false;
        for (const auto& [key, stored] : changes) {
            sqlite3_stmt* s = upsert_.get();
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 2, stored.type == StoredValue::Type::Boolean ? kTypeBoolean : kTypeInteger);
            sqlite3_bind_int(s, 3, stored.value);
            bool ok = step(s, "write");
            sqlite3_clear_bindings(s);
            if (!ok) {
                rollback();
                return false;
            }
        }
        if (!step(commit_.get(), "COMMIT")) {
            rollback();
            return false;
        }
        return true;
    }

  private:
    OpenResult tryOpen(std::map<std::string, StoredValue>& loaded, std::string& why) {
        int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return fail(rc, why);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);

        // quick_check reads every page: a garbage file fails here with SQLITE_NOTADB, a damaged
        // one answers with rows other than "ok".
        {
            Statement check;
            rc = check.prepare(db_, "PRAGMA quick_check");
            if (rc != SQLITE_OK) return fail(rc, why);
            rc = sqlite3_step(check.get());
            if (rc != SQLITE_ROW) return fail(rc, why);
            const unsigned char* text = sqlite3_column_text(check.get(), 0);
            std::string answer = text ? reinterpret_cast<const char*>(text) : "";
            if (answer != "ok") {
                why = "integrity check: " + oneLine(answer);
                return OpenResult::NotAStore;
            }
        }
        if (OpenResult r = checkSchema(why); r != OpenResult::Ok) return r;

        if (!exec("PRAGMA journal_mode=WAL", why) || !exec("PRAGMA synchronous=FULL", why) ||
            !exec(kCreateTable, why))
            return isCorruptionCode(sqlite3_errcode(db_)) ? OpenResult::NotAStore : OpenResult::Failed;

        if (OpenResult r = load(loaded, why); r != OpenResult::Ok) return r;

        if ((rc = begin_.prepare(db_, "BEGIN IMMEDIATE")) != SQLITE_OK ||
            (rc = commit_.prepare(db_, "COMMIT")) != SQLITE_OK ||
            (rc = rollback_.prepare(db_, "ROLLBACK")) != SQLITE_OK ||
            (rc = upsert_.prepare(db_, kUpsert)) != SQLITE_OK)
            return fail(rc, why);
        return OpenResult::Ok;
    }

    // A store holds either nothing yet or exactly the kv table with its three columns.
    OpenResult checkSchema(std::string& why) {
        Statement tables;
        int rc = tables.prepare(db_, "SELECT name FROM sqlite_master WHERE type = 'table'");
        if (rc != SQLITE_OK) return fail(rc, why);
        std::set<std::string> names;
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW)
            names.insert(reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0)));
        if (rc != SQLITE_DONE) return fail(rc, why);
        if (names.empty()) return OpenResult::Ok;
        if (names != std::set<std::string>{"kv"}) {
            why = "unexpected tables";
            return OpenResult::NotAStore;
        }

        Statement columns;
        rc = columns.prepare(db_, "PRAGMA table_info(kv)");
        if (rc != SQLITE_OK) return fail(rc, why);
        std::set<std::string> seen;
        bool keyIsPrimary = false;
        while ((rc = sqlite3_step(columns.get())) == SQLITE_ROW) {
            std::string name = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 1));
            if (name == "key") keyIsPrimary = sqlite3_column_int(columns.get(), 5) == 1;
            seen.insert(name);
        }
        if (rc != SQLITE_DONE) return fail(rc, why);
        if (seen != std::set<std::string>{"key", "type", "value"} || !keyIsPrimary) {
            why = "table kv has the wrong columns";
            return OpenResult::NotAStore;
        }
        return OpenResult::Ok;
    }

    OpenResult load(std::map<std::string, StoredValue>& loaded, std::string& why) {
        Statement rows;
        int rc = rows.prepare(db_, kSelectAll);
        if (rc != SQLITE_OK) return fail(rc, why);
        while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = rows.get();
            const unsigned char* key = sqlite3_column_text(s, 0);
            int type = sqlite3_column_int(s, 1);
            if (!key || (type != kTypeInteger && type != kTypeBoolean)) {
                logError("store: %s: skipped a row with an unknown type %d", path_.c_str(), type);
                continue;
            }
            StoredValue value;
            value.type = type == kTypeBoolean ? StoredValue::Type::Boolean : StoredValue::Type::Integer;
            value.value = sqlite3_column_int(s, 2);
            if (value.type == StoredValue::Type::Boolean) value.value = value.value != 0;
            loaded[reinterpret_cast<const char*>(key)] = value;
        }
        if (rc != SQLITE_DONE) return fail(rc, why);
        return OpenResult::Ok;
    }

    OpenResult fail(int rc, std::string& why) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return isCorruptionCode(rc) ? OpenResult::NotAStore : OpenResult::Failed;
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

    bool step(sqlite3_stmt* s, const char* what) {
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
        logError("store: %s failed on %s: %s", what, path_.c_str(), sqlite3_errmsg(db_));
        return false;
    }

    void rollback() {
        if (!sqlite3_get_autocommit(db_)) {
            sqlite3_step(rollback_.get());
            sqlite3_reset(rollback_.get());
        }
    }

    bool moveAside(const std::string& aside) {
        std::error_code ec;
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            logError("store: %s is not a valid store and could not be moved to %s: %s", path_.c_str(),
                     aside.c_str(), ec.message().c_str());
            return false;
        }
        // A journal left beside the bad file must not be replayed into the fresh store.
        for (const char* suffix : kMovedSidecars) {
            if (std::filesystem::exists(path_ + suffix, ec))
                std::filesystem::rename(path_ + suffix, aside + suffix, ec);
        }
        for (const char* suffix : kDroppedSidecars) std::filesystem::remove(path_ + suffix, ec);
        return true;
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
    Statement begin_, commit_, rollback_, upsert_;
};

}  // namespace

std::unique_ptr<StoreBackend> createSqliteStoreBackend() {
    return std::make_unique<SqliteStoreBackend>();
}

}  // namespace engine
