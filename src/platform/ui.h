#pragma once
// The UI toolkit: rectangles laid out against their parent's anchors, canvases that map them to
// the screen (or into the world, for labels on things in it), the graphics drawn in them (images
// and texts, with shadows and fades) and buttons. Canvas units are y up; screen pixels are y down.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/event.h"
#include "platform/font.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/render_device.h"

namespace engine {

class RenderDevice;
class Canvas;
class World;

/// One pointer (mouse or finger) event as the UI system delivers it.
struct PointerEvent {
    enum class Kind { Down, Up, Move };
    Kind kind = Kind::Down;
    int pointerId = 0;
    Vec2 position;                  ///< screen pixels, y down
    Vec2 delta;                     ///< pixels moved since this pointer's previous event
    Object* pressTarget = nullptr;  ///< the object that took the pointer's press, if any
    /// Move and Up: the pressed pointer has travelled past the drag threshold since its press,
    /// so this is a drag rather than the wobble of a tap.
    bool dragging = false;
};

/// A 2D affine map: p' = (a x + c y + tx, b x + d y + ty).
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    /// The map that applies `inner` first, then this.
    Affine2D operator*(const Affine2D& inner) const;
    static Affine2D Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
};

/// A rectangle placed against its parent rectangle. Its position and size come from the fields
/// below; rotation (z) and scale come from the object's local rotation and local scale.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};  ///< fractions of the parent rect
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};    ///< fraction of this rect that sits at the anchored position
    Vec2 anchoredPosition;     ///< canvas units from the anchor reference point to the pivot
    Vec2 sizeDelta{100, 100};  ///< canvas units added to the span between the anchors
    /// Width / height to keep: when above 0 the rect shrinks to the largest rect of this aspect
    /// inside the box its anchors and size give, about its pivot (a square dial on any screen).
    float aspectFit = 0;

    /// Anchors to the parent's corners with no margin, so the rect fills the parent.
    void Stretch();
    /// Width and height in canvas units.
    Vec2 Size() const;
    /// Corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec2, 4> RectInCanvas() const;
    /// The same corners in screen pixels (empty when the canvas cannot be shown).
    std::optional<std::array<Vec2, 4>> ScreenCorners() const;
    /// The canvas at the root of this rect's hierarchy, or nullptr.
    Canvas* RootCanvas() const;
    /// Moves the object under `parent` (a rect of the same canvas) and rewrites the anchored
    /// position, size offset, local rotation and local scale so that the rect stays exactly
    /// where it is on screen; the anchors and pivot are kept.
    void SetParentKeepingPlace(Object& parent);
};

/// Fades everything below it (and itself) by a common factor.
class CanvasGroup : public Component {
  public:
    float alpha = 1;
};

class Canvas : public Component {
  public:
    enum class Mode { Screen, World };
    /// How a screen canvas maps its layout onto the screen.
    enum class Scaler {
        /// By the shorter side (see ShapeScale): the layout keeps its size against the shorter
        /// side of any screen, and always has at least referenceSize's two lengths, the longer
        /// one along the screen's longer side. A portrait layout then needs a landscape
        /// arrangement too; the shared look helpers give screens one.
        ShapeFit,
        /// By a blend of the width and height ratios, `match` deciding (logarithmic).
        MatchWidthOrHeight,
    };
    Mode mode = Mode::Screen;
    int sortOrder = 0;               ///< screen canvases: higher draws later (on top)
    Vec2 referenceSize{1080, 1920};  ///< screen mode: the layout's design resolution
    Scaler scaler = Scaler::ShapeFit;
    float match = 0.5f;  ///< MatchWidthOrHeight: 0 scales with the width, 1 with the height

    Canvas();
    ~Canvas() override;
    void OnCreated() override;
    void OnEnabled() override;
    void OnDisabled() override;

    /// Screen pixels per canvas unit in screen mode (from the screen size and the scaler).
    float ScaleFactor() const;
    /// True unless a Canvas sits on an ancestor (then this one is part of that canvas).
    bool IsRoot() const;
    /// Canvas units to screen pixels; empty for a world canvas without a camera.
    std::optional<Affine2D> CanvasToScreen() const;
    std::uint64_t CreationSerial() const { return serial_; }

    /// Root canvases of the current world in draw order: world canvases (far to near), then
    /// screen canvases by sortOrder; ties in creation order.
    static void CollectInDrawOrder(std::vector<Canvas*>& out);

    /// Draws this canvas's graphics in hierarchy order; adds the glyph quads drawn to `textQuads`.
    void Draw(RenderDevice& device, int& textQuads);
    /// The topmost graphic under a screen pixel that takes pointers, or nullptr.
    class Graphic* Raycast(Vec2 screenPx);

  private:
    std::uint64_t serial_;
    int listIndex_ = -1;
};

