// The player half of the game scene: the rod pinned to the first tile, its looks, fragments and
// flames; the HUD with the multiplier indicator and the game-over screen; the full-screen tap
// area under the HUD's buttons; the pause panel over everything.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/art.h"
#include "content/sounds.h"
#include "effects/small_effects.h"
#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "kit/group_best_fit.h"
#include "kit/screen_button.h"
#include "kit/screen_kit.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/clip_maker.h"
#include "play/counter_plate.h"
#include "play/fire_effect.h"
#include "play/first_run_hint.h"
#include "play/game_scene.h"
#include "play/hud.h"
#include "play/landing_cue.h"
#include "play/level_progress.h"
#include "play/pause_menu.h"
#include "play/perfect_multiplier.h"
#include "play/rod.h"
#include "play/rod_templates.h"
#include "play/run_feedback.h"
#include "route/route_generator.h"
#include "route/route_platform.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::kBottom;
using kit::kTop;
using kit::Place;

namespace {

constexpr float kRodDepth = -1;  // in front of the tiles (z 0) and the crystals
// From the rod's middle to a ball's centre, at the base length.
constexpr float kBallReach = Rod::kBaseLength / 2 + Rod::kBallOffset;
constexpr float kBallDiameter = 0.44f;
constexpr float kOutlineDiameter = 0.5f;
constexpr float kBarWidth = 0.16f;
constexpr float kFlameThreshold = 290;  // deg/s: the flame burns from multiplier 4 on
constexpr int kHudSortOrder = 10;
constexpr int kTapAreaSortOrder = 0;
constexpr int kPauseSortOrder = 20;  // over the HUD, under the scene fader
constexpr float kIndicatorFadeSeconds = 0.3f;
// Game over: what the run earned at the left, the ways on at the right (landscape columns).
constexpr Vec2 kResultColumn{0.3f, 0.5f};
constexpr Vec2 kWaysOnColumn{0.72f, 0.5f};

constexpr Color kGameOverBackdrop = Color::Bytes(8, 14, 30, 170);
constexpr Color kPauseBackdrop = Color::Bytes(8, 14, 30, 190);
constexpr Color kCounterRim = Color::Bytes(10, 16, 34, 170);
// The pause button sits over whatever passes under the counters' row: a dark disc holds it.
constexpr kit::ButtonStyle kPauseButton{.fill = Color::Bytes(10, 16, 34, 150)};
// The break is seen before the card comes in: half a second, the shards flying slowed down.
constexpr float kCardDelay = 0.5f;
constexpr float kBreakTimeScale = 0.35f;

// The counters have a rim drawn at four corners in place of the soft shadow.
constexpr kit::TextStyle kScoreText{.fontSize = 170, .shadow = std::nullopt};
constexpr kit::TextStyle kLevelText{.fontSize = 56, .color = kit::kGold, .shadow = std::nullopt};
constexpr kit::TextStyle kCornerTextLeft{
    .fontSize = 60, .align = TextAlign::MiddleLeft, .shadow = std::nullopt};
constexpr kit::TextStyle kCornerTextRight{
    .fontSize = 60, .align = TextAlign::MiddleRight, .shadow = std::nullopt};
constexpr kit::TextStyle kMultiplierText{
    .fontSize = 58, .color = kit::kGold, .align = TextAlign::MiddleLeft, .shadow = std::nullopt};
// The plates behind the counters, and the tracks of the progress bars: dark enough to part white
// digits from white tiles, light enough to leave the route seen through them.
constexpr Color kPlate = Color::Bytes(10, 16, 34, 120);
constexpr float kGemReach = 100;  // from the balance's last digit to past the gem at its right
constexpr Color kTrack = Color::Bytes(10, 16, 34, 150);
constexpr Color kShieldFlash = Color::Bytes(150, 236, 255, 80);
constexpr kit::TextStyle kFreeSetText{
    .fontSize = 40, .color = kit::kGold, .align = TextAlign::MiddleLeft, .shadow = std::nullopt};
constexpr kit::TextStyle kSaveText{
    .fontSize = 72, .color = Color::Bytes(190, 244, 255), .shadow = std::nullopt};
constexpr kit::TextStyle kBannerCaption{
    .fontSize = 46, .color = kit::kBackground, .shadow = std::nullopt};
constexpr kit::TextStyle kBannerTitle{.fontSize = 120, .color = kit::kText};
constexpr kit::TextStyle kHighscoreText{.fontSize = 76};
constexpr kit::TextStyle kCollectedText{.fontSize = 96, .align = TextAlign::MiddleLeft};
constexpr kit::TextStyle kPausedText{.fontSize = 96};
constexpr kit::TextStyle kHintText{.fontSize = 54, .color = kit::kGold, .shadow = std::nullopt};
constexpr kit::ButtonStyle kRewardButton{
    .fill = kit::kGold, .ink = Color::Bytes(60, 40, 10), .fontSize = 60};

struct BallLook {
    SpriteRenderer *outline, *main, *shadow, *highlight;
};

BallLook BuildBall(Object& ball) {
    BallLook look;
    look.outline = &kit::AddSprite(ball, "outline", {},
                                   {.picture = Art(Pic::Circle),
                                    .size = {kOutlineDiameter, kOutlineDiameter},
                                    .sortOrder = 10});
    // The drop shadow on the ground follows the ball without turning with the rod.
    auto* drop = look.outline->object().Add<SpriteShadow>();
    drop->offsets = {0.04f, -0.07f, 1};
    drop->shadowColor = Color(0, 0, 0, 0.22f);
    look.shadow = &kit::AddSprite(
        ball, "shade", {0, 0, -0.01f},
        {.picture = Art(Pic::Circle), .size = {kBallDiameter, kBallDiameter}, .sortOrder = 11});
    // The main face sits up and to the left, so the shade shows as a crescent below it.
    look.main = &kit::AddSprite(ball, "main", {-0.018f, 0.022f, -0.02f},
                                {.picture = Art(Pic::Circle),
                                 .size = {kBallDiameter * 0.88f, kBallDiameter * 0.88f},
                                 .sortOrder = 12});
    look.highlight =
        &kit::AddSprite(ball, "highlight", {-0.07f, 0.08f, -0.03f},
                        {.picture = Art(Pic::Highlight), .size = {0.15f, 0.1f}, .sortOrder = 13});
    auto* collider = ball.Add<CircleCollider2D>();
    collider->radius = kOutlineDiameter / 2;
    // The rod touches crystals but never pushes against the tiles it swings over.
    collider->isTrigger = true;
    ball.tag = "Player";
    return look;
}

bool FlareStep(SpriteRenderer* sr, bool lit) {
    if (!sr) return true;
    const float target = lit ? 0.9f : 0.0f;
    const float next = Lerp(sr->color.a, target, 0.25f);
    sr->color.a = std::fabs(next - target) < 0.02f ? target : next;
    return sr->color.a == target;
}

// A quick flare up or die down of the two flame sprites rather than a hard switch; it settles
// in about fifteen frames. The loop is bounded and the routine a named function because clang 14
// (the fuzzing and web compiler) crashes on coroutine lambdas and on endless coroutine loops.
Routine Flare(Ref<SpriteRenderer> x, Ref<SpriteRenderer> y, bool lit) {
    constexpr int kMaxFrames = 600;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        const bool first = FlareStep(x.get(), lit);
        const bool second = FlareStep(y.get(), lit);
        if (first && second) co_return;
        co_await NextFrame{};
    }
}

