#pragma once
// The scene kit: how every scene writes its objects as data. One palette, named text and button
// looks, and one call per element with named fields for what it shows and where it stands:
//
//   kit::AddLabel(root, {.name = "score", .text = "0", .anchor = kit::kTop,
//                        .position = {0, -190}, .size = {900, 210}}, kScoreText);
//
// Screen units are canvas units of the 1080x1920 portrait layout (see AddScreenCanvas for other
// shapes); world units are the camera's.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/camera.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace kit {

using Picture = std::shared_ptr<const engine::Image>;

// ---- palette ----

// Deep teal-navy backdrop, shared with the start-up scene so fades never flash another colour.
inline constexpr engine::Color kBackground = engine::Color::Bytes(17, 44, 61);
inline constexpr engine::Color kPrimary = engine::Color::Bytes(255, 112, 84);    ///< coral
inline constexpr engine::Color kSecondary = engine::Color::Bytes(38, 196, 178);  ///< teal
inline constexpr engine::Color kCard = engine::Color::Bytes(255, 255, 255, 22);  ///< panel tint
inline constexpr engine::Color kText = engine::Color::Bytes(248, 250, 252);
inline constexpr engine::Color kTextDim = engine::Color::Bytes(150, 190, 204);
inline constexpr engine::Color kCrystal = engine::Color::Bytes(110, 228, 255);
inline constexpr engine::Color kBadge = engine::Color::Bytes(255, 70, 96);
inline constexpr engine::Color kGold = engine::Color::Bytes(255, 200, 64);
inline constexpr engine::Color kTile = engine::Color::Bytes(236, 242, 246);
inline constexpr engine::Color kSoftShadow = engine::Color(0, 0, 0, 0.28f);
/// Cards of paint sets on the wheel and in the editor.
inline constexpr engine::Color kSetCard = engine::Color::Bytes(40, 86, 110);

// ---- anchors: fractions of the parent ----

inline constexpr engine::Vec2 kMiddle{0.5f, 0.5f};
inline constexpr engine::Vec2 kTop{0.5f, 1};
inline constexpr engine::Vec2 kBottom{0.5f, 0};
inline constexpr engine::Vec2 kLeft{0, 0.5f};
inline constexpr engine::Vec2 kRight{1, 0.5f};
inline constexpr engine::Vec2 kTopLeft{0, 1};
inline constexpr engine::Vec2 kTopRight{1, 1};
inline constexpr engine::Vec2 kBottomLeft{0, 0};

// ---- looks ----

/// A soft drop shadow under a graphic.
struct ShadowLook {
    engine::Vec2 offset{0, -5};  ///< canvas units
    engine::Color color = kSoftShadow;
};
/// Under buttons and panels.
inline constexpr ShadowLook kButtonShadow{.offset = {0, -10}};

struct TextStyle {
    int fontSize = 48;  ///< px at the layout size; the largest size best fit may take
    engine::Color color = kText;
    engine::TextAlign align = engine::TextAlign::MiddleCenter;
    bool wrap = false;
    bool bestFit = true;   ///< shrinks to fit the rect, down to `smallestSize`
    int smallestSize = 0;  ///< best fit's floor; 0: a third of fontSize, at least 10
    std::optional<ShadowLook> shadow = ShadowLook{};
};

struct ButtonStyle {
    engine::Color fill = kPrimary;
    engine::Color ink = kText;  ///< icon and caption
    int fontSize = 72;
};

inline constexpr ButtonStyle kPrimaryButton{};
inline constexpr ButtonStyle kSecondaryButton{.fill = kSecondary};
/// A quiet button on a translucent card.
inline constexpr ButtonStyle kCardButton{.fill = kCard};
/// The gift's and the reward's gold, with dark ink.
inline constexpr ButtonStyle kGoldButton{.fill = kGold, .ink = kBackground};

/// Captions over a value ("BEST", "TRAVELLED").
inline constexpr TextStyle kCaptionText{.fontSize = 40, .color = kTextDim};
/// The line of help or state under a control.
inline constexpr TextStyle kNoteText{.fontSize = 44, .color = kTextDim};
/// A screen's title in its top bar.
inline constexpr TextStyle kTitleText{.fontSize = 84};

// ---- where a rect stands ----

/// A rect of fixed size at a point of its parent: anchored at `anchor`, centred on it plus
/// `position`, `size` units big, the whole rect and what it holds scaled by `scale`.
struct Place {
    engine::Vec2 anchor = kMiddle;
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    float scale = 1;
};

/// A rect spanning a fraction of its parent, so it grows and shrinks with it.
struct Span {
    std::string name;
    engine::Vec2 min{0, 0};  ///< lower-left corner, fraction of the parent
    engine::Vec2 max{1, 1};  ///< upper-right corner, fraction of the parent
    engine::Vec2 pivot = kMiddle;
    float aspect = 0;  ///< > 0: kept at this width / height inside the span
};

/// The two corners of a span, for places shared between scenes.
struct AnchorBox {
    engine::Vec2 min, max;
};

// ---- elements; `landscape`, when given, is where the element stands on a landscape screen ----

struct RectSpec {
    std::string name;
    engine::Vec2 anchor = kMiddle;
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    std::optional<Place> landscape;
};

struct LabelSpec {
    std::string name;
    std::string text;
    engine::Vec2 anchor = kMiddle;
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    std::optional<Place> landscape;
};

struct ImageSpec {
    std::string name;
    Picture picture;
    engine::Color color = engine::Color::White();
    engine::Vec2 anchor = kMiddle;
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    bool keepAspect = true;
    bool takesPointers = false;
    std::optional<Place> landscape;
};

