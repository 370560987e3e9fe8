#include "shop/paint_pictures.h"

#include <algorithm>
#include <cmath>

#include "content/art.h"
#include "content/sounds.h"
#include "platform/sound_source.h"
#include "shop/rod_seeker.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::Span;

namespace {

// The rod lies tilted, ball 0 up and to the right, like the rod on the menu's tile.
constexpr float kTilt = -38;
// In the tilted square that carries the rod: ball centres 0.27 above and below the middle.
constexpr float kBallSpan = 0.34f;
constexpr float kBall0Y = 0.77f;
constexpr float kBall1Y = 0.23f;
constexpr float kBarHalfWidth = 0.075f;

// The glow behind the card at the selection position.
constexpr Color kGlowColor = Color::Bytes(255, 200, 64, 110);
// A card is fully shown near the top and gone at 80 degrees from it.
constexpr float kFadeStart = 25;
constexpr float kFadeSpan = 55;
constexpr kit::TextStyle kRarityText{.fontSize = 120, .smallestSize = 12};
constexpr kit::ShadowLook kCardShadow{.offset = {0, -10}, .color = Color(0, 0, 0, 0.25f)};

Span Around(const char* name, Vec2 centre, Vec2 half) {
    return Span{.name = name, .min = centre - half, .max = centre + half};
}

// One ball: the outline, the shade below, the body lifted up-left and the gloss.
void AddBall(Object& arm, const char* name, float y, UiImage** outline, UiImage** main,
             UiImage** shade, UiImage** gloss) {
    RectTransform& ball =
        kit::AddRect(arm, Around(name, {0.5f, y}, {kBallSpan / 2, kBallSpan / 2}));
    Object& o = ball.object();
    *outline = &kit::AddImage(o, Span{.name = "outline"}, Art(Pic::Circle));
    *shade = &kit::AddImage(o, Span{.name = "shadow", .min = {0.1f, 0.1f}, .max = {0.9f, 0.9f}},
                            Art(Pic::Circle));
    *main = &kit::AddImage(o, Span{.name = "main", .min = {0.12f, 0.2f}, .max = {0.8f, 0.88f}},
                           Art(Pic::Circle));
    *gloss =
        &kit::AddImage(o, Span{.name = "highlight", .min = {0.2f, 0.56f}, .max = {0.52f, 0.78f}},
                       Art(Pic::Highlight));
}

/// Fades a card with its distance from the selection position, so the wheel shows its upper arc.
class CardFade : public Component {
  public:
    Ref<CanvasGroup> group;

    void OnAfterFrame() override {
        CanvasGroup* g = group.get();
        if (!g) return;
        float angle = object().LocalRotation().ZAngle();  // (-180, 180]
        angle = std::fabs(angle);
        g->alpha = std::clamp(1 - (angle - kFadeStart) / kFadeSpan, 0.0f, 1.0f);
    }
};

}  // namespace

RodPicture AddRodPicture(Object& parent, const Span& span, const RodPaintSet& set,
                         Vec2 shadowOffset) {
    RodPicture picture;
    Span square = span;
    square.aspect = 1;
    picture.root = &kit::AddRect(parent, square);
    Object& root = picture.root->object();

    RectTransform& armRect =
        kit::AddRect(root, Span{.name = "Arm", .min = {0.09f, 0.15f}, .max = {0.91f, 0.97f}});
    Object& arm = armRect.object();
    arm.SetLocalEuler({0, 0, kTilt});

    RectTransform& barRect = kit::AddRect(arm, Span{.name = "Bar",
                                                    .min = {0.5f - kBarHalfWidth, kBall1Y},
                                                    .max = {0.5f + kBarHalfWidth, kBall0Y}});
    Object& bar = barRect.object();
    UiImage& barOutline = kit::AddImage(bar, Span{.name = "outline"}, Art(Pic::Bar));
    UiImage& barShade = kit::AddImage(
        bar, Span{.name = "shadow", .min = {0.14f, 0}, .max = {0.86f, 1}}, Art(Pic::Bar));
    UiImage& barMain = kit::AddImage(bar, Span{.name = "main", .min = {0.2f, 0}, .max = {0.62f, 1}},
                                     Art(Pic::Bar));
    UiImage& groove = kit::AddImage(
        bar, Span{.name = "groove", .min = {0.38f, 0.08f}, .max = {0.46f, 0.92f}}, Art(Pic::Bar));

    UiImage *outline1, *main1, *shade1, *gloss1;
    AddBall(arm, "ball1", kBall1Y, &outline1, &main1, &shade1, &gloss1);
    UiImage *outline0, *main0, *shade0, *gloss0;
    AddBall(arm, "ball0", kBall0Y, &outline0, &main0, &shade0, &gloss0);

    // Cast in canvas axes, so the light stays put while the picture turns.
    for (UiImage* caster : {&barOutline, outline1, outline0})
        kit::AddShadow(caster->object(), {.offset = shadowOffset, .color = Color(0, 0, 0, 0.3f)});

    for (UiImage* part : {outline0, outline1, &barOutline, main0, main1, &barMain, shade0, shade1,
                          &barShade, gloss0, gloss1, &groove})
        picture.parts.emplace_back(part);
    PaintRodPicture(picture.parts, set);
    return picture;
}