Object& BuildFlame(Object& ball, HingeJoint2D& watched) {
    Object& fire = ball.world().CreateObject("fire", &ball);
    fire.SetLocalPosition({0, 0, 0.05f});
    // The picture's head sits at its left quarter; shifting it puts the head on the ball and
    // lets the tail trail along the flame's own +x.
    auto& outer = kit::AddSprite(fire, "flame", {0.3f, 0, 0},
                                 {.picture = Art(Pic::Flame),
                                  .size = {0.95f, 0.5f},
                                  .color = Color::Bytes(255, 110, 40, 0),
                                  .sortOrder = 8});
    auto& inner = kit::AddSprite(fire, "flame core", {0.22f, 0, -0.01f},
                                 {.picture = Art(Pic::Flame),
                                  .size = {0.6f, 0.3f},
                                  .color = Color::Bytes(255, 226, 120, 0),
                                  .sortOrder = 9});
    auto* animator = fire.Add<Animator>();
    const Ref<SpriteRenderer> a(&outer), b(&inner);
    animator->boolLooks["enabled"] = [a, b](Animator& anim, bool on) {
        anim.StopAllRoutines();
        anim.StartRoutine(Flare(a, b, on));
    };
    auto* effect = fire.Add<FireEffect>();
    effect->velocity = kFlameThreshold;
    effect->attachedJoint = Ref<HingeJoint2D>(&watched);
    effect->igniteClip = content::Sounds().fire;
    return fire;
}

/// The rod's object, body, tap sound and the two hinges, hinge 0 pinning ball 0 to the first
/// tile. Built hidden so every component starts from its finished settings.
Object& BuildRodBody(World& world, const GameSceneRefs& refs, const Curve& speed,
                     std::array<HingeJoint2D*, 2>& hinges) {
    Object& rodObject = world.CreateObject("Rod");
    rodObject.SetActive(false);
    Vec3 pad;
    Rigidbody2D* padBody = nullptr;
    if (NewLevelPlatform* first = refs.firstPlatform.get()) {
        pad = first->object().Position();
        padBody = first->object().GetInParent<Rigidbody2D>();
    }
    // Ball 0 is pinned on the middle of the first tile, the bar pointing up the route.
    rodObject.SetPosition({pad.x, pad.y + kBallReach, kRodDepth});

    auto* body = rodObject.Add<Rigidbody2D>();
    body->type = BodyType::Dynamic;
    body->mass = 1;
    body->linearDamping = 0.5f;
    body->angularDamping = 0.5f;
    auto* sound = rodObject.Add<SoundSource>();
    sound->clip = content::Sounds().tap;

    for (int i = 0; i < 2; ++i) {
        hinges[i] = rodObject.Add<HingeJoint2D>();
        hinges[i]->anchor = {0, i == 0 ? -kBallReach : kBallReach};
        hinges[i]->useMotor = true;
        hinges[i]->maxMotorTorque = kRodMotorTorque;
        hinges[i]->motorSpeed = (i == 0 ? 1.0f : -1.0f) * speed.Evaluate(0);
    }
    hinges[0]->SetConnectedBody(padBody);
    hinges[0]->connectedAnchor = {0, 0};
    hinges[1]->SetEnabled(false);
    return rodObject;
}

