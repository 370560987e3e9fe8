/*
 * Builds the pieces the screens are made of, such as canvases, cameras, labels, images, buttons
 * and sprites, from small spec records. The UI builders first place a rect, then add the graphic
 * to its object, and the larger pieces are put together from the smaller ones. A landscape
 * placement comes last, because it takes the rect as it stands for the portrait one and registers
 * a callback that switches between the two. Builders return what they made, and connecting actions
 * or updating texts is left to the caller.
 */
#include "kit/screen_kit.h"

#include <algorithm>

#include "content/art.h"
#include "platform/font.h"
#include "platform/input.h"
#include "platform/sprite_renderer.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace kit {

namespace {

// The pill's art keeps a band of baked shade below it; the face is the upper ~85 %.
constexpr float kPillFace = 0.85f;
constexpr float kPillLift = 0.06f;     // of the height: the face's middle above the rect's
constexpr float kPillIcon = 0.48f;     // icon side, of the face
constexpr float kPillCaption = 0.62f;  // caption height, of the face
constexpr float kPillGap = 0.14f;      // between icon and caption, of the height
constexpr float kRoundIcon = 0.56f;    // icon side, of a round button's diameter

const RectSpec kWalletRect{
    .name = "Wallet", .anchor = kTopRight, .position = {-210, -120}, .size = {330, 116}};
constexpr TextStyle kWalletText{.fontSize = 60, .align = TextAlign::MiddleLeft};

/// Keeps a button's icon and caption centred together as one group, whatever size the
/// caption's text ends up with (best fit or a group fit may change it after the build).
class IconCaptionRow : public Component {
  public:
    Ref<RectTransform> icon;
    Ref<Text> caption;
    // Space between the icon and the start of the text, in the same units as the rects.
    float gap = 0;

    // Also when shown, so a button that appears in the middle of a frame is drawn arranged.
    void OnEnabled() override { Arrange(); }
    // Repeated each frame because the text and its size can change without notice; Arrange returns
    // early when neither did.
    void OnAfterFrame() override { Arrange(); }

  private:
    // Centres the icon, the gap and the measured text as one block. The label's rect may be much
    // wider than its text, so its left edge is put where the text has to begin, which relies on
    // the caption being left-aligned.
    void Arrange() {
        RectTransform* iconRect = icon.get();
        Text* label = caption.get();
        auto* labelRect = label ? label->Get<RectTransform>() : nullptr;
        if (!iconRect || !labelRect) return;
        // Leaving here keeps the remembered size and text as they were, so the next frame tries
        // again.
        const std::shared_ptr<Font> font = Font::Default();
        if (!font) return;
        // With best fit on, the size drawn is the fitted one and not the one in the settings.
        const int size = label->settings.bestFit ? label->BestFitSize() : label->settings.fontSize;
        // The icon's width and the gap are not compared, so changing them alone does not move
        // anything until the text or its size changes too.
        if (size == lastSize_ && label->text == lastText_) return;
        lastSize_ = size;
        lastText_ = label->text;
        const float textWidth = font->MeasureWidth(label->text, size);
        const float iconWidth = iconRect->sizeDelta.x;
        // With an icon 40 wide, a gap of 10 and a text of 150 the total is 200: the icon's middle
        // goes to -80 and the text begins at -50. A label rect 300 wide then has its middle at
        // 100.
        const float total = iconWidth + gap + textWidth;
        iconRect->anchoredPosition.x = -total / 2 + iconWidth / 2;
        labelRect->anchoredPosition.x = -total / 2 + iconWidth + gap + labelRect->sizeDelta.x / 2;
    }

