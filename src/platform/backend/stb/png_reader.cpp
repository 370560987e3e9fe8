// PNG decoding through stb_image.
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/image_file.h"

namespace engine {

namespace {
// With this limit the decoded picture takes at most 8192 x 8192 x 4 = 268435456 bytes, which still
// fits an int.
constexpr int kMaxSide = 8192;
}

std::shared_ptr<Image> ReadPngFile(const std::string& path, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<Image>();
    };
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return fail("cannot read " + path);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes->data());
    // stb_image takes the length as an int, so a larger file is presented as its first 2147483647
    // bytes.
    const int length = static_cast<int>(std::min<size_t>(bytes->size(), 0x7fffffff));
    int w = 0, h = 0, channels = 0;
    // This reads only the header, so the size limits apply before memory for the pixels is
    // allocated.
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return fail(path + " is not a picture");
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail(path + " is too large");
    // The final 4 forces RGBA output, whatever channel count the file itself has.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return fail(path + " could not be decoded");
    auto image = std::make_shared<Image>(w, h);
    std::memcpy(image->rgba.data(), pixels, image->rgba.size());
    stbi_image_free(pixels);
    return image;
}

}  // namespace engine