struct BarLook {
    SpriteRenderer *outline, *shadow, *main;
};

/// The painted bar: outline, shade and main face, as long as the rod.
BarLook BuildBar(Object& bar) {
    const Vec2 outline{kBarWidth + 0.06f, Rod::kBaseLength};
    return {
        .outline = &kit::AddSprite(bar, "outline", {}, {.picture = Art(Pic::Bar), .size = outline}),
        .shadow = &kit::AddSprite(
            bar, "shade", {0.012f, 0, -0.01f},
            {.picture = Art(Pic::Bar), .size = {kBarWidth, Rod::kBaseLength}, .sortOrder = 1}),
        .main = &kit::AddSprite(bar, "main", {-0.014f, 0, -0.02f},
                                {.picture = Art(Pic::Bar),
                                 .size = {kBarWidth * 0.8f, Rod::kBaseLength},
                                 .sortOrder = 2}),
    };
}

/// The glassy bar the rod wears while shielded.
void BuildShieldBar(Object& shieldBar) {
    kit::AddSprite(shieldBar, "glow", {},
                   {.picture = Art(Pic::Bar),
                    .size = {kBarWidth + 0.16f, Rod::kBaseLength},
                    .color = Color::Bytes(120, 230, 255, 110)});
    kit::AddSprite(shieldBar, "glass", {0, 0, -0.01f},
                   {.picture = Art(Pic::Bar),
                    .size = {kBarWidth + 0.04f, Rod::kBaseLength},
                    .color = Color::Bytes(214, 248, 255),
                    .sortOrder = 1});
    kit::AddSprite(shieldBar, "core", {-0.012f, 0, -0.02f},
                   {.picture = Art(Pic::Bar),
                    .size = {kBarWidth * 0.55f, Rod::kBaseLength},
                    .color = Color::Bytes(120, 214, 250),
                    .sortOrder = 2});
}

/// What the rod takes from the scene: its parts, looks, fragments, curve and sounds.
void WireRod(Rod& rod, const std::array<HingeJoint2D*, 2>& hinges, Object* const (&balls)[2],
             const BallLook (&looks)[2], Object* const (&rings)[2], Object& bar,
             const BarLook& barLook, Object& shieldBar, const Curve& speed) {
    const RodTemplates& templates = MakeRodTemplates();
    rod.edges = {Ref<Object>(balls[0]), Ref<Object>(balls[1])};
    rod.hinges = {Ref<HingeJoint2D>(hinges[0]), Ref<HingeJoint2D>(hinges[1])};
    rod.defaultRodSprites = {Ref<Object>(&bar)};
    rod.shieldRodSprites = {Ref<Object>(&shieldBar), Ref<Object>(rings[0]), Ref<Object>(rings[1])};
    // Slot order of the paint set; the ball at entry 1 wears the ball-0 slots, so the break
    // fragments (painted the same way) match the intact rod.
    const BallLook& slot0 = looks[1];
    const BallLook& slot1 = looks[0];
    rod.allDefaultRodSprites = {
        Ref<SpriteRenderer>(slot0.outline),   Ref<SpriteRenderer>(slot1.outline),
        Ref<SpriteRenderer>(barLook.outline), Ref<SpriteRenderer>(slot0.main),
        Ref<SpriteRenderer>(slot1.main),      Ref<SpriteRenderer>(barLook.main),
        Ref<SpriteRenderer>(slot0.shadow),    Ref<SpriteRenderer>(slot1.shadow),
        Ref<SpriteRenderer>(barLook.shadow),  Ref<SpriteRenderer>(slot0.highlight),
        Ref<SpriteRenderer>(slot1.highlight),
    };
    rod.pparticlesTemplate = templates.burst;
    rod.rbRodPartsTemplate = templates.rbRodParts;
    rod.redBallPartsTemplate = templates.redBallParts;
    rod.blueBallPartsTemplate = templates.blueBallParts;
    rod.defaultRodPartsTemplate = templates.defaultRodParts;
    rod.defaultBallPartsTemplate = templates.defaultBallParts;
    rod.speedCurve = speed;
    rod.goNumbersTemplate = templates.numbersPopup;
    rod.tapClip = content::Sounds().tap;
    rod.perfectClip = content::Sounds().perfect;
    rod.shieldCrackClip = content::Sounds().shieldCrack;
}

Rod& BuildRod(World& world, const GameSceneRefs& refs) {
    const Curve speed = RodSpeedCurve();
    std::array<HingeJoint2D*, 2> hinges{};
    Object& rodObject = BuildRodBody(world, refs, speed, hinges);

    Object& bar = world.CreateObject("bar", &rodObject);
    const BarLook barLook = BuildBar(bar);
    Object& shieldBar = world.CreateObject("shield bar", &rodObject);
    shieldBar.SetLocalPosition({0, 0, -0.005f});
    BuildShieldBar(shieldBar);

    Object* balls[2];
    BallLook looks[2];
    Object* rings[2];
    for (int i = 0; i < 2; ++i) {
        balls[i] = &world.CreateObject(i == 0 ? "ball 0" : "ball 1", &rodObject);
        balls[i]->SetLocalPosition({0, i == 0 ? -kBallReach : kBallReach, -0.1f});
        looks[i] = BuildBall(*balls[i]);
        Object& ring = world.CreateObject("shield ring", balls[i]);
        kit::AddSprite(ring, "ring", {0, 0, -0.05f},
                       {.picture = Art(Pic::CircleOutline),
                        .size = {0.66f, 0.66f},
                        .color = Color::Bytes(150, 236, 255, 220),
                        .sortOrder = 14});
        rings[i] = &ring;
    }

    auto* rod = rodObject.Add<Rod>();
    WireRod(*rod, hinges, balls, looks, rings, bar, barLook, shieldBar, speed);

    // The flame on each ball burns while the other ball's hinge swings it.
    Object& fire1 = BuildFlame(*balls[1], *hinges[0]);
    Object& fire0 = BuildFlame(*balls[0], *hinges[1]);
    fire1.Get<FireEffect>()->other = Ref<FireEffect>(fire0.Get<FireEffect>());
    fire0.Get<FireEffect>()->other = Ref<FireEffect>(fire1.Get<FireEffect>());

    shieldBar.SetActive(false);
    rings[0]->SetActive(false);
    rings[1]->SetActive(false);
    rodObject.SetActive(true);
    return *rod;
}

