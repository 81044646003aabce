// Fuzz target: opening the store on a file of the fuzzed bytes. The store must open it or set it
// aside, answer every key it loaded with the loaded value, and keep a write flushed after that
// across a reopen. Only the store's public interface is used; a backend wrapper records what the
// SQLite backend loaded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/store/UserStore.h"

namespace {

constexpr const char* kStoreFileName = "velmora_store.sqlite";
constexpr const char* kProbeKey = "fuzz_probe_key";
constexpr int kProbeValue = 4242;

// Forwards to the real backend and remembers whether it opened for writing and what it loaded.
class RecordingBackend final : public engine::StoreBackend {
  public:
    RecordingBackend(std::unique_ptr<engine::StoreBackend> inner,
                     std::map<std::string, engine::StoredValue>& seen, bool& opened)
        : inner_(std::move(inner)), seen_(seen), opened_(opened) {}
    bool open(const std::string& path, std::map<std::string, engine::StoredValue>& loaded) override {
        // Only a store opened for writing is expected to keep a flushed write.
        opened_ = inner_->open(path, loaded) && inner_->writable();
        seen_ = loaded;
        return opened_;
    }
    bool writable() const override { return inner_->writable(); }
    bool openedBusy() const override { return inner_->openedBusy(); }
    engine::CommitResult commit(const engine::StoreChanges& changes, bool waitIfBusy) override {
        return inner_->commit(changes, waitIfBusy);
    }

  private:
    std::unique_ptr<engine::StoreBackend> inner_;
    std::map<std::string, engine::StoredValue>& seen_;
    bool& opened_;
};

const std::filesystem::path& storeDir() {
    static const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmora_store_fuzz_" + std::to_string(::getpid()));
    return dir;
}

bool openStore(std::map<std::string, engine::StoredValue>& seen) {
    bool opened = false;
    engine::UserStore::getInstance().open(
        storeDir().string(),
        std::make_unique<RecordingBackend>(engine::createSqliteStoreBackend(), seen, opened));
    return opened;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool cleanedAtExit = std::atexit([] {
                                          std::error_code ec;
                                          std::filesystem::remove_all(storeDir(), ec);
                                      }) == 0;
    (void)cleanedAtExit;
    std::filesystem::remove_all(storeDir());
    std::filesystem::create_directories(storeDir());
    {
        std::ofstream out(storeDir() / kStoreFileName, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::UserStore& store = engine::UserStore::getInstance();
    std::map<std::string, engine::StoredValue> loaded;
    const bool opened = openStore(loaded);
    for (const auto& [key, stored] : loaded) {
        const bool asBool = store.getBoolForKey(key, false);
        const int asInteger = store.getIntegerForKey(key, -1);
        if (!store.hasKey(key)) std::abort();
        if (stored.type == engine::StoredValue::Type::Integer && asInteger != stored.value) std::abort();
        if (stored.type == engine::StoredValue::Type::Boolean && asBool != (stored.value != 0)) std::abort();
    }
    if (opened) {
        store.setIntegerForKey(kProbeKey, kProbeValue);
        store.flush();
        store.close();
        std::map<std::string, engine::StoredValue> reloaded;
        if (openStore(reloaded) && store.getIntegerForKey(kProbeKey) != kProbeValue) std::abort();
    }
    store.close();
    return 0;
}
