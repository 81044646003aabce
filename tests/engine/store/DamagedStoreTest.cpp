// A damaged store whose readable rows are far apart in row id (a file the store fuzzer made):
// opening it salvages what it can at once instead of stepping through the ids between, and the
// store then keeps a flushed unlock across a reopen.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Trace.h"
#include "engine/store/UserStore.h"
#include "tests/support/EngineSession.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(DamagedStore, SparseRowIdsOpenAtOnceAndKeepAFlushedUnlock) {
    testing_support::TempDir dir;
    fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "tests/fuzz/corpus/store/damaged_sparse_rowids.sqlite",
                  dir.path() / "velmora_store.sqlite");
    trace::setSink({});
    {
        UserStore store;
        store.open(dir.str());
        store.setBoolForKey("unlock_after_damage", true);
        store.flush();
        store.close();
    }
    UserStore reopened;
    reopened.open(dir.str());
    EXPECT_TRUE(reopened.getBoolForKey("unlock_after_damage"));
    reopened.close();
}

}  // namespace
}  // namespace engine