    // No font size is -1, so the first Arrange that gets this far does not take the early return.
    int lastSize_ = -1;
    std::string lastText_;
};

// Creates a child and returns its rect transform, adding one only when the new object does not
// already have it.
RectTransform& NewRect(Object& parent, const std::string& name) {
    Object& o = parent.world().CreateObject(name, &parent);
    auto* rt = o.Get<RectTransform>();
    return rt ? *rt : *o.Add<RectTransform>();
}

// Both anchors are the same point, so the rect does not stretch with its parent and sizeDelta is
// its actual size.
RectTransform& PlacedRect(Object& parent, const std::string& name, Vec2 anchor, Vec2 position,
                          Vec2 size) {
    RectTransform& rt = NewRect(parent, name);
    rt.anchorMin = anchor;
    rt.anchorMax = anchor;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return rt;
}

void SetUpText(Text& label, const std::string& text, const TextStyle& style) {
    label.text = text;
    label.color = style.color;
    // A label must not catch the taps meant for the button it lies on.
    label.raycastTarget = false;
    label.settings.fontSize = style.fontSize;
    label.settings.align = style.align;
    label.settings.wrap = style.wrap;
    label.settings.bestFit = style.bestFit;
    // The style's size is the upper limit, so best fit can only shrink a text.
    label.settings.bestFitMax = style.fontSize;
    // Without a smallest size in the style it is a third of the font size but at least 10: 60
    // gives 20, while 24 would give 8 and is raised to 10.
    label.settings.bestFitMin =
        style.smallestSize > 0 ? style.smallestSize : std::max(10, style.fontSize / 3);
    if (style.shadow) AddShadow(label.object(), *style.shadow);
}

// The sprite takes the object's name, so the object has to be named before this is called.
UiImage& SetUpImage(RectTransform& rt, const Picture& picture, Color color, bool takesPointers) {
    auto* image = rt.object().Add<UiImage>();
    image->sprite = Sprite{picture, rt.object().name};
    image->color = color;
    image->raycastTarget = takesPointers;
    return *image;
}

UiImage& AddBackground(Object& o, Picture picture, const char* spriteName, Color fill) {
    auto* background = o.Add<UiImage>();
    background->sprite = Sprite{std::move(picture), spriteName};
    background->color = fill;
    return *background;
}

// Only the width is read as the diameter; AddButton comes here for square sizes alone. The label
// in the returned parts stays unset.
ButtonParts AddRoundButton(Object& parent, const ButtonSpec& spec, const ButtonStyle& style) {
    ButtonParts parts;
    const float diameter = spec.size.x;
    Object& o = PlacedRect(parent, spec.name, spec.anchor, spec.position, spec.size).object();
    parts.background = &AddBackground(o, Art(Pic::Circle), "Circle", style.fill);
    parts.button = o.Add<Button>();
    parts.button->targetGraphic = Ref<Graphic>(parts.background);
    if (spec.icon)
        parts.icon = &AddImage(o, {.name = spec.name + "Icon",
                                   .picture = spec.icon,
                                   .color = style.ink,
                                   .size = {diameter * kRoundIcon, diameter * kRoundIcon}});
    return parts;
}

ButtonParts AddPillButton(Object& parent, const ButtonSpec& spec, const ButtonStyle& style) {
    ButtonParts parts;
    const Vec2 size = spec.size;
    Object& o = PlacedRect(parent, spec.name, spec.anchor, spec.position, size).object();
    parts.background = &AddBackground(o, Art(Pic::Button), "Button", style.fill);
    AddShadow(o, kButtonShadow);
    parts.button = o.Add<Button>();
    parts.button->targetGraphic = Ref<Graphic>(parts.background);

    // A button 200 high has a face of 170, its contents are lifted by 12, and the icon is 81.6 on
    // a side.
    const float face = size.y * kPillFace;
    const float lift = size.y * kPillLift;
    const float iconSize = face * kPillIcon;
    const bool icon = spec.icon != nullptr;
    if (icon)
        parts.icon = &AddImage(o, {.name = spec.name + "Icon",
                                   .picture = spec.icon,
                                   .color = style.ink,
                                   .position = {0, lift},
                                   .size = {iconSize, iconSize}});
    if (!spec.caption.empty()) {
        // The margins grow with the height, and an icon takes its own width as well. At 600 by 200
        // a caption alone gets 480, and one beside an icon gets 600 - 180 - 81.6 = 338.4.
        const float width = size.x - size.y * (icon ? 0.9f : 0.6f) - (icon ? iconSize : 0);
        // Next to an icon the text is left-aligned, because IconCaptionRow places the rect by its
        // left edge; alone, it is centred by its alignment.
        parts.label = &AddLabel(o,
                                {.name = spec.name + "Label",
                                 .text = spec.caption,
                                 .position = {0, lift},
                                 .size = {width, face * kPillCaption}},
                                {.fontSize = style.fontSize,
                                 .color = style.ink,
                                 .align = icon ? TextAlign::MiddleLeft : TextAlign::MiddleCenter});
    }
    // An icon or a caption on its own is centred already and needs no row.
    if (parts.icon && parts.label) {
        // If the object is live, the row may be enabled before its fields are set; Arrange then
        // returns on the empty references and does its work after a later frame.
        auto* row = o.Add<IconCaptionRow>();
        row->icon = Ref<RectTransform>(parts.icon->Get<RectTransform>());
        row->caption = Ref<Text>(parts.label);
        row->gap = size.y * kPillGap;
    }
    return parts;
}

}  // namespace

void EscapeAction::OnFrame() {
    // An empty action is allowed and makes the key do nothing here.
    if (action && Input::KeyDown(Key::Escape)) action();
}

Object& AddScreenCanvas(World& world, const std::string& name, int sortOrder, Object* parent) {
    Object& o = world.CreateObject(name, parent);
    auto* canvas = o.Add<Canvas>();
    canvas->mode = Canvas::Mode::Screen;
    // The positions and sizes given to the builders for this canvas are in units of this portrait
    // reference.
    canvas->referenceSize = {1080, 1920};
    canvas->scaler = Canvas::Scaler::ShapeFit;
    canvas->sortOrder = sortOrder;
    return o;
}

