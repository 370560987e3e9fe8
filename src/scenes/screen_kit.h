#pragma once
// Scene data for the paint-set screens, written as data: every rect, label and button is one
// call with named fields. Built on the shared look of the menu screens (palette, pill buttons,
// text shadows), so the shop, the roll screen, the free-sets screen and the showcase read as the
// same game. Units are canvas units of the 1080x1920 portrait layout.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/image.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/menu_look.h"

namespace kit {

// Anchor points used by every screen.
inline constexpr engine::Vec2 kBottom{0.5f, 0};
inline constexpr engine::Vec2 kTop{0.5f, 1};
inline constexpr engine::Vec2 kMiddle{0.5f, 0.5f};

/// A rect of fixed size placed at an anchor point of its parent.
struct Place {
    std::string name;
    engine::Vec2 anchor{0.5f, 0.5f};  ///< fraction of the parent
    engine::Vec2 position;            ///< units from the anchor to the rect's centre
    engine::Vec2 size{100, 100};      ///< units
};

/// A rect spanning a fraction of its parent, so it grows and shrinks with it.
struct Span {
    std::string name;
    engine::Vec2 min{0, 0};  ///< lower-left corner, fraction of the parent
    engine::Vec2 max{1, 1};  ///< upper-right corner, fraction of the parent
    engine::Vec2 pivot{0.5f, 0.5f};
    float aspect = 0;  ///< > 0: kept at this width / height inside the span
};

struct LabelSpec {
    Place place;
    std::string text;
    int fontSize = 48;  ///< largest size; best fit shrinks to a third of it
    engine::Color color = look::kText;
    engine::TextAlign align = engine::TextAlign::MiddleCenter;
    bool wrap = false;
    bool shadow = true;
};

struct ButtonSpec {
    Place place;
    std::shared_ptr<const engine::Image> icon;  ///< may be null
    std::string caption;                         ///< may be empty (an icon button)
    engine::Color fill = look::kPrimary;
    engine::Color ink = look::kText;
    int fontSize = 72;
};

/// Runs `action` when Escape goes down (the back key of a desktop player).
class EscapeAction : public engine::Component {
  public:
    std::function<void()> action;
    void OnFrame() override;
};

/// The camera of a menu-style screen, in the shared backdrop colour.
engine::Camera& AddScreenCamera(engine::World& world, float orthographicSize = 5);
/// A screen canvas and the rect the screen's layout hangs from.
engine::Object& AddScreenRoot(engine::World& world, const std::string& name, int sortOrder = 0);

engine::RectTransform& AddRect(engine::Object& parent, const Place& place);
engine::RectTransform& AddRect(engine::Object& parent, const Span& span);
engine::Text& AddLabel(engine::Object& parent, const LabelSpec& spec);
/// An image in a new rect; never takes pointers unless `takesPointers`.
engine::UiImage& AddImage(engine::Object& parent, const Place& place,
                          const std::shared_ptr<const engine::Image>& picture,
                          engine::Color color = engine::Color::White(), bool takesPointers = false);
engine::UiImage& AddImage(engine::Object& parent, const Span& span,
                          const std::shared_ptr<const engine::Image>& picture,
                          engine::Color color = engine::Color::White(), bool takesPointers = false);
/// A pill button (round when it has no caption and a square place).
look::ButtonParts AddButton(engine::Object& parent, const ButtonSpec& spec);
/// On a landscape screen `rect` (anchored at a point) moves to `landscape`, scaled by `scale`;
/// on a portrait one it is where the scene data put it.
void InLandscape(engine::RectTransform& rect, const Place& landscape, float scale = 1);
/// On a landscape screen `rect` spans `landscape` (its anchors, pivot and kept aspect); on a
/// portrait one what the scene data gave it.
void InLandscape(engine::RectTransform& rect, const Span& landscape);

/// The crystal balance pill of the top bar, at the top-right corner.
engine::Text& AddWallet(engine::Object& parent);
/// A round back button at the top-left corner.
look::ButtonParts AddBackButton(engine::Object& parent);

}  // namespace kit
