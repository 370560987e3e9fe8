/*
 * Builds the screen UI out of canvases, rects, labels, pictures and buttons, and keeps it arranged
 * as the screen changes shape. The labelled and picture pieces all start from one rect builder,
 * which pins a child to a single anchor point; the button builders then stack a background, an
 * icon and a caption on it and return pointers to the parts. Two things go on working after the
 * build: a per-frame component that re-centres an icon with its caption, and shape callbacks that
 * swap a rect between its portrait and landscape places. A rect must have its portrait place
 * before its landscape one is registered.
 */
#include "scenes/menu_look.h"

#include <algorithm>

#include "content/art.h"
#include "platform/font.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace look {

namespace {

/// Keeps a button's icon and caption centred together as one group, whatever size the
/// caption's text ends up with (best fit or a group fit may change it after the build).
class IconCaptionRow : public Component {
  public:
    Ref<RectTransform> icon;
    Ref<Text> caption;
    float gap = 0;

    // Measures the caption as drawn and centres icon, gap and text as one strip. With an icon 40
    // wide, a gap of 10 and text 150 wide, the strip is 200: the icon's centre goes to -80, and a
    // label rect 300 wide goes to 100, so its left edge, where the text begins, is at -50, just 10
    // past the icon.
    void OnAfterFrame() override {
        RectTransform* iconRect = icon.get();
        Text* label = caption.get();
        auto* labelRect = label ? label->Get<RectTransform>() : nullptr;
        if (!iconRect || !labelRect) return;
        const std::shared_ptr<Font> font = Font::Default();
        // Leaving before the cached values are stored means the layout is tried again on the next
        // frame.
        if (!font) return;
        const int size = label->settings.bestFit ? label->BestFitSize() : label->settings.fontSize;
        // Only a new size or text triggers a layout, so a later change to the icon's width or to
        // `gap` alone is not picked up.
        if (size == lastSize_ && label->text == lastText_) return;
        lastSize_ = size;
        lastText_ = label->text;
        // Measures the text as a single line, which fits because AddLabel turns wrapping off.
        const float textWidth = font->MeasureWidth(label->text, size);
        const float iconWidth = iconRect->sizeDelta.x;
        const float total = iconWidth + gap + textWidth;
        iconRect->anchoredPosition.x = -total / 2 + iconWidth / 2;
        labelRect->anchoredPosition.x = -total / 2 + iconWidth + gap + labelRect->sizeDelta.x / 2;
    }

  private:
    // No real font size is -1, so the first pass lays the row out even when the caption is empty.
    int lastSize_ = -1;
    std::string lastText_;
};

}  // namespace

Canvas& AddScreenCanvas(World& world, const std::string& name, int sortOrder) {
    Object& o = world.CreateObject(name);
    auto* canvas = o.Add<Canvas>();
    canvas->mode = Canvas::Mode::Screen;
    canvas->referenceSize = {1080, 1920};
    canvas->scaler = Canvas::Scaler::ShapeFit;
    canvas->sortOrder = sortOrder;
    return *canvas;
}

void OnShape(Object& owner, std::function<void(bool landscape)> arrange) {
    auto* shape = owner.Add<ShapeSwitch>();
    shape->arrange = std::move(arrange);
    // Added to a live object the switch has already arranged it, before `arrange` was set.
    if (shape->IsActiveAndEnabled()) shape->arrange(ShapeSwitch::Landscape());
}

