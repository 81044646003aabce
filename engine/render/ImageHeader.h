// Pixel size of an encoded image read from its header alone (PNG, JPEG, GIF, BMP), so that an image
// too large to decode is refused before any decoder allocates its pixels. Other formats go to the
// decoder unchecked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::render {

// Largest width or height of an image the engine decodes (8192 x 8192 RGBA is 256 MB).
constexpr int kMaxImageSide = 8192;

struct ImageSize {
    long width = 0;
    long height = 0;
};

// The size a known header gives; nullopt for an unknown format or a header cut short.
std::optional<ImageSize> readImageSize(const uint8_t* data, size_t size);
// Same from a file; nullopt also when the file cannot be read.
std::optional<ImageSize> readImageFileSize(const std::string& path);

// False, with an error line naming `name`, when the header gives a side beyond kMaxImageSide.
bool imageSizeAllowed(const uint8_t* data, size_t size, const std::string& name);
bool imageFileSizeAllowed(const std::string& path);

}  // namespace engine::render
