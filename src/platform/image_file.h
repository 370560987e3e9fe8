#pragma once
// Pictures read from files (a captured screen shown back to the player, a baked sprite).
#include <memory>
#include <string>

#include "platform/image.h"

namespace engine {

/// The PNG at `path` as RGBA; nullptr with a reason in *error when it cannot be read or decoded.
/// Pictures above 8192 pixels a side are refused.
std::shared_ptr<Image> ReadPngFile(const std::string& path, std::string* error = nullptr);

}  // namespace engine
