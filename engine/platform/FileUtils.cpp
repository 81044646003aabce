// Asset and writable folders of the game. The asset root defaults to the current folder; the
// writable folder defaults to the per-user data folder and is created when first asked for.
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace engine::files {
namespace fs = std::filesystem;
namespace {

constexpr const char* kAppFolder = "velmora";

std::string g_assetRoot;  // empty: the current folder
std::string g_writablePath;
bool g_writableReady = false;

std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

std::string defaultWritablePath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return withTrailingSlash(xdg) + kAppFolder + '/';
    const char* home = std::getenv("HOME");
    // Without a home folder the current folder is the only sensible place left.
    const std::string base = home && *home ? withTrailingSlash(home) : std::string("./");
    return base + ".local/share/" + kAppFolder + '/';
}

void createFolder(const std::string& dir) {
    std::error_code error;
    fs::create_directories(dir, error);
    if (error) logError("cannot create the writable folder \"%s\": %s", dir.c_str(), error.message().c_str());
}

// Paths are tried as given first, so a name that was already resolved is not resolved twice.
std::string existingPath(const std::string& path) {
    std::error_code error;
    if (fs::is_regular_file(path, error)) return path;
    if (!path.empty() && path.front() != '/') {
        std::string inAssets = fullPathForFilename(path);
        if (inAssets != path && fs::is_regular_file(inAssets, error)) return inAssets;
    }
    return {};
}

}  // namespace

void setAssetRoot(const std::string& dir) {
    g_assetRoot = dir;
}
const std::string& assetRoot() {
    return g_assetRoot;
}

std::string fullPathForFilename(const std::string& name) {
    if (name.empty() || name.front() == '/' || g_assetRoot.empty()) return name;
    return withTrailingSlash(g_assetRoot) + name;
}

bool isFileExist(const std::string& path) {
    return !existingPath(path).empty();
}

void setWritablePath(const std::string& dir) {
    g_writablePath = withTrailingSlash(dir);
    createFolder(g_writablePath);
    g_writableReady = true;
}

std::string writablePath() {
    if (!g_writableReady) {
        if (g_writablePath.empty()) g_writablePath = defaultWritablePath();
        createFolder(g_writablePath);
        g_writableReady = true;
    }
    return g_writablePath;
}

bool readFile(const std::string& path, std::string& out) {
    const std::string found = existingPath(path);
    if (found.empty()) return false;
    std::ifstream in(found, std::ios::binary);
    if (!in) return false;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return false;
    out = std::move(content);
    return true;
}

}  // namespace engine::files
