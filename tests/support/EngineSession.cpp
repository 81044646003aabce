// Test support: headless sessions and trace queries.
#include "tests/support/EngineSession.h"

#include "app/SharedStateForTests.h"

#include <algorithm>
#include <atomic>
#include <fstream>

#include <unistd.h>

namespace testing_support {

// Gives tests a scratch folder on disk and a headless game whose trace lines are collected in
// memory. A folder's name joins the process id and a counter, so folders of parallel processes, or
// of one process, stay apart. The session's callback appends to the game's own lines, so the
// session has to end before they do, and a restarted session keeps appending to the same ones. The
// trace queries compare a line's text after its first space.
TempDir::TempDir() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("velmora-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form reports a failed removal instead of throwing out of a destructor.
    std::filesystem::remove_all(path_, ec);
}

runner::RunOptions headlessOptions(const std::string& storeDir) {
    runner::RunOptions o;
    o.headless = true;
    o.storeDir = storeDir;
    o.assetDir = VELMORA_ASSET_DIR;
    o.seed = 1;
    o.language = "en";
    return o;
}

void mirrorAssetsWithBrokenFiles(const std::filesystem::path& folder,
                                 const std::vector<std::string>& broken) {
    for (const auto& entry : std::filesystem::directory_iterator(VELMORA_ASSET_DIR)) {
        const std::string name = entry.path().filename().string();
        if (std::find(broken.begin(), broken.end(), name) != broken.end())
            std::ofstream(folder / name, std::ios::binary) << "broken";
        else
            std::filesystem::create_symlink(entry.path(), folder / name);
    }
}

HeadlessGame::HeadlessGame(runner::RunOptions o) {
    resetSharedStateForTests();  // every game of a test is a fresh process
    // Options without the headless flag are replaced whole, so their other fields are lost.
    options = o.headless ? o : headlessOptions(store.str());
    // This is the path taken from gameOnAssets, which passes an empty store folder.
    if (options.storeDir.empty()) options.storeDir = store.str();
    session = std::make_unique<runner::GameSession>(
        options, [this](const std::string& line) { lines.push_back(line); });
}

HeadlessGame::~HeadlessGame() {
    session.reset();
}

void HeadlessGame::restartOnAssets(const std::string& assetDir) {
    // Assigning alone would build the new session while the old one still exists.
    session.reset();
    options.assetDir = assetDir;
    session = std::make_unique<runner::GameSession>(
        options, [this](const std::string& line) { lines.push_back(line); });
}

std::unique_ptr<HeadlessGame> gameOnAssets(const TempDir& assets) {
    runner::RunOptions options = headlessOptions("");
    options.assetDir = assets.str();
    return std::make_unique<HeadlessGame>(options);
}

std::string body(const std::string& line) {
    size_t space = line.find(' ');
    // For example, "12 log ended" gives "log ended".
    return space == std::string::npos ? line : line.substr(space + 1);
}

size_t HeadlessGame::count(const std::string& kindAndDetails) const {
    size_t n = 0;
    for (const auto& l : lines)
        if (body(l) == kindAndDetails) ++n;
    return n;
}

long HeadlessGame::firstFrame(const std::string& kindAndDetails) const {
    for (const auto& l : lines)
        if (body(l) == kindAndDetails) return std::stol(l.substr(0, l.find(' ')));
    return -1;
}

std::vector<std::string> HeadlessGame::bodies() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(body(l));
    return out;
}

}  // namespace testing_support
