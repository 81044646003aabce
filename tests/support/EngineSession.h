// Test support: a headless engine session with a captured trace, a fresh store folder and the
// generated placeholder assets. One session at a time per process.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Layer.h"
#include "tools/headless/GameSession.h"

namespace testing_support {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

struct HeadlessGame {
    explicit HeadlessGame(runner::RunOptions options = {});
    ~HeadlessGame();

    // Lines captured since the start (or the last clear).
    std::vector<std::string> lines;
    // Lines whose kind and details match `kindAndDetails` ("log You pressed back button"), frame ignored.
    size_t count(const std::string& kindAndDetails) const;
    bool has(const std::string& kindAndDetails) const { return count(kindAndDetails) > 0; }
    // Frame number of the first line matching, or -1.
    long firstFrame(const std::string& kindAndDetails) const;
    // Lines without their frame numbers.
    std::vector<std::string> bodies() const;
    void clear() { lines.clear(); }
    // Ends the session and starts a new one on the asset folder `assetDir`, with the same trace.
    void restartOnAssets(const std::string& assetDir);

    TempDir store;
    runner::RunOptions options;
    std::unique_ptr<runner::GameSession> session;
};

runner::RunOptions headlessOptions(const std::string& storeDir);
// A headless game on the asset folder `assets` (the engine's own tests fill it themselves).
std::unique_ptr<HeadlessGame> gameOnAssets(const TempDir& assets);

// Fills `folder` with links to the generated assets, except that each file named in `broken` is a
// file of a few bytes that no decoder reads.
void mirrorAssetsWithBrokenFiles(const std::filesystem::path& folder, const std::vector<std::string>& broken);

// Strips the leading frame number of a trace line.
std::string body(const std::string& line);

}  // namespace testing_support