namespace {

// Card `k` of a wheel: centred on the ring's top point and pivoting about the ring's centre, a
// placeholder set on it until the wheel is filled.
void AddWheelCard(Object& ring, RodSeeker& seeker, const WheelSpec& spec, int k) {
    const float r = spec.radius;
    const float half = spec.card / 2;
    Span cardSpan = Around("Slot", {0.5f, 0.5f + r}, {half, half});
    cardSpan.name = "Slot" + std::to_string(k);
    cardSpan.pivot = {0.5f, 0.5f - r / spec.card};
    RectTransform& card = kit::AddRect(ring, cardSpan);
    Object& cardObject = card.object();
    auto* back = cardObject.Add<UiImage>();
    back->sprite = Sprite{Art(Pic::Panel), "Panel"};
    back->color = kit::kSetCard;
    kit::AddShadow(cardObject, kCardShadow);
    if (spec.fadeLowerArc) {
        auto* group = cardObject.Add<CanvasGroup>();
        cardObject.Add<CardFade>()->group = Ref<CanvasGroup>(group);
    }

    RodPicture picture = AddRodPicture(
        cardObject, Span{.name = "Picture", .min = {0.05f, 0.05f}, .max = {0.95f, 0.95f}},
        *RodPaintSet::Locked());
    // The rarity as a band across the bottom of the picture.
    Text& label = kit::AddLabel(picture.root->object(),
                                Span{.name = "Rarity", .min = {0, -0.02f}, .max = {1, 0.17f}},
                                "LOCKED", kRarityText);

    auto* item = cardObject.Add<RodSeekerItem>();
    item->seeker = Ref<RodSeeker>(&seeker);
    item->rarityText = Ref<Text>(&label);
    item->rodParts = picture.parts;
    seeker.rodsRTsList.emplace_back(&card);
}

}  // namespace

PaintWheel AddPaintWheel(Object& parent, const WheelSpec& spec) {
    PaintWheel wheel;
    Span span = spec.span;
    span.name = spec.name;
    wheel.rect = &kit::AddRect(parent, span);
    Object& wheelObject = wheel.rect->object();
    auto* tick = wheelObject.Add<SoundSource>();
    tick->clip = content::Sounds().wheelTick;
    auto* seeker = wheelObject.Add<RodSeeker>();
    seeker->showRarities = spec.showRarities;
    wheel.seeker = seeker;

    Object& ring = kit::AddRect(wheelObject, Span{.name = "Ring", .aspect = 1}).object();
    const float r = spec.radius;
    const float half = spec.card / 2;
    // A finger pressing anywhere on the wheel turns it.
    kit::AddRect(ring, Span{.name = "PressArea"}).object().Add<HitArea>();
    kit::AddImage(ring, Around("SelectionGlow", {0.5f, 0.5f + r}, {half * 1.35f, half * 1.35f}),
                  Art(Pic::SoftGlowSquare), kGlowColor);

    for (int k = 0; k < RodSeeker::kSlots; ++k) AddWheelCard(ring, *seeker, spec, k);

    RectTransform& marker =
        kit::AddRect(ring, Around("Marker", {0.5f, 0.5f + r + half + 0.035f}, {0.022f, 0.022f}));
    marker.object().SetLocalEuler({0, 0, 180});
    auto* arrow = marker.object().Add<UiImage>();
    arrow->sprite = Sprite{Art(Pic::Triangle), "Triangle"};
    arrow->color = kit::kGold;
    arrow->raycastTarget = false;

    seeker->SetZRotation(0);
    return wheel;
}
