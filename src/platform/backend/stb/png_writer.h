#pragma once
// PNG files through stb_image_write, for screenshots.
#include <cstdint>
#include <string>

#include "platform/backend/engine_only.h"

namespace engine {

/// Writes width x height RGBA8 pixels (rows `strideBytes` apart, top row first) to `path`,
/// replacing it whole (WriteFileAtomic); false when the file cannot be written. Creates no
/// folders.
bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  int strideBytes);

}  // namespace engine