Camera& AddCamera(World& world, const CameraSpec& spec) {
    Object& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    // The spec places the camera in the plane only; its depth is the same for every camera built
    // here.
    cameraObject.SetLocalPosition({spec.position.x, spec.position.y, -10});
    auto* camera = cameraObject.Add<Camera>();
    camera->background = spec.background;
    camera->orthographicSize = spec.orthographicSize;
    camera->fitShape = spec.fitShape;
    return *camera;
}

RectTransform& AddRect(Object& parent, const RectSpec& spec) {
    RectTransform& rt = PlacedRect(parent, spec.name, spec.anchor, spec.position, spec.size);
    // Has to follow the placing, since InLandscape reads the portrait placement back from the
    // rect.
    if (spec.landscape) InLandscape(rt, *spec.landscape);
    return rt;
}

RectTransform& AddRect(Object& parent, const Span& span) {
    RectTransform& rt = NewRect(parent, span.name);
    // Stretch goes first so that the span's own anchors, pivot and aspect have the last word.
    rt.Stretch();
    rt.anchorMin = span.min;
    rt.anchorMax = span.max;
    rt.pivot = span.pivot;
    rt.aspectFit = span.aspect;
    return rt;
}

Text& AddLabel(Object& parent, const LabelSpec& spec, const TextStyle& style) {
    RectTransform& rt = PlacedRect(parent, spec.name, spec.anchor, spec.position, spec.size);
    auto* label = rt.object().Add<Text>();
    SetUpText(*label, spec.text, style);
    if (spec.landscape) InLandscape(rt, *spec.landscape);
    return *label;
}

Text& AddLabel(Object& parent, const Span& span, const std::string& text, const TextStyle& style) {
    RectTransform& rt = AddRect(parent, span);
    auto* label = rt.object().Add<Text>();
    SetUpText(*label, text, style);
    return *label;
}

UiImage& AddImage(Object& parent, const ImageSpec& spec) {
    RectTransform& rt = PlacedRect(parent, spec.name, spec.anchor, spec.position, spec.size);
    UiImage& image = SetUpImage(rt, spec.picture, spec.color, spec.takesPointers);
    image.preserveAspect = spec.keepAspect;
    if (spec.landscape) InLandscape(rt, *spec.landscape);
    return image;
}

UiImage& AddImage(Object& parent, const Span& span, const Picture& picture, Color color,
                  bool takesPointers) {
    return SetUpImage(AddRect(parent, span), picture, color, takesPointers);
}

ButtonParts AddButton(Object& parent, const ButtonSpec& spec, const ButtonStyle& style) {
    // A button 120 by 120 without a caption becomes round. With a caption, or at 200 by 120, it
    // becomes a pill. The sides are compared exactly, so they must be given as the same number.
    const bool round = spec.caption.empty() && spec.size.x == spec.size.y;
    ButtonParts parts =
        round ? AddRoundButton(parent, spec, style) : AddPillButton(parent, spec, style);
    // Only the button's own rect is switched. Its icon and caption were sized from the portrait
    // size, so a landscape scale resizes them with the button but a landscape size does not.
    if (spec.landscape) InLandscape(parts.Rect(), *spec.landscape);
    return parts;
}

void AddShadow(Object& object, const ShadowLook& look) {
    auto* shadow = object.Add<Shadow>();
    shadow->effectDistance = look.offset;
    shadow->effectColor = look.color;
}

// Calls `arrange` with true for landscape and false for portrait. On an active object this happens
// before the function returns, so whatever the callback captures must be ready by then. Each call
// adds another switch, and earlier ones stay in place.
void OnShape(Object& owner, std::function<void(bool landscape)> arrange) {
    auto* shape = owner.Add<ShapeSwitch>();
    shape->arrange = std::move(arrange);
    // Added to a live object the switch has already arranged it, before `arrange` was set.
    if (shape->IsActiveAndEnabled()) shape->arrange(ShapeSwitch::Landscape());
}

// Takes the rect's present placement as the portrait one, so call it once, after that placement is
// set. A second call on a landscape screen would record the landscape values as portrait. Only
// anchorMin and the x scale are kept, so it suits rects anchored at one point and scaled evenly.
void InLandscape(RectTransform& rect, const Place& landscape) {
    const Place portrait{.anchor = rect.anchorMin,
                         .position = rect.anchoredPosition,
                         .size = rect.sizeDelta,
                         .scale = rect.object().LocalScale().x};
    // The callback can outlive the rect, so it holds a reference it can test instead of a plain
    // pointer.
    const Ref<RectTransform> ref(&rect);
    OnShape(rect.object(), [ref, portrait, landscape](bool wide) {
        RectTransform* rt = ref.get();
        if (!rt) return;
        const Place& p = wide ? landscape : portrait;
        rt->anchorMin = rt->anchorMax = p.anchor;
        rt->anchoredPosition = p.position;
        rt->sizeDelta = p.size;
        rt->object().SetLocalScale({p.scale, p.scale, 1});
    });
}