/// Base of the things drawn in a canvas.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;  ///< takes pointers (when its drawn alpha is above zero)

    ~Graphic() override;
    void OnCreated() override;

    /// The render alpha factor, separate from color.a (fades change this one).
    float Alpha() const { return alpha_; }
    /// Sets the factor at once and stops a running fade.
    void SetAlpha(float alpha);
    /// Fades the factor from its present value to `target` over `duration` seconds (real time
    /// when ignoreTimeScale); replaces a running fade; duration <= 0 sets it at once.
    void CrossFadeAlpha(float target, float duration, bool ignoreTimeScale = true);
    bool IsFading() const { return fade_.has_value(); }
    /// color.a * Alpha() * the alpha of every CanvasGroup on this object and its ancestors.
    float DrawnAlpha() const;
    /// Multiplies the drawn colour's r, g, b (buttons darken while pressed).
    void SetTintMultiplier(float m) { tint_ = m; }
    float TintMultiplier() const { return tint_; }

    /// Moves every running fade to its world's present time; finished fades land exactly on
    /// their target. The UI system calls this once per frame, in its pointer phase.
    static void AdvanceFades();

  protected:
    friend class Canvas;
    struct RenderArgs {
        RenderDevice& device;
        Affine2D toScreen;  ///< this rect's local units (origin at the pivot) to screen pixels
        Vec2 rectMin;       ///< local units
        Vec2 rectSize;
        Color color;  ///< final colour, alpha included
        int& textQuads;
    };
    /// Draws the graphic once with the given transform and colour.
    virtual void Render(const RenderArgs&) {}

  private:
    struct Fade {
        float from, to;
        double start, duration;
        bool realTime;
    };
    float alpha_ = 1;
    float tint_ = 1;
    std::optional<Fade> fade_;
    bool fadeListed_ = false;
};

/// An image in a rect (a flat quad without a sprite), optionally filled radially.
class UiImage : public Graphic {
  public:
    enum class Type { Simple, Filled };
    Sprite sprite;
    Type type = Type::Simple;
    float fillAmount = 1;         ///< Filled: fraction of a clockwise sweep from the top
    bool preserveAspect = false;  ///< fits the sprite's aspect inside the rect

  protected:
    void Render(const RenderArgs& args) override;
};

/// Draws nothing and takes pointers over its whole rect: an invisible press area (a dial that
/// turns wherever it is dragged) that costs no pixels.
class HitArea : public Graphic {};

/// A UTF-8 text laid out in its rect with the default font.
class Text : public Graphic {
  public:
    std::string text;
    TextSettings settings;

    /// The font size best fit chose at the last layout (lays out now if anything changed).
    int BestFitSize() const;
    void SetBestFit(bool on) { settings.bestFit = on; }
    void SetFontSize(int size) { settings.fontSize = size; }

  protected:
    void Render(const RenderArgs& args) override;

  private:
    struct Cached {
        std::string text;
        TextSettings settings;
        float w = -1, h = -1;
        TextLayout layout;
    };
    const TextLayout* LayoutFor(Cached& cache, const TextSettings& s, float w, float h) const;
    mutable Cached logical_;  ///< in canvas units, as the settings ask
    mutable Cached pixel_;    ///< at the drawn pixel size, when that differs
};

/// Draws the object's graphic once more underneath it, offset, in a shadow colour.
class Shadow : public Component {
  public:
    Vec2 effectDistance{4, -4};         ///< canvas units, y up
    Color effectColor{0, 0, 0, 0.35f};  ///< alpha multiplies the graphic's drawn alpha
};

/// Draws the object's graphic twice more underneath it, moved `width` units towards the lower
/// right and the upper left, in an outline colour: a bold text stays readable over a background
/// as light as itself.
class Outline : public Component {
  public:
    float width = 4;                   ///< canvas units
    Color effectColor{0, 0, 0, 0.5f};  ///< alpha multiplies the graphic's drawn alpha
};

/// Arranges something for the screen's shape: calls `arrange` with true on a landscape screen
/// (wider than tall) and false otherwise, when it is enabled and whenever the shape turns, in
/// time for the frame's drawing, so a resize or a switch to full screen never shows a frame in
/// the old arrangement.
class ShapeSwitch : public Component {
  public:
    std::function<void(bool landscape)> arrange;

    void OnEnabled() override { Apply(true); }
    void OnAfterFrame() override { Apply(false); }
    /// True on a screen wider than it is tall.
    static bool Landscape();
    /// Arranges every active switch of the current world for the screen's shape now, where it
    /// has turned since its last arrangement (a picture drawn at another shape than the screen).
    static void ArrangeAll();

  private:
    void Apply(bool always);
    int shown_ = -1;  ///< the arrangement made last: 0 portrait, 1 landscape, -1 none
};

/// A component that takes pointer presses for its object (and for graphics below it that have
/// no receiver of their own).
class PointerReceiver : public Component {
  public:
    virtual bool ReceivesPointer() const { return true; }

    /// Keys that press this receiver as a finger would: in the pointer phase of the frame the
    /// key goes down, a press and release at the middle of the receiver's rect, delivered only
    /// when this receiver is the one a finger there would reach (nothing covers it).
    std::vector<Key> tapKeys;
};

/// A pressable button: press and release over it clicks it.
class Button : public PointerReceiver {
  public:
    Event onClick;
    bool interactable = true;
    /// Shows the press; when empty, the first graphic on the button's object does.
    Ref<Graphic> targetGraphic;

    /// Clicks from code: calls the listeners when interactable.
    void Click();
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnClick(const PointerEvent&) override;
    void OnDisabled() override;

  private:
    void Release();
    Graphic* Target() const;
    bool pressed_ = false;
    Vec3 restScale_{1, 1, 1};
    Vec3 pressedScale_{1, 1, 1};
};

}  // namespace engine
