/*
 * Turns small layout descriptions into UI parts: a Place gives an anchor, position and size, while
 * a Span stretches between two anchor corners. The AddRect overloads make the rectangle that
 * images are then set on; labels and buttons have their fields unpacked and handed to the look
 * functions. InLandscape is called once a part exists, to give it a second layout for wide
 * screens. The wallet and back button are built from these same pieces, so screens that use them
 * share their sizes and places.
 */
#include "scenes/screen_kit.h"

#include <algorithm>

#include "content/art.h"
#include "platform/camera.h"
#include "platform/input.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace kit {

namespace {

// The top bar of every screen: a round button at the left, the wallet at the right.
constexpr Vec2 kTopLeftSlot{120, -120};
constexpr float kRoundButton = 130;
constexpr Vec2 kWalletPosition{-210, -120};
constexpr Vec2 kWalletSize{330, 116};

}  // namespace

void EscapeAction::OnFrame() {
    // The action is tested first, so a component that has none ignores the key.
    if (action && Input::KeyDown(Key::Escape)) action();
}

Camera& AddScreenCamera(World& world, float orthographicSize) {
    Object& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject.Add<Camera>();
    camera->background = look::kBackground;
    camera->orthographicSize = orthographicSize;
    return *camera;
}

Object& AddScreenRoot(World& world, const std::string& name, int sortOrder) {
    Canvas& canvas = look::AddScreenCanvas(world, name, sortOrder);
    return canvas.object();
}

RectTransform& AddRect(Object& parent, const Place& place) {
    return look::AddRect(parent.world(), parent, place.name, place.anchor, place.position,
                         place.size);
}

RectTransform& AddRect(Object& parent, const Span& span) {
    RectTransform& rt = look::AddFill(parent.world(), parent, span.name);
    // These replace whatever the fill helper chose. Anchors are fractions of the parent: x from
    // 0.04 to 0.96 spans 92% of its width.
    rt.anchorMin = span.min;
    rt.anchorMax = span.max;
    rt.pivot = span.pivot;
    rt.aspectFit = span.aspect;
    return rt;
}

Text& AddLabel(Object& parent, const LabelSpec& spec) {
    look::LabelStyle style;
    style.fontSize = spec.fontSize;
    style.color = spec.color;
    style.align = spec.align;
    style.shadow = spec.shadow;
    Text& label = look::AddLabel(parent.world(), parent, spec.place.name, spec.text,
                                 spec.place.anchor, spec.place.position, spec.place.size, style);
    // Wrapping goes on the finished label's settings, separately from the style passed above.
    label.settings.wrap = spec.wrap;
    return label;
}

namespace {
UiImage& SetUpImage(RectTransform& rt, const std::shared_ptr<const Image>& picture, Color color,
                    bool takesPointers) {
    auto* image = rt.object().Add<UiImage>();
    // The sprite takes the object's name, so the rectangle has to be named before this runs.
    image->sprite = Sprite{picture, rt.object().name};
    image->color = color;
    image->raycastTarget = takesPointers;
    return *image;
}
}  // namespace

UiImage& AddImage(Object& parent, const Place& place, const std::shared_ptr<const Image>& picture,
                  Color color, bool takesPointers) {
    return SetUpImage(AddRect(parent, place), picture, color, takesPointers);
}

UiImage& AddImage(Object& parent, const Span& span, const std::shared_ptr<const Image>& picture,
                  Color color, bool takesPointers) {
    return SetUpImage(AddRect(parent, span), picture, color, takesPointers);
}

look::ButtonParts AddButton(Object& parent, const ButtonSpec& spec) {
    // Only an equal-sided button without a caption becomes round: the back button, 130 by 130,
    // does, while a captioned one of 640 by 190 does not. The round form takes the width as its
    // single size and leaves the font size unused.
    if (spec.caption.empty() && spec.place.size.x == spec.place.size.y)
        return look::AddRoundButton(parent.world(), parent, spec.place.name, spec.place.anchor,
                                    spec.place.position, spec.place.size.x, spec.icon, spec.fill,
                                    spec.ink);
    look::ButtonStyle style;
    style.fill = spec.fill;
    style.ink = spec.ink;
    style.fontSize = spec.fontSize;
    return look::AddButton(parent.world(), parent, spec.place.name, spec.place.anchor,
                           spec.place.position, spec.place.size, spec.icon, spec.caption, style);
}

void InLandscape(RectTransform& rect, const Place& landscape, float scale) {
    look::PlaceInLandscape(rect, {landscape.anchor, landscape.position, landscape.size, scale});
}

void InLandscape(RectTransform& rect, const Span& landscape) {
    // Copied as the rectangle stands now, so its upright layout must be set before this call;
    // anchors changed later are overwritten when the callback runs.
    const Span portrait{.min = rect.anchorMin, .max = rect.anchorMax, .pivot = rect.pivot,
                        .aspect = rect.aspectFit};
    const Ref<RectTransform> ref(&rect);
    look::OnShape(rect.object(), [ref, portrait, landscape](bool wide) {
        // The callback may run after the rectangle is gone, so it looks it up each time and then
        // does nothing.
        RectTransform* rt = ref.get();
        if (!rt) return;
        // All four values are replaced, so a landscape span must repeat an aspect it wants to
        // keep; otherwise the Span default applies.
        const Span& s = wide ? landscape : portrait;
        rt->anchorMin = s.min;
        rt->anchorMax = s.max;
        rt->pivot = s.pivot;
        rt->aspectFit = s.aspect;
    });
}

Text& AddWallet(Object& parent) {
    RectTransform& wallet =
        AddRect(parent, Place{.name = "Wallet", .anchor = {1, 1}, .position = kWalletPosition,
                              .size = kWalletSize});
    auto* pill = wallet.object().Add<UiImage>();
    pill->sprite = Sprite{Art(Pic::Button), "Button"};
    pill->color = look::kCard;
    pill->raycastTarget = false;
    AddImage(wallet.object(),
             Place{.name = "CrystalIcon", .anchor = {0, 0.5f}, .position = {62, 6}, .size = {74, 74}},
             Art(Pic::IconCrystal), look::kCrystal)
        .preserveAspect = true;
    // The caller gets the text, not the pill, and has to write the balance over the starting 0 and
    // keep it current.
    return AddLabel(wallet.object(),
                    LabelSpec{.place = {.name = "CrystalsText", .position = {45, 6}, .size = {200, 80}},
                              .text = "0",
                              .fontSize = 60,
                              .align = TextAlign::MiddleLeft});
}

look::ButtonParts AddBackButton(Object& parent) {
    return AddButton(parent, ButtonSpec{.place = {.name = "BackButton",
                                                  .anchor = {0, 1},
                                                  .position = kTopLeftSlot,
                                                  .size = {kRoundButton, kRoundButton}},
                                        .icon = Art(Pic::IconBack),
                                        .fill = look::kCard});
}

}  // namespace kit