Routine FadeGroup(Ref<CanvasGroup> group, float to, float seconds) {
    CanvasGroup* g = group.get();
    if (!g) co_return;
    const float from = g->alpha;
    for (float t = 0; t < seconds;) {
        co_await NextFrame{};
        g = group.get();
        if (!g) co_return;
        t += World::Current().Time().unscaledDelta;
        g->alpha = Lerp(from, to, t / seconds);
    }
}

Routine Pulse(Animator* animator, Ref<Object> target) {
    float t = 0;
    while (animator->GetBool("highscore")) {
        Object* o = target.get();
        if (!o) co_return;
        const float s = 1 + 0.06f * std::sin(t * 5);
        o->SetLocalScale({s, s, 1});
        co_await NextFrame{};
        t += World::Current().Time().unscaledDelta;
    }
}

// The indicator is a badge under the level label, read like the counters above it: the star and
// the "x" count on a plate of theirs, the countdown a ring round the star. It slides its own
// anchors across its holder (from the middle to the left as the count appears), so the holder is
// what the screen's shape places: under the level label at the top of a portrait screen, under
// the score at the top left of a landscape one; off the route the rod swings onto either way.
PerfectMultiplier& BuildMultiplier(Object& canvas) {
    RectTransform& holder = kit::AddRect(
        canvas,
        {.name = "multiplier holder",
         .anchor = kTop,
         .position = {0, -470},
         .size = {600, 110},
         .landscape = Place{.anchor = kit::kTopLeft, .position = {260, -505}, .size = {480, 110}}});
    Object& root =
        kit::AddRect(holder.object(), {.name = "multiplier", .size = {270, 100}}).object();
    auto* group = root.Add<CanvasGroup>();
    group->alpha = 1;
    UiImage& outline = kit::AddImage(root, {.name = "plate outline",
                                            .picture = Art(Pic::Panel),
                                            .color = kPlate,
                                            .size = {270, 96},
                                            .keepAspect = false});
    auto* chip = outline.object().Add<CounterPlate>();
    UiImage& plate = kit::AddImage(root, {.name = "plate",
                                          .picture = Art(Pic::IconStar),
                                          .color = kit::kGold,
                                          .position = {-78, 0},
                                          .size = {58, 58}});
    UiImage& ring = kit::AddImage(root, {.name = "ring",
                                         .picture = Art(Pic::RadialRing),
                                         .color = kit::kGold,
                                         .position = {-78, 0},
                                         .size = {86, 86}});
    ring.type = UiImage::Type::Filled;
    ring.fillAmount = 1;
    Text& text = kit::AddLabel(
        root, {.name = "multiplier text", .text = "x2", .position = {40, 2}, .size = {150, 80}},
        kMultiplierText);
    // The plate holds the star alone at x1 and opens to the count as it fades in from x2.
    chip->text = Ref<Text>(&text);
    chip->height = 96;
    chip->padding = 16;
    chip->extendLeft = 79;  // from the count's left edge to past the ring round the star
    chip->growWithAlpha = true;
    for (Graphic* g : std::initializer_list<Graphic*>{&outline, &plate, &ring, &text})
        g->SetAlpha(0);
    auto* multiplier = root.Add<PerfectMultiplier>();
    multiplier->mainImage = Ref<UiImage>(&plate);
    multiplier->mainOutline = Ref<UiImage>(&outline);
    multiplier->multiplierCircle = Ref<UiImage>(&ring);
    multiplier->multiplierText = Ref<Text>(&text);
    return *multiplier;
}

// Text over the route: a dark rim keeps it readable over white tiles.
Text& AddCounter(Object& root, const kit::LabelSpec& spec, const kit::TextStyle& style) {
    Text& label = kit::AddLabel(root, spec, style);
    auto* rim = label.object().Add<Outline>();
    rim->width = std::max(3.0f, static_cast<float>(style.fontSize) * 0.03f);
    rim->effectColor = kCounterRim;
    return label;
}

// A counter on a plate of its own, which hugs the number as it grows: the rim alone does not part
// a tile's level number from the score's digits.
struct PlateLook {
    float height = 96;
    float extendRight = 0;
    bool followAlpha = false;
};

