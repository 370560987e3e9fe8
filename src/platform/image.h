#pragma once
// A picture in memory (8-bit RGBA, straight alpha, rows top to bottom) and the sprite that
// shows one. Drawing backends cache their own texture per image, keyed by `id`, and keep it for
// as long as a shared_ptr holds the image (a held picture can come on screen at any time).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

// Shared ownership is how a drawing backend tells a picture that is still held (and may be
// drawn again) from one that is gone.
struct Image : std::enable_shared_from_this<Image> {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< width * height * 4 bytes
    std::uint64_t id = NextId();     ///< unique per image; a new id means new pixels

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    /// Call after changing pixels of an image that may already have been drawn.
    void Touch() { id = NextId(); }
    static std::uint64_t NextId() {
        static std::uint64_t next = 1;
        return next++;
    }
};

/// A sprite: a shared image and a name. Renderers give it an explicit drawn size.
struct Sprite {
    std::shared_ptr<const Image> image;
    std::string name;
    bool operator==(const Sprite& o) const { return image == o.image; }
};

}  // namespace engine
