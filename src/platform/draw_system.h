#pragma once
// Draws each frame: the main camera's background, every active SpriteRenderer, the sprites
// other systems submit (particles) and the world canvases far to near, then screen canvases by
// sort order. The frame stays open after drawing so the app can capture it before Present().
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/world.h"

namespace engine {

class RenderDevice;
class Camera;
class Canvas;

/// A world-space sprite submitted for one frame.
struct DrawItem {
    const Image* image = nullptr;
    Vec3 position;       ///< world units
    Vec2 size;           ///< world units
    float angleDeg = 0;  ///< counter-clockwise
    Color color;
    int sortOrder = 0;
};

class DrawSystem : public WorldSystem {
  public:
    /// With no device nothing is drawn (logic-only tests and benchmarks).
    explicit DrawSystem(RenderDevice* device = nullptr);
    ~DrawSystem() override;
    DrawSystem(const DrawSystem&) = delete;
    DrawSystem& operator=(const DrawSystem&) = delete;

    RenderDevice* Device() const { return device_; }
    /// The most recently made drawing system still alive (gives cameras their screen size).
    static DrawSystem* Current();

    void OnDraw() override;

    /// Called at the start of each draw, so particle systems can submit their sprites.
    EventOf<DrawSystem&> onParticleDraw;
    /// Queues a sprite for this frame's draw; the image must live until then.
    void SubmitWorldSprite(const Image& image, Vec3 position, Vec2 size, float angleDeg,
                           Color color, int sortOrder = 0);

    /// Writes the frame drawn last (before Present) as a PNG, enlarged by `factor`.
    bool CapturePng(const std::string& path, int factor = 1);
    /// Writes this frame as a PNG at `path` once it is drawn (or the next frame's, when asked
    /// for after drawing), enlarged by `factor` (1..16). The picture appears whole or not at
    /// all: it is written beside the target and renamed over it. `done` hears the outcome in the
    /// draw phase; without a device the capture fails at the next draw.
    void RequestCapture(std::string path, int factor = 1, std::function<void(bool)> done = {});
    /// Draws the next frame once more into a screen of its own, `width` x `height` pixels, laid
    /// out for that shape as a screen of that size would be (ShapeSwitch arrangements included),
    /// and writes it as a PNG at `path`, whole or not at all; the device's own frame is drawn as
    /// usual and never shows that drawing. `stage(true)` runs just before it and `stage(false)`
    /// right after, so the picture may show what the screen does not. `done` hears the outcome
    /// in the draw phase; without a device the capture fails at the next draw, unstaged.
    void RequestCaptureAt(std::string path, int width, int height,
                          std::function<void(bool)> stage = {},
                          std::function<void(bool)> done = {});
    /// Ends the frame and shows it.
    void Present();

    // Counters of the last frame, for benchmarks.
    int SpritesDrawn() const { return spritesDrawn_; }
    int TextQuadsDrawn() const { return textQuadsDrawn_; }

  private:
    struct Entry {
        float z;
        int sortOrder;
        std::uint64_t serial;
        const Image* image;
        Vec2 centre;  ///< pixels
        Vec2 size;    ///< pixels, signed: negative mirrors
        float angle;  ///< on screen, counter-clockwise degrees
        Color color;
    };
    struct View {
        const Camera* camera;
        float ppu, cameraAngle, width, height;
    };
    void DrawSprites(const Camera& camera);
    bool Place(Entry& e, const View& view, Vec3 position, Vec2 sizeWorld, float angleWorld) const;
    struct CaptureRequest {
        std::string path;
        int factor;
        std::function<void(bool)> done;
        int width = 0, height = 0;  ///< above 0: drawn on a screen of its own of that size
        std::function<void(bool)> stage;
    };
    void DrawFrame();
    void RunCaptures();
    void RunCapturesAtTheirSize();
    RenderDevice* device_;
    std::vector<CaptureRequest> captures_;
    std::vector<DrawItem> items_;
    std::vector<Entry> entries_;
    std::vector<Canvas*> canvases_;
    size_t canvasesDrawn_ = 0;  ///< canvases_ drawn among the sprites (world canvases)
    int spritesDrawn_ = 0;
    int textQuadsDrawn_ = 0;
    bool frameOpen_ = false;
};

}  // namespace engine