Text& AddPlatedCounter(Object& root, const kit::LabelSpec& spec, const kit::TextStyle& style,
                       const PlateLook& look) {
    UiImage& plateImage = kit::AddImage(root, {.name = spec.name + " plate",
                                               .picture = Art(Pic::Panel),
                                               .color = kPlate,
                                               .keepAspect = false});
    Text& label = AddCounter(root, spec, style);
    auto* plate = plateImage.object().Add<CounterPlate>();
    plate->text = Ref<Text>(&label);
    plate->height = look.height;
    plate->padding = std::max(22.0f, static_cast<float>(style.fontSize) * 0.22f);
    plate->minWidth = look.height * 1.2f;
    plate->extendRight = look.extendRight;
    plate->followAlpha = look.followAlpha;
    return label;
}

struct Bar {
    Object* root = nullptr;
    RectTransform* fill = nullptr;
};

// A thin bar on a dark track; the fill's right anchor is the share done.
Bar AddBar(Object& parent, const kit::RectSpec& spec) {
    Bar bar;
    UiImage& track = kit::AddImage(parent, {.name = spec.name,
                                            .picture = Art(Pic::Pixel),
                                            .color = kTrack,
                                            .anchor = spec.anchor,
                                            .position = spec.position,
                                            .size = spec.size,
                                            .keepAspect = false,
                                            .landscape = spec.landscape});
    bar.root = &track.object();
    UiImage& fill = kit::AddImage(
        track.object(), kit::Span{.name = spec.name + " fill", .min = {0, 0}, .max = {0, 1}},
        Art(Pic::Pixel), kit::kGold);
    bar.fill = fill.Get<RectTransform>();
    return bar;
}

// The next free paint set: a gift, the level that earns it, and a bar towards it, on a plate
// under the crystal balance. Hidden until the game knows that level.
void AddFreeSetLine(Object& root, LevelProgress& progress) {
    Object& line = kit::AddRect(root, {.name = "free set",
                                       .anchor = kit::kTopRight,
                                       .position = {-170, -200},
                                       .size = {280, 96}})
                       .object();
    kit::AddImage(line, kit::Span{.name = "free set plate"}, Art(Pic::Panel), kPlate);
    kit::AddImage(line, {.name = "free set icon",
                         .picture = Art(Pic::IconGift),
                         .color = kit::kGold,
                         .position = {-98, 8},
                         .size = {54, 54}});
    Text& text = kit::AddLabel(
        line, {.name = "free set text", .text = "", .position = {30, 10}, .size = {180, 52}},
        kFreeSetText);
    const Bar bar = AddBar(line, {.name = "free set bar", .position = {0, -30}, .size = {236, 10}});
    line.SetActive(false);
    progress.freeSet = Ref<Object>(&line);
    progress.freeSetText = Ref<Text>(&text);
    progress.freeSetFill = Ref<RectTransform>(bar.fill);
}

// Below the rod's swing on a portrait screen, at the foot of a landscape one: clear of the
// counters, and of the tiles the rod swings onto next.
void AddFirstRunHint(Object& root) {
    Text& line = AddCounter(
        root,
        {.name = "first run hint",
         .anchor = kBottom,
         .position = {0, 250},
         .size = {1000, 90},
         .landscape = Place{.anchor = kit::kBottomLeft, .position = {560, 90}, .size = {1000, 90}}},
        kHintText);
    line.SetAlpha(0);
    line.object().Add<FirstRunHint>()->text = Ref<Text>(&line);
}

struct HudParts {
    UiImage* back = nullptr;
    Text *score = nullptr, *level = nullptr, *distance = nullptr, *crystals = nullptr;
    PerfectMultiplier* multiplier = nullptr;
    Text *highscore = nullptr, *collectedText = nullptr;
    Object* collected = nullptr;
    kit::ButtonParts ads, restart, shop, home, pause, shareClip, watchBest;
    Object *freeSetsBadge = nullptr, *rollBadge = nullptr;
    RectTransform* levelBar = nullptr;  ///< the fill
};

// Portrait: the score over the middle of the top. Landscape: the middle of the view is where the
// route ahead runs, so score and level go to the top left, under the distance.
void AddCounters(Object& root, HudParts& parts) {
    parts.score = &AddPlatedCounter(
        root,
        {.name = "score",
         .text = "0",
         .anchor = kTop,
         .position = {0, -190},
         .size = {900, 210},
         .landscape = Place{.anchor = kit::kTopLeft, .position = {260, -235}, .size = {480, 180}}},
        kScoreText, {.height = 176});
    parts.level = &AddPlatedCounter(
        root,
        {.name = "level",
         .text = "Level 1",
         .anchor = kTop,
         .position = {0, -330},
         .size = {700, 80},
         .landscape = Place{.anchor = kit::kTopLeft, .position = {260, -360}, .size = {480, 70}}},
        kLevelText, {.height = 76, .followAlpha = true});
    // The share of the level done, under its label.
    parts.levelBar =
        AddBar(root,
               {.name = "level bar",
                .anchor = kTop,
                .position = {0, -386},
                .size = {260, 12},
                .landscape =
                    Place{.anchor = kit::kTopLeft, .position = {260, -412}, .size = {260, 12}}})
            .fill;
    // The pause button takes the corner, in the counters' row, away from the route and the rod.
    parts.pause = kit::AddButton(root,
                                 {.name = "pause",
                                  .icon = Art(Pic::IconPause),
                                  .anchor = kit::kTopLeft,
                                  .position = {80, -92},
                                  .size = {112, 112}},
                                 kPauseButton);
    parts.distance = &AddPlatedCounter(root,
                                       {.name = "distance",
                                        .text = "0m",
                                        .anchor = kit::kTopLeft,
                                        .position = {355, -95},
                                        .size = {340, 90}},
                                       kCornerTextLeft, {});
    // The balance's plate reaches on under the gem at its right; the gem, added after, lies on it.
    parts.crystals = &AddPlatedCounter(root,
                                       {.name = "crystals",
                                        .text = "0",
                                        .anchor = kit::kTopRight,
                                        .position = {-300, -95},
                                        .size = {300, 90}},
                                       kCornerTextRight, {.extendRight = kGemReach});
    // The very picture of the crystals lying on the route.
    kit::AddImage(root, {.name = "crystal icon",
                         .picture = Art(Pic::RouteGem),
                         .anchor = kit::kTopRight,
                         .position = {-92, -95},
                         .size = {84, 84}});
}