// The counterpart for rects laid out by a span: it switches anchors, pivot and aspect and leaves
// position, size and scale alone.
void InLandscape(RectTransform& rect, const Span& landscape) {
    const Span portrait{.min = rect.anchorMin,
                        .max = rect.anchorMax,
                        .pivot = rect.pivot,
                        .aspect = rect.aspectFit};
    const Ref<RectTransform> ref(&rect);
    OnShape(rect.object(), [ref, portrait, landscape](bool wide) {
        RectTransform* rt = ref.get();
        if (!rt) return;
        const Span& s = wide ? landscape : portrait;
        rt->anchorMin = s.min;
        rt->anchorMax = s.max;
        rt->pivot = s.pivot;
        rt->aspectFit = s.aspect;
    });
}

Text& AddBadge(Object& parent, const std::string& name, Vec2 position, const std::string& mark) {
    constexpr float kSide = 84;
    Object& o =
        AddRect(parent, {.name = name, .position = position, .size = {kSide, kSide}}).object();
    auto* disc = o.Add<UiImage>();
    disc->sprite = Sprite{Art(Pic::Circle), name};
    disc->color = kBadge;
    disc->raycastTarget = false;
    auto* label = o.Add<Text>();
    SetUpText(*label, mark, {.fontSize = 50});
    label->settings.wrap = false;
    label->settings.bestFit = true;
    // SetUpText worked out 16 from the font size of 50; a longer mark may shrink further here.
    label->settings.bestFitMin = 12;
    AddShadow(o, {.offset = {0, -6}, .color = engine::Color(0, 0, 0, 0.3f)});
    // Badges start hidden. The disc and the text share this object, so activating the object of
    // the returned label shows the whole badge.
    o.SetActive(false);
    return *label;
}

// Returns the amount's text, which starts at 0 and is the caller's to keep up to date. Neither the
// pill nor the text takes pointers.
Text& AddWallet(Object& parent, const ImageSpec& icon) {
    Object& wallet = AddRect(parent, kWalletRect).object();
    auto* pill = wallet.Add<UiImage>();
    pill->sprite = Sprite{Art(Pic::Button), "Button"};
    pill->color = kCard;
    pill->raycastTarget = false;
    AddImage(wallet, icon);
    return AddLabel(wallet,
                    {.name = "CrystalsText", .text = "0", .position = {45, 6}, .size = {200, 80}},
                    kWalletText);
}

Text& AddWallet(Object& parent) {
    // The same picture as the crystals on the route and in the menu.
    return AddWallet(parent, {.name = "CrystalIcon",
                              .picture = Art(Pic::RouteGem),
                              .anchor = kLeft,
                              .position = {62, 4},
                              .size = {80, 80}});
}

// Only looks and placement are set here; the caller connects the button to what it should do.
ButtonParts AddBackButton(Object& parent) {
    return AddButton(parent,
                     {.name = "BackButton",
                      .icon = Art(Pic::IconBack),
                      .anchor = kTopLeftButton.anchor,
                      .position = kTopLeftButton.position,
                      .size = kTopLeftButton.size},
                     kCardButton);
}

SpriteRenderer& AddSprite(Object& object, const SpriteSpec& spec) {
    auto* renderer = object.Add<SpriteRenderer>();
    renderer->sprite = Sprite{spec.picture, object.name};
    renderer->size = spec.size;
    renderer->color = spec.color;
    renderer->sortOrder = spec.sortOrder;
    return *renderer;
}

// The position is relative to the parent, and the name given here also becomes the sprite's name.
SpriteRenderer& AddSprite(Object& parent, const std::string& name, Vec3 at,
                          const SpriteSpec& spec) {
    Object& o = parent.world().CreateObject(name, &parent);
    o.SetLocalPosition(at);
    return AddSprite(o, spec);
}

Canvas& AddWorldCanvas(Object& object, Vec2 size) {
    // At this scale 100 canvas units make one unit of the parent's space, so a size of 200 by 100
    // covers 2 by 1.
    object.SetLocalScale({0.01f, 0.01f, 1});
    auto* canvas = object.Add<Canvas>();
    canvas->mode = Canvas::Mode::World;
    // The size takes effect only when the object has a rect transform by now.
    if (auto* rt = object.Get<RectTransform>()) rt->sizeDelta = size;
    return *canvas;
}

}  // namespace kit
