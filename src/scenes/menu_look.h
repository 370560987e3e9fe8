#pragma once
// The shared look of the menu-style screens: one palette and small builders for canvases,
// rectangles, labels, pictures and buttons, so every screen reads as the same game. Sizes are
// canvas units of the 1080x1920 portrait layout; see AddScreenCanvas for other shapes.
#include <functional>
#include <memory>
#include <string>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace look {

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

/// A rect's anchors when it spans part of its parent.
struct AnchorBox {
    engine::Vec2 min, max;
};
/// Where the wordmark stands on the menu, and so where the start-up logo grows to.
inline constexpr AnchorBox kMenuLogoPortrait{{0.08f, 0.56f}, {0.92f, 0.74f}};
inline constexpr AnchorBox kMenuLogoLandscape{{0.03f, 0.48f}, {0.35f, 0.76f}};

/// Offset of the soft drop shadow under texts, canvas units.
inline constexpr engine::Vec2 kTextShadow{0, -5};
/// Offset of the drop shadow under buttons and panels, canvas units.
inline constexpr engine::Vec2 kButtonShadow{0, -10};

/// A root screen canvas scaled from the 1080x1920 portrait layout by the screen's shorter
/// side (Canvas::Scaler::ShapeFit): at least 1080x1920 units on a portrait screen and at least
/// 1920x1080 on a landscape one. Rects anchored to the edge or corner they belong to stay there
/// on every shape; what a landscape screen arranges otherwise is set with PlaceInLandscape.
engine::Canvas& AddScreenCanvas(engine::World& world, const std::string& name, int sortOrder = 0);

/// Where a rect sits: anchored at `anchor` (fractions of the parent), centred on it plus
/// `position`, `size` units big.
struct Place {
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position;
    engine::Vec2 size{100, 100};
    float scale = 1;  ///< of the whole rect and what it holds (a button with its caption)
};
/// Places `rect` (anchored at a point) at `landscape` on landscape screens and back where it is
/// now on portrait ones.
void PlaceInLandscape(engine::RectTransform& rect, const Place& landscape);
/// Calls `arrange(landscape)` for `owner` whenever the screen's shape turns (see ShapeSwitch),
/// for what anchors cannot say: a world object's position, a camera's framing, a stretch.
void OnShape(engine::Object& owner, std::function<void(bool landscape)> arrange);

/// A rect under `parent`: anchored at `anchor` (fractions of the parent), centred on it plus
/// `position`, `size` units big.
engine::RectTransform& AddRect(engine::World& world, engine::Object& parent,
                               const std::string& name, engine::Vec2 anchor, engine::Vec2 position,
                               engine::Vec2 size);
/// A rect filling its parent.
engine::RectTransform& AddFill(engine::World& world, engine::Object& parent,
                               const std::string& name);

/// Adds a soft drop shadow to a graphic's object.
void AddShadow(engine::Object& object, engine::Vec2 distance = kTextShadow,
               engine::Color color = kSoftShadow);

struct LabelStyle {
    int fontSize = 48;  ///< px at the layout size; the largest size best fit may take
    engine::Color color = kText;
    engine::TextAlign align = engine::TextAlign::MiddleCenter;
    bool shadow = true;
    bool bestFit = true;  ///< shrinks to fit the rect, down to a third of fontSize
};

/// A text in a new rect (see AddRect); never takes pointers.
engine::Text& AddLabel(engine::World& world, engine::Object& parent, const std::string& name,
                       const std::string& text, engine::Vec2 anchor, engine::Vec2 position,
                       engine::Vec2 size, const LabelStyle& style = {});

/// A picture in a new rect (see AddRect), aspect kept; never takes pointers.
engine::UiImage& AddPicture(engine::World& world, engine::Object& parent, const std::string& name,
                            const std::shared_ptr<const engine::Image>& picture,
                            engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                            engine::Color color = engine::Color::White());

struct ButtonParts {
    engine::Button* button = nullptr;
    engine::UiImage* background = nullptr;  ///< the pill, on the button's own object
    engine::UiImage* icon = nullptr;        ///< nullptr without an icon
    engine::Text* label = nullptr;          ///< nullptr without a caption
};

struct ButtonStyle {
    engine::Color fill = kPrimary;
    engine::Color ink = kText;  ///< icon and caption
    int fontSize = 72;
};

/// A pill button with an optional icon at its left and an optional caption.
ButtonParts AddButton(engine::World& world, engine::Object& parent, const std::string& name,
                      engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                      const std::shared_ptr<const engine::Image>& icon, const std::string& caption,
                      const ButtonStyle& style = {});

/// A round button holding only an icon (back, sound and the like).
ButtonParts AddRoundButton(engine::World& world, engine::Object& parent, const std::string& name,
                           engine::Vec2 anchor, engine::Vec2 position, float diameter,
                           const std::shared_ptr<const engine::Image>& icon,
                           engine::Color fill = kCard, engine::Color ink = kText);

}  // namespace look