// The level bar fills with the tiles landed on against the tiles the level lays: the plan's
// steps and the lead-in tile before them, or, before a plan is known, the level's length.
void AddProgress(Object& root, const HudParts& parts) {
    auto* progress = root.Add<LevelProgress>();
    progress->levelFill = Ref<RectTransform>(parts.levelBar);
    progress->levelTiles = [progress](int level) {
        const RouteGenerator* generator =
            progress->world().Context<GameContext>().parts.route.get();
        if (generator && !generator->level.directions.empty())
            return static_cast<int>(generator->level.directions.size()) + 1;
        return RouteGenerator::GetLengthAtIndex(level);
    };
    AddFreeSetLine(root, *progress);
}

// Across the view between the counters and the rod: a gold band with the level reached.
void AddLevelUpBanner(Object& root) {
    auto* banner = root.Add<LevelUpBanner>();
    Object& band =
        kit::AddRect(
            root, {.name = "level up banner",
                   .anchor = {0.5f, 0.62f},
                   .size = {1080, 270},
                   .landscape = Place{.anchor = {0.5f, 0.8f}, .size = {820, 270}, .scale = 0.7f}})
            .object();
    auto* group = band.Add<CanvasGroup>();
    group->alpha = 0;
    kit::AddImage(band, kit::Span{.name = "level up band", .min = {0, 0.08f}, .max = {1, 0.92f}},
                  Art(Pic::Pixel), kit::kGold.WithAlpha(0.88f));
    kit::AddLabel(band,
                  {.name = "level up caption",
                   .text = LevelUpBanner::kCaption,
                   .position = {0, 78},
                   .size = {800, 60}},
                  kBannerCaption);
    Text& title = kit::AddLabel(
        band, {.name = "level up title", .text = "", .position = {0, -22}, .size = {900, 140}},
        kBannerTitle);
    title.object().Add<Outline>()->effectColor = kCounterRim;
    banner->banner = Ref<Object>(&band);
    banner->group = Ref<CanvasGroup>(group);
    banner->title = Ref<Text>(&title);
}

// The shield's colour washed over the view, and its line in the middle, over the rod's swing.
void AddShieldSave(Object& root) {
    auto* save = root.Add<ShieldSaveFlash>();
    UiImage& flash =
        kit::AddImage(root, kit::Span{.name = "shield save flash"}, Art(Pic::Pixel), kShieldFlash);
    Text& line = AddCounter(
        root,
        {.name = "shield save text",
         .text = ShieldSaveFlash::kText,
         .anchor = {0.5f, 0.58f},
         .size = {1000, 110},
         // Between the score at the left and the free-set line at the right.
         .landscape = Place{.anchor = {0.5f, 0.72f}, .size = {1000, 110}, .scale = 0.8f}},
        kSaveText);
    save->flash = Ref<UiImage>(&flash);
    save->label = Ref<Text>(&line);
}

// What the run earned: the highscore line and the crystals collected, on a landscape screen at
// the left.
void AddRunResult(Object& root, HudParts& parts) {
    parts.highscore = &kit::AddLabel(
        root,
        {.name = "highscore",
         .position = {0, 390},
         .size = {960, 220},
         .landscape = Place{.anchor = kResultColumn, .position = {0, -20}, .size = {800, 220}}},
        kHighscoreText);
    parts.highscore->settings.lineSpacing = 1.1f;
    parts.highscore->object().SetActive(false);

    Object& collected =
        kit::AddRect(
            root, {.name = "collected",
                   .position = {0, 170},
                   .size = {600, 150},
                   .landscape =
                       Place{.anchor = kResultColumn, .position = {0, -230}, .size = {600, 150}}})
            .object();
    auto* card = collected.Add<UiImage>();
    card->sprite = Sprite{Art(Pic::Panel), "card"};
    card->color = kit::kCard;
    card->raycastTarget = false;
    kit::AddImage(collected, {.name = "collected icon",
                              .picture = Art(Pic::RouteGem),
                              .position = {-120, 0},
                              .size = {104, 104}});
    parts.collectedText = &kit::AddLabel(
        collected, {.name = "collected text", .text = "0", .position = {90, 0}, .size = {300, 120}},
        kCollectedText);
    collected.SetActive(false);
    parts.collected = &collected;
}

