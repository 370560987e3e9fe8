#include "platform/backend/stb/png_writer.h"

#include <stb_image_write.h>

namespace engine {

bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  int strideBytes) {
    if (width <= 0 || height <= 0 || !rgba || strideBytes < width * 4) return false;
    return stbi_write_png(path.c_str(), width, height, 4, rgba, strideBytes) != 0;
}

}  // namespace engine
