#pragma once
// The shared look of the menu-style screens: one palette and small builders for canvases,
// rectangles, labels, pictures and buttons, so every screen reads as the same game. Sizes are
// canvas units of the 1080x1920 portrait layout.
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

/// Offset of the soft drop shadow under texts, canvas units.
inline constexpr engine::Vec2 kTextShadow{0, -5};
/// Offset of the drop shadow under buttons and panels, canvas units.
inline constexpr engine::Vec2 kButtonShadow{0, -10};

/// A root screen canvas scaled from the 1080x1920 portrait layout.
engine::Canvas& AddScreenCanvas(engine::World& world, const std::string& name, int sortOrder = 0);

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
