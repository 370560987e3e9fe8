#include "platform/backend/stb/png_writer.h"

#include <stb_image_write.h>

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/image_file.h"

namespace engine {

bool WritePngRgba(const std::string& path, int width, int height, const std::uint8_t* rgba,
                  int strideBytes) {
    if (width <= 0 || height <= 0 || !rgba || strideBytes < width * 4) return false;
    std::string png;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba, strideBytes) == 0)
        return false;
    // Pictures land in the player's folder, where a link may have been planted: the atomic
    // write creates its temporary exclusively (never through a link), and its rename replaces
    // a link at `path` instead of writing to where it points. A reader never sees half a
    // picture either.
    return static_cast<bool>(WriteFileAtomic(path, png));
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
