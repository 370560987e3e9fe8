// PNG decoding through stb_image.
#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/files.h"
#include "platform/image_file.h"

namespace engine {

namespace {

constexpr int kMaxSide = 8192;

// The most a PNG of these pixels can take: even stored without compression, its rows of 16-bit
// RGBA with their filter bytes, in deflate blocks of 64 KiB with 5 bytes of framing each, in
// chunks of any size, and a header and ancillary chunks well under the last 64 KiB.
std::size_t MostBytesOf(int width, int height) {
    const std::size_t raw =
        (static_cast<std::size_t>(width) * 8 + 1) * static_cast<std::size_t>(height);
    return raw + raw / 65535 * 5 + 64 * 1024;
}

std::shared_ptr<Image> Read(const std::string& path, int width, int height, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return std::shared_ptr<Image>();
    };
    const bool known = width > 0 && height > 0;
    const StoredFile file =
        ReadStoredFile(path, known ? MostBytesOf(width, height) : MostBytesOf(kMaxSide, kMaxSide));
    if (file.state == StoredFile::State::Missing)
        return fail("cannot read " + path + ": " + ErrorText(ENOENT));
    if (file.state == StoredFile::State::TooLarge)
        return fail(path + " is " + file.problem + ", more than its picture can take");
    if (file.state != StoredFile::State::Read)
        return fail("cannot read " + path + ": " + file.problem);
    const auto* data = reinterpret_cast<const stbi_uc*>(file.text.data());
    const int length = static_cast<int>(std::min<size_t>(file.text.size(), 0x7fffffff));
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &w, &h, &channels))
        return fail(path + " is not a picture");
    // From the header alone: decoding would take the memory the header asks for.
    if (known && (w != width || h != height))
        return fail(path + " declares " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels, not " + std::to_string(width) + "x" + std::to_string(height));
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return fail(path + " is too large");
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    if (!pixels) return fail(path + " could not be decoded");
    auto image = std::make_shared<Image>(w, h);
    std::memcpy(image->rgba.data(), pixels, image->rgba.size());
    stbi_image_free(pixels);
    return image;
}

}  // namespace

std::shared_ptr<Image> ReadPngFile(const std::string& path, std::string* error) {
    return Read(path, 0, 0, error);
}

std::shared_ptr<Image> ReadPngFile(const std::string& path, int width, int height,
                                   std::string* error) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        if (error)
            *error = path + " cannot be " + std::to_string(width) + "x" + std::to_string(height) +
                     " pixels";
        return nullptr;
    }
    return Read(path, width, height, error);
}

}  // namespace engine
