#pragma once
// A picture in memory (8-bit RGBA, straight alpha, rows top to bottom) and the sprite that
// shows one. Drawing backends cache their own texture per image, keyed by `id`, and keep it for
// as long as a shared_ptr holds the image (a held picture can come on screen at any time).
// An image whose pixels can be read again from where they came (a baked atlas) lets the
// backend drop them once it holds its own copy, so that a picture is in memory once.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {

struct Image;

/// Reads an image's pixels again, exactly as they were when it was made.
class PixelSource {
  public:
    virtual ~PixelSource() = default;
    /// Fills `into` with the image's width * height * 4 bytes; false when they cannot be had.
    virtual bool Read(const Image& image, std::vector<std::uint8_t>& into) const = 0;
    /// True when reading costs no more than copying the pixels (they are made in memory from
    /// something smaller): a drawing backend lets them go as soon as it holds its own copy.
    virtual bool Cheap() const { return false; }
};

// Shared ownership is how a drawing backend tells a picture that is still held (and may be
// drawn again) from one that is gone.
struct Image : std::enable_shared_from_this<Image> {
    int width = 0;
    int height = 0;
    /// width * height * 4 bytes, or none while let go (PixelsLetGo); mutable because letting
    /// them go and reading them again leaves the picture as it was.
    mutable std::vector<std::uint8_t> rgba;
    std::uint64_t id = NextId();  ///< unique per image; a new id means new pixels
    /// Where the pixels can be read again; null for pixels made in memory, which are kept.
    std::shared_ptr<const PixelSource> source;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    std::uint8_t* Pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const std::uint8_t* Pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    /// Call after changing pixels of an image that may already have been drawn.
    void Touch() { id = NextId(); }
    /// Frees the pixels when `source` can give them again; true when they were freed.
    bool LetPixelsGo() const {
        if (!source || rgba.empty()) return false;
        std::vector<std::uint8_t>().swap(rgba);
        pixelsLetGo_ = true;
        return true;
    }
    /// True while the pixels are let go and not read again.
    bool PixelsLetGo() const { return pixelsLetGo_; }
    /// Reads pixels that were let go again; false when the source fails (the image stays
    /// without pixels and draws nothing).
    bool TakePixelsBack() const {
        if (!pixelsLetGo_) return true;
        std::vector<std::uint8_t> pixels;
        if (!source->Read(*this, pixels) ||
            pixels.size() != static_cast<size_t>(width) * height * 4)
            return false;
        rgba = std::move(pixels);
        pixelsLetGo_ = false;
        if (!source->Cheap()) PixelsReadAgain().fetch_add(1, std::memory_order_relaxed);
        return true;
    }
    /// How many times pixels were read again in this process from a source that is not cheap:
    /// each one is a cost paid in the frame that needed them.
    static std::atomic<std::uint64_t>& PixelsReadAgain();
    static std::uint64_t NextId();

  private:
    mutable bool pixelsLetGo_ = false;
};

/// A sprite: a shared image and a name. Renderers give it an explicit drawn size.
struct Sprite {
    std::shared_ptr<const Image> image;
    std::string name;
    bool operator==(const Sprite& o) const { return image == o.image; }
};

}  // namespace engine
