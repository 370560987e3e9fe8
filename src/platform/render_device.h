#pragma once
// The drawing target and input source of the game: a desktop window, or an offscreen screen of
// a fixed size that needs no display at all (tests, headless runs). Both draw the same pixels.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"

namespace engine {

enum class Key { Unknown, Space, Enter, Up, Down, Left, Right, Escape, F11, J, S, P, Backspace };

struct InputEvent {
    enum class Type {
        PointerDown,
        PointerUp,
        PointerMove,
        KeyDown,
        KeyUp,
        Quit,
        FocusLost,
        FocusGained,
        Minimized,
        Restored,
        Resized,
        Text,  ///< characters typed (after the keyboard layout), in `text`
    };
    Type type = Type::PointerMove;
    int pointerId = 0;  ///< mouse = 0 (left button only), touch fingers = 1 + finger index
    Vec2 position;      ///< drawable pixels, origin top-left, y down; Resized: the new size
    Key key = Key::Unknown;
    bool repeat = false;  ///< KeyDown sent again by the keyboard's auto-repeat
    std::string text;     ///< Text: UTF-8
};

/// One corner of a triangle: position in drawable pixels, colour multiplies the texture.
struct DrawVertex {
    Vec2 position;
    Color color;
    Vec2 uv;  ///< 0..1 across the image, origin top-left
};

struct WindowOptions {
    std::string title;          ///< empty: the app's title (app_identity.h)
    int width = 0, height = 0;  ///< window size in screen points; 0 = fit a 9:16 portrait window
    bool vsync = true;
    bool fullscreen = false;  ///< desktop fullscreen
};

class RenderDevice {
  public:
    /// A resizable, high-DPI window; nullptr with *error set when no display can be opened.
    static std::unique_ptr<RenderDevice> CreateWindow(const WindowOptions& options,
                                                      std::string* error);
    /// A screen of width x height pixels in memory (clamped to 1..8192 with a diagnostic).
    static std::unique_ptr<RenderDevice> CreateOffscreen(int width, int height);
    virtual ~RenderDevice();

    virtual bool IsOffscreen() const = 0;
    virtual int Width() const = 0;   ///< drawable pixels
    virtual int Height() const = 0;  ///< drawable pixels

    /// Starts a frame: fills the whole target with `clear` and removes the clip rectangle.
    virtual void BeginFrame(Color clear) = 0;
    /// A textured quad: centre and size in pixels (a negative size mirrors that axis), angle in
    /// degrees counter-clockwise as seen on screen; tint multiplies the image (alpha too).
    /// Linear filtering, alpha blending.
    virtual void DrawImage(const Image& image, Vec2 centre, Vec2 size, float angleCcwDeg,
                           Color tint) = 0;
    /// Triangles, every 3 indices one triangle (indices == nullptr: every 3 vertices); image
    /// may be null for flat colour. Out-of-range indices drop the whole call.
    virtual void DrawTriangles(const Image* image, const DrawVertex* vertices, int vertexCount,
                               const int* indices, int indexCount) = 0;
    /// Limits drawing to x, y, width, height in pixels until changed or the next BeginFrame;
    /// nullopt draws everywhere again.
    virtual void SetClipRect(std::optional<std::array<int, 4>> xywh) = 0;
    /// Shows the frame (waits for vsync on a window that has it).
    virtual void EndFrame() = 0;
    /// Writes the frame drawn so far as a PNG, each pixel enlarged to factor x factor (1..16).
    /// Call it after the frame's last draw and before EndFrame: a window's back buffer is
    /// undefined once presented. Replaces `path` whole (never writing through a link there);
    /// creates no folders; false when reading or writing fails.
    virtual bool CapturePng(const std::string& path, int factor) = 0;
    /// The frame drawn so far as Width() * Height() * 4 bytes of opaque RGBA, top row first, at
    /// the same moment as CapturePng; false when it cannot be read back.
    virtual bool ReadFrame(std::vector<std::uint8_t>& rgba) {
        (void)rgba;
        return false;
    }
    /// Appends the events that arrived since the last call (none for an offscreen screen).
    virtual void PollEvents(std::vector<InputEvent>& out) = 0;
    /// Switches a window between desktop fullscreen and windowed; nothing offscreen.
    virtual void ToggleFullscreen() = 0;
    /// Seconds on a monotonic real clock, counted from the device's creation.
    virtual double Seconds() const = 0;
    /// The refresh rate in Hz of the display showing the window; 0 when unknown or offscreen.
    virtual double RefreshRate() const { return 0; }
    /// Makes now the copy of `image` at its own size that drawing it needs (premultiplied, or
    /// a texture), as its first draw would, so that the frame that first shows it does not pay
    /// for it. The copy is kept and dropped as one made by a draw.
    virtual void Prepare(const Image& image) { (void)image; }
    /// Images currently held as textures. What was made for an image owned by a shared_ptr is
    /// kept while the image lives and dropped at the end of the frame it is found gone; for any
    /// other image it is dropped once unused for about 300 frames.
    virtual int CachedTextureCount() const { return 0; }
    /// Copies of images the device made to draw them (premultiplied, halved, as textures) since
    /// it was created, and of those the ones made again after the first was dropped: a frame
    /// that makes one pays for it.
    struct PictureCopies {
        std::uint64_t made = 0, remade = 0;
    };
    virtual PictureCopies CopiesMade() const { return {}; }
    /// Bytes the device holds to draw: copies of images at their own size, their halved copies
    /// for drawing small, and the offscreen screen's pixels.
    struct HeldBytes {
        std::size_t textures = 0, halvings = 0, screen = 0;
    };
    virtual HeldBytes Held() const { return {}; }
    /// A window's frames since it was created: those shown, those drawn whole, and the pixels
    /// drawn for them all (a window draws only what changed from its last frame; a frame with
    /// nothing changed draws none). Zero for an offscreen screen, which draws every frame whole.
    struct FramesDrawn {
        std::uint64_t frames = 0, whole = 0, pixels = 0;
    };
    virtual FramesDrawn Drawn() const { return {}; }
};

/// True when a real display can be opened (any video driver but "offscreen" and "dummy").
bool HasDisplay();

}  // namespace engine
