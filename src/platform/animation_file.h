#pragma once
// Short animated pictures: frames of the screen gathered into one animated WebP file, which
// phones, browsers and chat apps show as a looping picture, and read back again (a still for
// the share panel, the frames for tests). The browser build has no encoder.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/image.h"

namespace engine {

/// The file name extension of the pictures AnimationWriter makes.
inline constexpr const char* kAnimationExtension = ".webp";

/// False where no encoder is built in (the browser build).
bool AnimationEncoderAvailable();

struct AnimationSettings {
    int width = 0, height = 0;  ///< every frame's size in pixels
    int frameMillis = 66;       ///< how long each frame shows
    /// Every pixel kept as drawn (larger files); otherwise lossy at `quality` (0..100).
    bool lossless = false;
    float quality = 60;
};

/// Gathers frames in memory, encoded as they come, and writes the picture whole at the end.
class AnimationWriter {
  public:
    explicit AnimationWriter(const AnimationSettings& settings);
    ~AnimationWriter();
    AnimationWriter(const AnimationWriter&) = delete;
    AnimationWriter& operator=(const AnimationWriter&) = delete;

    /// Adds a frame of width * height * 4 bytes of straight RGBA, top row first.
    Outcome<void> AddFrame(const std::uint8_t* rgba);
    int Frames() const { return frames_; }
    /// Writes the picture to `path`, replacing it whole (WriteFileAtomic); its size in bytes.
    /// A writer without frames writes nothing.
    Outcome<std::size_t> Finish(const std::string& path);

  private:
    struct Encoder;
    AnimationSettings settings_;
    std::unique_ptr<Encoder> encoder_;
    int frames_ = 0;
};

/// An animated picture as read back.
struct Animation {
    int width = 0, height = 0;
    int frameCount = 0;
    int durationMillis = 0;  ///< of the whole loop
    /// When each frame stored ends, from the loop's start. The encoder keeps a frame that
    /// differs too little from the one before as a longer showing of that one, so a clip may
    /// store fewer frames than were added, each at its time.
    std::vector<int> frameEndsMillis;
    /// The frames asked for, in order, each the whole canvas as shown at that frame.
    std::vector<std::shared_ptr<Image>> frames;
};

/// The animated picture at `path`: its size and frame count, and the frames whose indexes are
/// in `wanted` (from 0; others are passed over, so a still costs one frame's memory). Refused
/// with the reason when missing, over `maxBytes`, or not an animation this can read.
Outcome<Animation> ReadAnimation(const std::string& path, const std::vector<int>& wanted,
                                 std::size_t maxBytes = 64u << 20);

}  // namespace engine
