/*
 * Saves RGBA8 pixels as PNG through stb_image_write, with the Image overload checking its buffer
 * before handing on tightly packed rows.
 */
#include "platform/backend/stb/png_writer.h"

#include <stb_image_write.h>

#include <algorithm>

#include "platform/image_file.h"

namespace engine {

bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  int strideBytes) {
    if (width <= 0 || height <= 0 || !rgba || strideBytes < width * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, strideBytes) != 0;
}

bool WritePngFile(const std::string& path, const Image& image) {
    // Negative sides count as zero here, so such an image passes the size test and is refused by
    // WritePngRgba instead.
    const size_t bytes = static_cast<size_t>(std::max(image.width, 0)) *
                         static_cast<size_t>(std::max(image.height, 0)) * 4;
    if (image.rgba.size() < bytes) return false;
    return WritePngRgba(path, image.width, image.height, image.rgba.data(), image.width * 4);
}

}  // namespace engine
