// The persistent key-value store: integers and booleans by key. Reads come from an in-memory copy;
// flush() commits what changed since the last flush in one transaction, so a set of writes is
// stored whole or not at all. A missing key reads 0 or false. The front traces every write.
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

class StoreBackend {
  public:
    virtual ~StoreBackend() = default;
    // Opens (creating when absent) the store file and loads every key. A file that is not a valid
    // store is moved aside with a timestamped name, an error is logged and an empty store is used.
    virtual bool open(const std::string& path, std::map<std::string, StoredValue>& loaded) = 0;
    // Writes the changes in one transaction; false (and an error) when nothing could be stored.
    virtual bool commit(const std::vector<std::pair<std::string, StoredValue>>& changes) = 0;
};

std::unique_ptr<StoreBackend> createSqliteStoreBackend();

class UserStore {
  public:
    static UserStore& getInstance();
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
    std::unordered_map<std::string, StoredValue> values_;
    std::vector<std::string> dirtyOrder_;
    std::unordered_set<std::string> dirty_;
    std::unique_ptr<StoreBackend> backend_;
    std::string path_;
};

}  // namespace engine
