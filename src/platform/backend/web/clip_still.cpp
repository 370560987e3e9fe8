// The still kept beside a clip made in the page's clip worker: four little-endian 32-bit
// numbers (width, height, the clip's frames, its length in milliseconds), then the still's
// width * height * 4 bytes of straight RGBA.
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "platform/web_page.h"

namespace engine::web {

namespace {

// Four 4-byte words, so the pixels start at byte 16.
constexpr std::size_t kHeaderBytes = 16;
constexpr std::uint32_t kLongestSide = 8192;  // the largest screen the game draws

// Shifting fixes the byte order whatever the machine's own: 640 (0x280) goes out as 80 02 00 00.
void PutWord(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Reads from the highest byte down, undoing PutWord. The caller makes sure four bytes exist at
// `at`; the unsigned cast keeps bytes from 0x80 up from sign-extending into the others.
std::uint32_t WordAt(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}

}  // namespace

std::string StillPathOf(const std::string& clipPath) {
    return clipPath + ".still";
}

Outcome<void> WriteClipStill(const std::string& path, const Image& image, int frames,
                             int durationMillis) {
    std::string bytes;
    bytes.reserve(kHeaderBytes + image.rgba.size());
    // The order here fixes the offsets 0, 4, 8 and 12 that ReadClipStill reads.
    PutWord(bytes, static_cast<std::uint32_t>(image.width));
    PutWord(bytes, static_cast<std::uint32_t>(image.height));
    PutWord(bytes, static_cast<std::uint32_t>(frames));
    PutWord(bytes, static_cast<std::uint32_t>(durationMillis));
    bytes.append(reinterpret_cast<const char*>(image.rgba.data()), image.rgba.size());
    return WriteFileAtomic(path, bytes);
}

Outcome<ClipStill> ReadClipStill(const std::string& path) {
    const std::optional<std::string> bytes = ReadWholeFile(path);
    if (!bytes) return Failure{path + ": cannot be read"};
    if (bytes->size() < kHeaderBytes) return Failure{path + ": too short"};
    const std::uint32_t width = WordAt(*bytes, 0), height = WordAt(*bytes, 4);
    // Checked before multiplying: at most 8192 * 8192 * 4 = 268435456 bytes, which fits even a
    // 32-bit size_t.
    if (width == 0 || height == 0 || width > kLongestSide || height > kLongestSide)
        return Failure{path + ": not a still's size"};
    const std::size_t pixels = static_cast<std::size_t>(width) * height * 4;
    // An exact match, so both a cut-off file and one with extra bytes are refused before the image
    // is allocated.
    if (bytes->size() != kHeaderBytes + pixels) return Failure{path + ": torn"};
    ClipStill still;
    // Clearing the top bit keeps the count from turning negative as an int: a stored 0xffffffff
    // reads as 2147483647.
    still.frames = static_cast<int>(WordAt(*bytes, 8) & 0x7fffffff);
    still.durationMillis = static_cast<int>(WordAt(*bytes, 12) & 0x7fffffff);
    still.image = std::make_shared<Image>(static_cast<int>(width), static_cast<int>(height));
    bytes->copy(reinterpret_cast<char*>(still.image->rgba.data()), pixels, kHeaderBytes);
    return still;
}

}  // namespace engine::web
