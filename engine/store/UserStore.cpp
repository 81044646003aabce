// The store front: an in-memory copy answers every read; writes mark keys dirty and flush() hands
// the dirty keys to the backend in one commit. Without an open backend the store is memory only and
// the dirty keys wait for one (they are committed by the first flush after open()). A failed commit
// keeps the keys dirty and is said once until a commit succeeds again.
#include "engine/store/UserStore.h"

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {
namespace {
constexpr const char* kStoreFileName = "velmora_store.sqlite";

std::string joinPath(const std::string& dir, const char* name) {
    if (dir.empty()) return name;
    if (dir.back() == '/') return dir + name;
    return dir + '/' + name;
}

std::string traceValue(const StoredValue& v) {
    if (v.type == StoredValue::Type::Boolean) return v.value ? "true" : "false";
    return std::to_string(v.value);
}
}  // namespace

UserStore& UserStore::getInstance() {
    static UserStore instance;
    return instance;
}

void UserStore::open(const std::string& dir, std::unique_ptr<StoreBackend> backend) {
    if (backend_) close();
    path_ = joinPath(dir, kStoreFileName);
    if (!backend) backend = createSqliteStoreBackend();

    std::map<std::string, StoredValue> loaded;
    if (!backend->open(path_, loaded)) {
        // The backend has logged why; the game keeps running on the memory copy.
        logError("store: %s could not be opened; keeping the store in memory only", path_.c_str());
        return;
    }
    backend_ = std::move(backend);
    reportedBusy_ = backend_->openedBusy();  // the open said it once already

    // Writes made before open() are newer than the file: they stay on top and stay dirty.
    std::unordered_map<std::string, StoredValue> pending;
    for (const auto& key : dirtyOrder_) pending[key] = values_[key];
    values_.clear();
    values_.reserve(loaded.size() + pending.size());
    for (auto& [key, value] : loaded) values_.emplace(key, value);
    for (auto& [key, value] : pending) values_[key] = value;
}

void UserStore::close() {
    if (backend_ && !dirty_.empty()) {
        // The store's own closing flush, only when something is pending; no frame waits on it, so
        // it may wait for a store that another program holds. A read-only store said at open that
        // its changes are not kept.
        trace::event("store-flush");
        if (backend_->writable()) {
            commitPending(/*waitIfBusy=*/true);
            if (!dirty_.empty())
                logError("store: %zu changes could not be written to %s and are lost", dirty_.size(),
                         path_.c_str());
        }
    }
    backend_.reset();
    reportedBusy_ = reportedFailure_ = false;
    values_.clear();
    dirty_.clear();
    dirtyOrder_.clear();
    path_.clear();
}

int UserStore::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value;
}

bool UserStore::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = values_.find(key);
    return it == values_.end() ? defaultValue : it->second.value != 0;
}

void UserStore::setIntegerForKey(const std::string& key, int value) {
    set(key, StoredValue{StoredValue::Type::Integer, value});
}

void UserStore::setBoolForKey(const std::string& key, bool value) {
    set(key, StoredValue{StoredValue::Type::Boolean, value ? 1 : 0});
}

void UserStore::set(const std::string& key, StoredValue value) {
    values_[key] = value;
    if (dirty_.insert(key).second) dirtyOrder_.push_back(key);
    if (trace::enabled()) trace::event("store", key + " " + traceValue(value));
}

void UserStore::flush() {
    trace::event("store-flush");
    if (!backend_ || dirtyOrder_.empty() || !backend_->writable()) return;
    commitPending(/*waitIfBusy=*/false);
}

void UserStore::commitPending(bool waitIfBusy) {
    StoreChanges changes;
    changes.reserve(dirtyOrder_.size());
    for (const auto& key : dirtyOrder_) changes.emplace_back(key, values_[key]);
    CommitResult result = backend_->commit(changes, waitIfBusy);
    switch (result.kind) {
        case CommitResult::Kind::Stored:
            if (reportedBusy_ || reportedFailure_)
                log("store: the %zu waiting changes are written to %s", changes.size(), path_.c_str());
            reportedBusy_ = reportedFailure_ = false;
            dirty_.clear();
            dirtyOrder_.clear();
            return;
        case CommitResult::Kind::Busy:
            if (!reportedBusy_)
                logError(
                    "store: %s is busy (%s); %zu changes wait in memory and are retried on the next frames",
                    path_.c_str(), result.why.c_str(), changes.size());
            reportedBusy_ = true;
            retryOnNextFrame();
            return;
        case CommitResult::Kind::Failed:
            if (!reportedFailure_)
                logError(
                    "store: cannot write %zu changes to %s (%s); they stay in memory and are retried at "
                    "the next flush",
                    changes.size(), path_.c_str(), result.why.c_str());
            reportedFailure_ = true;
            return;
    }
}

void UserStore::retryOnNextFrame() {
    std::weak_ptr<UserStore*> store = self_;
    Director::getInstance()->runOnMainThreadOnce(self_.get(), [store] {
        auto alive = store.lock();
        if (!alive) return;
        UserStore& self = **alive;
        if (self.backend_ && !self.dirtyOrder_.empty() && self.backend_->writable())
            self.commitPending(/*waitIfBusy=*/false);
    });
}

}  // namespace engine