// The ways on after the run, on a landscape screen at the right: the rewarded video, restart and
// the shop with its markers.
void AddWaysOn(Object& root, HudParts& parts) {
    parts.ads = kit::AddButton(
        root,
        {.name = "watch video",
         .icon = Art(Pic::IconVideo),
         .caption = "x2 CRYSTALS",
         .position = {0, -40},
         .size = {680, 170},
         .landscape = Place{.anchor = kWaysOnColumn, .position = {0, 230}, .size = {680, 170}}},
        kRewardButton);
    parts.restart = kit::AddButton(
        root,
        {.name = "restart",
         .icon = Art(Pic::IconRestart),
         .caption = "RESTART",
         .position = {0, -270},
         .size = {680, 200},
         .landscape = Place{.anchor = kWaysOnColumn, .position = {0, 10}, .size = {680, 200}}});
    parts.shop = kit::AddButton(
        root,
        {.name = "shop",
         .icon = Art(Pic::IconShop),
         .caption = "SHOP",
         .position = {0, -500},
         .size = {680, 180},
         .landscape = Place{.anchor = kWaysOnColumn, .position = {0, -210}, .size = {680, 180}}},
        kit::kSecondaryButton);
    Object& shop = parts.shop.button->object();
    parts.freeSetsBadge = &kit::AddBadge(shop, "free sets badge", {300, 70}).object();
    parts.rollBadge = &kit::AddBadge(shop, "roll badge", {-300, 70}).object();
    // Home ends the way the pause panel's Menu does; quieter than the two ways on above it.
    // A row of its own under MENU: WATCH BEST at the left half.
    parts.watchBest = kit::AddButton(
        root,
        {.name = "watch best",
         .caption = "WATCH BEST",
         .position = {-180, -880},
         .size = {340, 120},
         .landscape = Place{.anchor = kResultColumn, .position = {-180, -420}, .size = {340, 120}}},
        kit::kCardButton);
    parts.home = kit::AddButton(
        root,
        {.name = "home",
         .icon = Art(Pic::IconHome),
         .caption = "MENU",
         .position = {0, -715},
         .size = {520, 140},
         .landscape = Place{.anchor = kWaysOnColumn, .position = {0, -410}, .size = {520, 140}}},
        kit::kCardButton);
    // The right half of a row under MENU (landscape: under the result column), as quiet as MENU.
    parts.shareClip = kit::AddButton(
        root,
        {.name = "share clip",
         .icon = Art(Pic::IconShare),
         .caption = ClipMaker::kCaption,
         .position = {180, -880},
         .size = {340, 120},
         .landscape = Place{.anchor = kResultColumn, .position = {180, -420}, .size = {340, 120}}},
        kit::kCardButton);
    for (Object* o : {&parts.ads.button->object(), &parts.restart.button->object(), &shop,
                      &parts.home.button->object(), &parts.shareClip.button->object(),
                      &parts.watchBest.button->object()})
        o->SetActive(false);
}

/// The game-over looks the HUD's animator plays: the indicator fading out, the highscore pulsing.
void AddHudLooks(Object& root, const HudParts& parts) {
    Object& animatorObject = root.world().CreateObject("looks", &root);
    auto* animator = animatorObject.Add<Animator>();
    const Ref<CanvasGroup> indicatorGroup(parts.multiplier->object().Get<CanvasGroup>());
    animator->triggerLooks["hide_indicators"] = [indicatorGroup](Animator& a) {
        a.StartRoutine(FadeGroup(indicatorGroup, 0, kIndicatorFadeSeconds));
    };
    const Ref<Object> hsObject(&parts.highscore->object());
    animator->boolLooks["highscore"] = [hsObject](Animator& a, bool on) {
        if (Object* o = hsObject.get()) o->Get<Text>()->color = on ? kit::kGold : kit::kText;
        if (on) a.StartRoutine(Pulse(&a, hsObject));
    };
}

void WireHud(HUD& hud, const HudParts& parts) {
    hud.scoreText = Ref<Text>(parts.score);
    hud.levelText = Ref<Text>(parts.level);
    hud.travelledText = Ref<Text>(parts.distance);
    hud.crystalsText = Ref<Text>(parts.crystals);
    hud.highScoreText = Ref<Text>(parts.highscore);
    hud.collectedCrystalsText = Ref<Text>(parts.collectedText);
    hud.restartButton = Ref<Object>(&parts.restart.button->object());
    hud.shopButton = Ref<Object>(&parts.shop.button->object());
    hud.nlIndicator = Ref<Object>(parts.freeSetsBadge);
    hud.cIndicator = Ref<Object>(parts.rollBadge);
    hud.collectedCrystals = Ref<Object>(parts.collected);
    hud.watchAdsButton = Ref<Object>(&parts.ads.button->object());
    hud.back = Ref<UiImage>(parts.back);
    hud.homeButton = Ref<Object>(&parts.home.button->object());
    auto* clip = hud.object().Add<ClipMaker>();
    clip->button = Ref<Object>(&parts.shareClip.button->object());
    clip->caption = Ref<Text>(parts.shareClip.label);
    hud.clipMaker = Ref<ClipMaker>(clip);
    parts.shareClip.button->onClick.AddListener([clip] { clip->Make(); }, clip);
    hud.watchBestButton = Ref<Object>(&parts.watchBest.button->object());
    hud.cardDelay = kCardDelay;
    hud.breakTimeScale = kBreakTimeScale;
    HUD* h = &hud;
    parts.ads.button->onClick.AddListener([h] { h->ShowAds(); }, h);
    parts.restart.button->onClick.AddListener([h] { h->Restart(); }, h);
    parts.shop.button->onClick.AddListener([h] { h->GoToShop(); }, h);
    parts.watchBest.button->onClick.AddListener([h] { h->WatchBest(); }, h);
}