/// A pill with an optional icon at its left and an optional caption; without a caption and with
/// a square size, a round button holding only the icon (back, sound and the like).
struct ButtonSpec {
    std::string name;
    Picture icon;         ///< may be null
    std::string caption;  ///< may be empty
    engine::Vec2 anchor = kMiddle;
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    std::optional<Place> landscape;
};

struct ButtonParts {
    engine::Button* button = nullptr;
    engine::UiImage* background = nullptr;  ///< the pill or disc, on the button's own object
    engine::UiImage* icon = nullptr;        ///< nullptr without an icon
    engine::Text* label = nullptr;          ///< nullptr without a caption
    engine::RectTransform& Rect() const { return *button->Get<engine::RectTransform>(); }
};

/// A root screen canvas scaled from the 1080x1920 portrait layout by the screen's shorter side
/// (Canvas::Scaler::ShapeFit): at least 1080x1920 units on a portrait screen and at least
/// 1920x1080 on a landscape one. Rects anchored to the edge or corner they belong to stay there
/// on every shape; what a landscape screen arranges otherwise is given as `landscape`.
engine::Object& AddScreenCanvas(engine::World& world, const std::string& name, int sortOrder = 0,
                                engine::Object* parent = nullptr);

struct CameraSpec {
    engine::Color background = kBackground;
    float orthographicSize = 5;  ///< world units
    bool fitShape = false;       ///< keeps the world's size against the screen's shorter side
    engine::Vec2 position;       ///< world units
};
/// The main camera, looking down the z axis from -10.
engine::Camera& AddCamera(engine::World& world, const CameraSpec& spec = {});

engine::RectTransform& AddRect(engine::Object& parent, const RectSpec& spec);
engine::RectTransform& AddRect(engine::Object& parent, const Span& span);
engine::Text& AddLabel(engine::Object& parent, const LabelSpec& spec, const TextStyle& style = {});
/// A text spanning `span`.
engine::Text& AddLabel(engine::Object& parent, const Span& span, const std::string& text,
                       const TextStyle& style = {});
engine::UiImage& AddImage(engine::Object& parent, const ImageSpec& spec);
/// An image stretched over `span`; never takes pointers unless `takesPointers`.
engine::UiImage& AddImage(engine::Object& parent, const Span& span, const Picture& picture,
                          engine::Color color = engine::Color::White(), bool takesPointers = false);
ButtonParts AddButton(engine::Object& parent, const ButtonSpec& spec,
                      const ButtonStyle& style = kPrimaryButton);
void AddShadow(engine::Object& object, const ShadowLook& look = {});

/// On a landscape screen `rect` (anchored at a point) stands at `landscape`; on a portrait one
/// where the scene data put it.
void InLandscape(engine::RectTransform& rect, const Place& landscape);
/// On a landscape screen `rect` spans `landscape` (its anchors, pivot and kept aspect; the name
/// is not used); on a portrait one what the scene data gave it.
void InLandscape(engine::RectTransform& rect, const Span& landscape);
/// Calls `arrange(landscape)` for `owner` whenever the screen's shape turns (see ShapeSwitch),
/// for what anchors cannot say: a world object's position, a camera's framing, a stretch.
void OnShape(engine::Object& owner, std::function<void(bool landscape)> arrange);

/// The top bar: a round button at the top-left corner, the crystal balance at the top right.
inline constexpr Place kTopLeftButton{
    .anchor = kTopLeft, .position = {120, -120}, .size = {130, 130}};
/// The crystal balance pill of the top bar; `icon` is the gem at its left.
/// The one look of every "something waits for you" marker: a small coral-red disc with a
/// short white mark ("!", or how many wait) on the corner of the control it points to. It
/// starts hidden; the screen shows it when it applies. The text sits on the badge's own object.
engine::Text& AddBadge(engine::Object& parent, const std::string& name, engine::Vec2 position,
                       const std::string& mark = "!");

engine::Text& AddWallet(engine::Object& parent, const ImageSpec& icon);
/// The wallet with the shop's crystal icon.
engine::Text& AddWallet(engine::Object& parent);
/// A round back button at the top-left corner.
ButtonParts AddBackButton(engine::Object& parent);

/// Where the wordmark stands on the menu, and so where the start-up logo grows to.
inline constexpr AnchorBox kMenuLogoPortrait{{0.08f, 0.56f}, {0.92f, 0.74f}};
inline constexpr AnchorBox kMenuLogoLandscape{{0.03f, 0.48f}, {0.35f, 0.76f}};

// ---- the world ----

struct SpriteSpec {
    Picture picture;
    engine::Vec2 size{1, 1};  ///< drawn size, world units
    engine::Color color = engine::Color::White();
    int sortOrder = 0;
};
/// Draws `spec` on `object` itself, the sprite named after the object.
engine::SpriteRenderer& AddSprite(engine::Object& object, const SpriteSpec& spec);
/// A new child `name` of `parent` at local `at`, drawing `spec`.
engine::SpriteRenderer& AddSprite(engine::Object& parent, const std::string& name, engine::Vec3 at,
                                  const SpriteSpec& spec);
/// Makes `object` a canvas in the world, `size` canvas units big, with 100 canvas units to the
/// world unit so font sizes read like pixels.
engine::Canvas& AddWorldCanvas(engine::Object& object, engine::Vec2 size = {100, 100});

/// Runs `action` when Escape goes down (the back key of a desktop player).
class EscapeAction : public engine::Component {
  public:
    std::function<void()> action;
    void OnFrame() override;
};

}  // namespace kit
