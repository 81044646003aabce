// The persistent key-value store: integers and booleans by key. Reads come from an in-memory copy;
// flush() commits what changed since the last flush in one transaction, so a set of writes is
// stored whole or not at all. A missing key reads 0 or false. The front traces every write.
// A flush never waits for a store that another program holds locked: the changes stay pending and
// are retried on the next frames. A store that can only be read keeps every change in memory.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

struct StoredValue {
    enum class Type { Integer, Boolean } type = Type::Integer;
    int value = 0;  // booleans as 0 / 1
};

using StoreChanges = std::vector<std::pair<std::string, StoredValue>>;

struct CommitResult {
    enum class Kind { Stored, Busy, Failed } kind = Kind::Stored;
    std::string why;  // what kept the changes out, when they were not stored
};

class StoreBackend {
  public:
    virtual ~StoreBackend() = default;
    // Opens (creating when absent) the store file and loads every key. A file that is not a valid
    // store is moved aside with a timestamped name, an error is logged and an empty store is used;
    // a damaged one is moved aside too after its readable rows are copied into the fresh store.
    // A file that can be read but not written is opened read-only (see writable()).
    virtual bool open(const std::string& path, std::map<std::string, StoredValue>& loaded) = 0;
    // False when the store was opened read-only: commit() is never called, the open said why.
    virtual bool writable() const { return true; }
    // True when the open found the store locked by another program and said so: commits answer Busy
    // until it is free.
    virtual bool openedBusy() const { return false; }
    // Writes the changes in one transaction. Busy when another program holds the store locked:
    // at once, or after waiting a while when `waitIfBusy`.
    virtual CommitResult commit(const StoreChanges& changes, bool waitIfBusy) = 0;
};

std::unique_ptr<StoreBackend> createSqliteStoreBackend();

class UserStore {
  public:
    static UserStore& getInstance();
    UserStore() = default;
    UserStore(const UserStore&) = delete;
    UserStore& operator=(const UserStore&) = delete;
    // Opens DIR/velmora_store.sqlite with the given backend (default: SQLite) and loads it.
    // Before open() the store lives in memory only.
    void open(const std::string& dir, std::unique_ptr<StoreBackend> backend = nullptr);
    void close();

    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    void setIntegerForKey(const std::string& key, int value);
    void setBoolForKey(const std::string& key, bool value);
    void flush();

    bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
    const std::string& path() const { return path_; }

  private:
    void set(const std::string& key, StoredValue value);
    // Commits the pending changes; reports the first failure of a run of failures.
    void commitPending(bool waitIfBusy);
    // Commits again at the start of the next frame (while another program holds the store).
    void retryOnNextFrame();

    std::unordered_map<std::string, StoredValue> values_;
    std::vector<std::string> dirtyOrder_;
    std::unordered_set<std::string> dirty_;
    std::unique_ptr<StoreBackend> backend_;
    std::string path_;
    bool reportedBusy_ = false;
    bool reportedFailure_ = false;
    // A retry posted to the frame loop reaches the store only while it lives.
    std::shared_ptr<UserStore*> self_ = std::make_shared<UserStore*>(this);
};

}  // namespace engine
