#pragma once
// Pictures read from and written to PNG files (a captured screen shown back to the player, a
// baked sprite, an icon drawn by code).
#include <memory>
#include <string>

#include "platform/image.h"

namespace engine {

/// The PNG at `path` as RGBA; nullptr with a reason in *error when it cannot be read or decoded.
/// Pictures above 8192 pixels a side are refused from their header, and files larger than such a
/// picture could be unread.
std::shared_ptr<Image> ReadPngFile(const std::string& path, std::string* error = nullptr);
/// The same for a picture whose size is known beforehand: any other size its header declares is
/// refused before a pixel is decoded, and the file may be no larger than that size allows.
std::shared_ptr<Image> ReadPngFile(const std::string& path, int width, int height,
                                   std::string* error = nullptr);

/// Writes `image` (straight RGBA) to `path` as a PNG; false when it cannot be written. Creates
/// no folders.
bool WritePngFile(const std::string& path, const Image& image);

}  // namespace engine