/// The HUD, with its pause and home buttons handed out for the pause panel to take.
HUD& BuildHud(World& world, kit::ButtonParts& pauseButton, kit::ButtonParts& homeButton) {
    Object& root = kit::AddScreenCanvas(world, "HUD", kHudSortOrder);
    auto* hud = root.Add<HUD>();  // started after its parts: OnStart runs before the first frame
    HudParts parts;
    // Game-over backdrop first, so everything else draws over it.
    parts.back =
        &kit::AddImage(root, kit::Span{.name = "back"}, Art(Pic::Pixel), kGameOverBackdrop);
    parts.back->object().SetActive(false);
    AddCounters(root, parts);
    AddProgress(root, parts);
    AddFirstRunHint(root);
    parts.multiplier = &BuildMultiplier(root);
    AddLevelUpBanner(root);
    AddShieldSave(root);
    AddRunResult(root, parts);
    AddWaysOn(root, parts);
    AddHudLooks(root, parts);
    WireHud(*hud, parts);
    pauseButton = parts.pause;
    homeButton = parts.home;
    return *hud;
}

// Over the HUD: a dim backdrop that takes every press while paused, and a card with the two
// ways on. Sized to fit the smallest canvas, 1080 units on a side.
PauseMenu& BuildPauseMenu(World& world) {
    Object& root = kit::AddScreenCanvas(world, "Pause", kPauseSortOrder);
    auto* pause = root.Add<PauseMenu>();

    Object& panel = kit::AddRect(root, kit::Span{.name = "panel"}).object();
    auto* backdrop = panel.Add<UiImage>();
    backdrop->sprite = Sprite{Art(Pic::Pixel), "backdrop"};
    backdrop->color = kPauseBackdrop;
    panel.Add<PointerReceiver>();

    Object& card = kit::AddRect(panel, {.name = "card", .size = {720, 700}}).object();
    auto* cardBack = card.Add<UiImage>();
    cardBack->sprite = Sprite{Art(Pic::Panel), "card"};
    cardBack->color = kit::kBackground.WithAlpha(0.96f);
    cardBack->raycastTarget = false;
    kit::AddShadow(card, kit::kButtonShadow);
    kit::AddLabel(card,
                  {.name = "title",
                   .text = "PAUSED",
                   .anchor = kTop,
                   .position = {0, -130},
                   .size = {600, 120}},
                  kPausedText);
    kit::ButtonParts resume = kit::AddButton(card, {.name = "resume",
                                                    .icon = Art(Pic::IconPlay),
                                                    .caption = "RESUME",
                                                    .position = {0, -10},
                                                    .size = {560, 170}});
    kit::ButtonParts menu = kit::AddButton(
        card, {.name = "menu", .caption = "MENU", .position = {0, -210}, .size = {560, 150}},
        kit::kSecondaryButton);
    resume.button->onClick.AddListener([pause] { pause->Resume(); }, pause);
    menu.button->onClick.AddListener([pause] { pause->GoToMenu(); }, pause);
    for (Text* label : {resume.label, menu.label}) label->object().Add<GroupBestFit>()->groupID = 0;

    panel.SetActive(false);
    pause->panel = Ref<Object>(&panel);
    return *pause;
}

Object& BuildTapArea(World& world) {
    Object& canvas = kit::AddScreenCanvas(world, "TapArea", kTapAreaSortOrder);
    Object& area = kit::AddRect(canvas, kit::Span{.name = "tap area"}).object();
    auto* image = area.Add<UiImage>();
    // A graphic whose drawn alpha is zero takes no pointers; an unfilled image draws nothing
    // yet still covers the screen for the raycast.
    image->type = UiImage::Type::Filled;
    image->fillAmount = 0;
    image->raycastTarget = true;
    area.Add<ScreenButton>();
    return area;
}

}  // namespace

void BuildRodAndHud(World& world, GameSceneRefs& refs) {
    Rod& rod = BuildRod(world, refs);
    // Apart from the rod, so that a broken (hidden) rod still puts its last lit tile back.
    world.CreateObject("LandingCue").Add<LandingCue>()->rod = Ref<Rod>(&rod);
    kit::ButtonParts pauseButton, homeButton;
    HUD& hud = BuildHud(world, pauseButton, homeButton);
    Object& tapArea = BuildTapArea(world);
    PauseMenu& pause = BuildPauseMenu(world);
    // The buttons a touch player has in place of Escape go the keyboard's way.
    PauseMenu* p = &pause;
    pause.button = Ref<Object>(&pauseButton.button->object());
    pauseButton.button->onClick.AddListener([p] { p->Pause(); }, p);
    homeButton.button->onClick.AddListener([p] { p->GoToMenu(); }, p);
    if (auto* save = hud.Get<ShieldSaveFlash>()) {
        save->rod = Ref<Rod>(&rod);
        rod.onShieldSaved.AddListener([save] { save->Play(); }, save);
    }
    if (auto* banner = hud.Get<LevelUpBanner>())
        banner->world().Context<GameContext>().onNewLevel.AddListener(
            [banner](int level) { banner->Play(level); }, banner);
    refs.rod = Ref<Rod>(&rod);
    refs.hud = Ref<HUD>(&hud);
    refs.tapArea = Ref<Object>(&tapArea);
}
