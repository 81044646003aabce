// Where files live: assets are opened by bare name from the asset folder; the game writes its
// store and saved images to the writable folder (per user on the desktop, a setting for tests).
#pragma once

#include <string>

namespace engine::files {

// Default: the "assets" folder next to the executable's build tree (set by the runner).
void setAssetRoot(const std::string& dir);
const std::string& assetRoot();
// assetRoot()/name for a bare asset name; an absolute path is returned unchanged.
std::string fullPathForFilename(const std::string& name);
bool isFileExist(const std::string& path);

// Default: $XDG_DATA_HOME/velmora or ~/.local/share/velmora; created on first use.
void setWritablePath(const std::string& dir);
std::string writablePath();  // ends with '/'

bool readFile(const std::string& path, std::string& out);

}  // namespace engine::files