// The portrait place is read from the rect as it stands now, so call this after the rect is
// positioned, sized and scaled. Only `anchorMin` and the x scale are kept, and both are applied to
// both axes: a rect with stretched anchors or uneven scale would not get them back.
void PlaceInLandscape(RectTransform& rect, const Place& landscape) {
    const Place portrait{rect.anchorMin, rect.anchoredPosition, rect.sizeDelta,
                         rect.object().LocalScale().x};
    // The callback holds a Ref rather than the reference itself, so it can tell when the rect is
    // gone and do nothing.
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

RectTransform& AddRect(World& world, Object& parent, const std::string& name, Vec2 anchor,
                       Vec2 position, Vec2 size) {
    Object& o = world.CreateObject(name, &parent);
    auto* rt = o.Get<RectTransform>();
    // Reuses a RectTransform the new object already carries, so that it never ends up with two.
    if (!rt) rt = o.Add<RectTransform>();
    // With both anchors on the same point, `sizeDelta` is the rect's actual size, which the button
    // and icon row arithmetic relies on.
    rt->anchorMin = anchor;
    rt->anchorMax = anchor;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return *rt;
}

RectTransform& AddFill(World& world, Object& parent, const std::string& name) {
    Object& o = world.CreateObject(name, &parent);
    auto* rt = o.Get<RectTransform>();
    if (!rt) rt = o.Add<RectTransform>();
    rt->Stretch();
    return *rt;
}

void AddShadow(Object& object, Vec2 distance, Color color) {
    auto* shadow = object.Add<Shadow>();
    shadow->effectDistance = distance;
    shadow->effectColor = color;
}

Text& AddLabel(World& world, Object& parent, const std::string& name, const std::string& text,
               Vec2 anchor, Vec2 position, Vec2 size, const LabelStyle& style) {
    RectTransform& rt = AddRect(world, parent, name, anchor, position, size);
    auto* label = rt.object().Add<Text>();
    label->text = text;
    label->color = style.color;
    // Keeps the caption from catching taps meant for the button beneath it.
    label->raycastTarget = false;
    label->settings.fontSize = style.fontSize;
    label->settings.align = style.align;
    label->settings.wrap = false;
    label->settings.bestFit = style.bestFit;
    label->settings.bestFitMax = style.fontSize;
    // Best fit may shrink text to a third of its style size but not below 10: a style of 60 gives
    // 20, while 24 gives 10 instead of 8.
    label->settings.bestFitMin = std::max(10, style.fontSize / 3);
    if (style.shadow) AddShadow(rt.object());
    return *label;
}

UiImage& AddPicture(World& world, Object& parent, const std::string& name,
                    const std::shared_ptr<const Image>& picture, Vec2 anchor, Vec2 position,
                    Vec2 size, Color color) {
    RectTransform& rt = AddRect(world, parent, name, anchor, position, size);
    auto* image = rt.object().Add<UiImage>();
    image->sprite = Sprite{picture, name};
    image->color = color;
    // The picture keeps its proportions inside `size`, so a non-square icon does not fill the
    // square box the buttons give it.
    image->preserveAspect = true;
    image->raycastTarget = false;
    return *image;
}

ButtonParts AddButton(World& world, Object& parent, const std::string& name, Vec2 anchor,
                      Vec2 position, Vec2 size, const std::shared_ptr<const Image>& icon,
                      const std::string& caption, const ButtonStyle& style) {
    ButtonParts parts;
    RectTransform& rt = AddRect(world, parent, name, anchor, position, size);
    Object& o = rt.object();
    parts.background = o.Add<UiImage>();
    parts.background->sprite = Sprite{Art(Pic::Button), "Button"};
    parts.background->color = style.fill;
    AddShadow(o, kButtonShadow);
    parts.button = o.Add<Button>();
    parts.button->targetGraphic = Ref<Graphic>(parts.background);

    // The pill's art keeps a band of baked shade below it; the face is the upper ~85 %.
    const float face = size.y * 0.85f;
    // Icon and caption are both raised by this much to sit on the face rather than on the shade. A
    // button 200 high has a face of 170, a lift of 12 and an icon of 81.6.
    const float lift = size.y * 0.06f;
    const float iconSize = face * 0.48f;
    if (icon)
        parts.icon = &AddPicture(world, o, name + "Icon", icon, {0.5f, 0.5f}, {0, lift},
                                 {iconSize, iconSize}, style.ink);
    if (!caption.empty()) {
        // Leaves side margins that grow with the height, plus room for the icon. At 600 by 200 the
        // caption gets 338.4 beside an icon and 480 alone.
        const float width = size.x - size.y * (icon ? 0.9f : 0.6f) - (icon ? iconSize : 0);
        LabelStyle ls;
        ls.fontSize = style.fontSize;
        ls.color = style.ink;
        // IconCaptionRow places the label by its left edge, so the text has to start there;
        // centred text would drift away from the icon.
        if (icon) ls.align = TextAlign::MiddleLeft;
        parts.label = &AddLabel(world, o, name + "Label", caption, {0.5f, 0.5f}, {0, lift},
                                {width, face * 0.62f}, ls);
    }
    // An icon or caption on its own is already centred at x 0 and needs no row.
    if (parts.icon && parts.label) {
        auto* row = o.Add<IconCaptionRow>();
        row->icon = Ref<RectTransform>(parts.icon->Get<RectTransform>());
        row->caption = Ref<Text>(parts.label);
        row->gap = size.y * 0.14f;
    }
    return parts;
}

// The disc has no lift, so its icon sits at the exact centre, at 56 % of the diameter: 56 across
// on a button of 100.
ButtonParts AddRoundButton(World& world, Object& parent, const std::string& name, Vec2 anchor,
                           Vec2 position, float diameter, const std::shared_ptr<const Image>& icon,
                           Color fill, Color ink) {
    ButtonParts parts;
    RectTransform& rt = AddRect(world, parent, name, anchor, position, {diameter, diameter});
    Object& o = rt.object();
    parts.background = o.Add<UiImage>();
    parts.background->sprite = Sprite{Art(Pic::Circle), "Circle"};
    parts.background->color = fill;
    parts.button = o.Add<Button>();
    parts.button->targetGraphic = Ref<Graphic>(parts.background);
    if (icon)
        parts.icon = &AddPicture(world, o, name + "Icon", icon, {0.5f, 0.5f}, {0, 0},
                                 {diameter * 0.56f, diameter * 0.56f}, ink);
    return parts;
}

}  // namespace look
