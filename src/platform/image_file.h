#pragma once
// Pictures read from and written to PNG files (a captured screen shown back to the player, a
// baked sprite, an icon drawn by code).
#include <memory>
#include <string>

#include "platform/image.h"

namespace engine {

/// The PNG at `path` as RGBA; nullptr with a reason in *error when it cannot be read or decoded.
/// Pictures above 8192 pixels a side are refused.
std::shared_ptr<Image> ReadPngFile(const std::string& path, std::string* error = nullptr);

/// Writes `image` (straight RGBA) to `path` as a PNG; false when it cannot be written. Creates
/// no folders.
bool WritePngFile(const std::string& path, const Image& image);

}  // namespace engine
