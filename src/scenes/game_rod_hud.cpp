// The player half of the game scene: the rod pinned to the first tile, its looks, fragments and
// flames; the HUD with the multiplier indicator and the game-over screen; the full-screen tap
// area under the HUD's buttons; the pause panel over everything.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/art.h"


#include "content/sounds.h"
#include "effects/small_effects.h"
#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "rod/fire_effect.h"
#include "rod/perfect_multiplier.h"
#include "rod/rod.h"
#include "route/route_platform.h"
#include "scenes/menu_look.h"
#include "scenes/rod_templates.h"
#include "scenes/scene_parts.h"
#include "screens/group_best_fit.h"
#include "screens/hud.h"
#include "screens/pause_menu.h"
#include "screens/screen_button.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

constexpr float kRodDepth = -1;  // in front of the tiles (z 0) and the crystals
constexpr float kBallDiameter = 0.44f;
constexpr float kOutlineDiameter = 0.5f;
constexpr float kBarWidth = 0.16f;
constexpr float kFlameThreshold = 290;  // deg/s: the flame burns from multiplier 4 on
constexpr int kHudSortOrder = 10;
constexpr int kTapAreaSortOrder = 0;
constexpr int kPauseSortOrder = 20;  // over the HUD, under the scene fader

SpriteRenderer& AddSprite(Object& parent, const std::string& name, content::Picture picture,
                          Vec3 at, Vec2 size, Color color, int sortOrder) {
    Object& o = parent.world().CreateObject(name, &parent);
    o.SetLocalPosition(at);
    auto* sr = o.Add<SpriteRenderer>();
    sr->sprite = Sprite{std::move(picture), name};
    sr->size = size;
    sr->color = color;
    sr->sortOrder = sortOrder;
    return *sr;
}

struct BallLook {
    SpriteRenderer *outline, *main, *shadow, *highlight;
};

BallLook BuildBall(Object& ball) {
    BallLook look;
    look.outline = &AddSprite(ball, "outline", Art(Pic::Circle), {},
                              {kOutlineDiameter, kOutlineDiameter}, Color::White(), 10);
    // The drop shadow on the ground follows the ball without turning with the rod.
    auto* drop = look.outline->object().Add<SpriteShadow>();
    drop->offsets = {0.04f, -0.07f, 1};
    drop->shadowColor = Color(0, 0, 0, 0.22f);
    look.shadow = &AddSprite(ball, "shade", Art(Pic::Circle), {0, 0, -0.01f},
                             {kBallDiameter, kBallDiameter}, Color::White(), 11);
    // The main face sits up and to the left, so the shade shows as a crescent below it.
    look.main = &AddSprite(ball, "main", Art(Pic::Circle), {-0.018f, 0.022f, -0.02f},
                           {kBallDiameter * 0.88f, kBallDiameter * 0.88f}, Color::White(), 12);
    look.highlight = &AddSprite(ball, "highlight", Art(Pic::Highlight), {-0.07f, 0.08f, -0.03f},
                                {0.15f, 0.1f}, Color::White(), 13);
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
    auto& outer = AddSprite(fire, "flame", Art(Pic::Flame), {0.3f, 0, 0}, {0.95f, 0.5f},
                            Color::Bytes(255, 110, 40, 0), 8);
    auto& inner = AddSprite(fire, "flame core", Art(Pic::Flame), {0.22f, 0, -0.01f}, {0.6f, 0.3f},
                            Color::Bytes(255, 226, 120, 0), 9);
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

Rod& BuildRod(World& world, GameSceneRefs& refs) {
    const RodTemplates& templates = MakeRodTemplates();
    Object& rodObject = world.CreateObject("Rod");
    // Built hidden so every component starts from its finished settings.
    rodObject.SetActive(false);
    Vec3 pad;
    Rigidbody2D* padBody = nullptr;
    if (NewLevelPlatform* first = refs.firstPlatform.get()) {
        pad = first->object().Position();
        padBody = first->object().GetInParent<Rigidbody2D>();
    }
    const float half = Rod::kBaseLength / 2 + Rod::kBallOffset;
    // Ball 0 is pinned on the middle of the first tile, the bar pointing up the route.
    rodObject.SetPosition({pad.x, pad.y + half, kRodDepth});

    auto* body = rodObject.Add<Rigidbody2D>();
    body->type = BodyType::Dynamic;
    body->mass = 1;
    body->linearDamping = 0.5f;
    body->angularDamping = 0.5f;
    auto* sound = rodObject.Add<SoundSource>();
    sound->clip = content::Sounds().tap;

    const Curve speed = RodSpeedCurve();
    HingeJoint2D* hinges[2];
    for (int i = 0; i < 2; ++i) {
        hinges[i] = rodObject.Add<HingeJoint2D>();
        hinges[i]->anchor = {0, i == 0 ? -half : half};
        hinges[i]->useMotor = true;
        hinges[i]->maxMotorTorque = kRodMotorTorque;
        hinges[i]->motorSpeed = (i == 0 ? 1.0f : -1.0f) * speed.Evaluate(0);
    }
    hinges[0]->SetConnectedBody(padBody);
    hinges[0]->connectedAnchor = {0, 0};
    hinges[1]->SetEnabled(false);

    Object& bar = world.CreateObject("bar", &rodObject);
    SpriteRenderer& barOutline =
        AddSprite(bar, "outline", Art(Pic::Bar), {}, {kBarWidth + 0.06f, Rod::kBaseLength},
                  Color::White(), 0);
    SpriteRenderer& barShadow = AddSprite(bar, "shade", Art(Pic::Bar), {0.012f, 0, -0.01f},
                                          {kBarWidth, Rod::kBaseLength}, Color::White(), 1);
    SpriteRenderer& barMain = AddSprite(bar, "main", Art(Pic::Bar), {-0.014f, 0, -0.02f},
                                        {kBarWidth * 0.8f, Rod::kBaseLength}, Color::White(), 2);

    Object& shieldBar = world.CreateObject("shield bar", &rodObject);
    shieldBar.SetLocalPosition({0, 0, -0.005f});
    AddSprite(shieldBar, "glow", Art(Pic::Bar), {}, {kBarWidth + 0.16f, Rod::kBaseLength},
              Color::Bytes(120, 230, 255, 110), 0);
    AddSprite(shieldBar, "glass", Art(Pic::Bar), {0, 0, -0.01f},
              {kBarWidth + 0.04f, Rod::kBaseLength}, Color::Bytes(214, 248, 255), 1);
    AddSprite(shieldBar, "core", Art(Pic::Bar), {-0.012f, 0, -0.02f},
              {kBarWidth * 0.55f, Rod::kBaseLength}, Color::Bytes(120, 214, 250), 2);

    Object* balls[2];
    BallLook looks[2];
    Object* rings[2];
    for (int i = 0; i < 2; ++i) {
        balls[i] = &world.CreateObject(i == 0 ? "ball 0" : "ball 1", &rodObject);
        balls[i]->SetLocalPosition({0, i == 0 ? -half : half, -0.1f});
        looks[i] = BuildBall(*balls[i]);
        Object& ring = world.CreateObject("shield ring", balls[i]);
        AddSprite(ring, "ring", Art(Pic::CircleOutline), {0, 0, -0.05f}, {0.66f, 0.66f},
                  Color::Bytes(150, 236, 255, 220), 14);
        rings[i] = &ring;
    }

    auto* rod = rodObject.Add<Rod>();
    rod->edges = {Ref<Object>(balls[0]), Ref<Object>(balls[1])};
    rod->hinges = {Ref<HingeJoint2D>(hinges[0]), Ref<HingeJoint2D>(hinges[1])};
    rod->defaultRodSprites = {Ref<Object>(&bar)};
    rod->shieldRodSprites = {Ref<Object>(&shieldBar), Ref<Object>(rings[0]), Ref<Object>(rings[1])};
    // Slot order of the paint set; the ball at entry 1 wears the ball-0 slots, so the break
    // fragments (painted the same way) match the intact rod.
    const BallLook& slot0 = looks[1];
    const BallLook& slot1 = looks[0];
    rod->allDefaultRodSprites = {
        Ref<SpriteRenderer>(slot0.outline),   Ref<SpriteRenderer>(slot1.outline),
        Ref<SpriteRenderer>(&barOutline),     Ref<SpriteRenderer>(slot0.main),
        Ref<SpriteRenderer>(slot1.main),      Ref<SpriteRenderer>(&barMain),
        Ref<SpriteRenderer>(slot0.shadow),    Ref<SpriteRenderer>(slot1.shadow),
        Ref<SpriteRenderer>(&barShadow),      Ref<SpriteRenderer>(slot0.highlight),
        Ref<SpriteRenderer>(slot1.highlight),
    };
    rod->pparticlesTemplate = templates.burst;
    rod->rbRodPartsTemplate = templates.rbRodParts;
    rod->redBallPartsTemplate = templates.redBallParts;
    rod->blueBallPartsTemplate = templates.blueBallParts;
    rod->defaultRodPartsTemplate = templates.defaultRodParts;
    rod->defaultBallPartsTemplate = templates.defaultBallParts;
    rod->speedCurve = speed;
    rod->goNumbersTemplate = templates.numbersPopup;
    rod->tapClip = content::Sounds().tap;
    rod->perfectClip = content::Sounds().perfect;
    rod->shieldCrackClip = content::Sounds().shieldCrack;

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

// The indicator slides its own anchors across its holder (from the middle to the left as the
// ring appears), so the holder is what the screen's shape places: below the rod on a portrait
// screen, where only the route already passed shows, and at the right on a landscape one.
PerfectMultiplier& BuildMultiplier(World& world, Object& canvas) {
    RectTransform& holder =
        look::AddRect(world, canvas, "multiplier holder", {0.5f, 0}, {0, 230}, {1080, 200});
    look::PlaceInLandscape(holder, {{1, 1}, {-330, -270}, {660, 200}});
    RectTransform& rt =
        look::AddRect(world, holder.object(), "multiplier", {0.5f, 0.5f}, {}, {360, 170});
    Object& root = rt.object();
    auto* group = root.Add<CanvasGroup>();
    group->alpha = 1;
    auto& outline = look::AddPicture(world, root, "plate outline", Art(Pic::CircleOutline),
                                     {0.5f, 0.5f}, {0, 0}, {150, 150}, look::kGold);
    auto& plate = look::AddPicture(world, root, "plate", Art(Pic::IconStar), {0.5f, 0.5f}, {0, 0},
                                   {92, 92}, look::kGold);
    auto& ring = look::AddPicture(world, root, "ring", Art(Pic::RadialRing), {0.5f, 0.5f},
                                  {216, 0}, {150, 150}, look::kText);
    ring.type = UiImage::Type::Filled;
    ring.fillAmount = 1;
    look::LabelStyle style;
    style.fontSize = 54;
    style.color = look::kText;
    auto& text = look::AddLabel(world, root, "multiplier text", "x2", {0.5f, 0.5f}, {216, 0},
                                {120, 80}, style);
    for (Graphic* g : std::initializer_list<Graphic*>{&outline, &plate, &ring, &text})
        g->SetAlpha(0);
    auto* multiplier = root.Add<PerfectMultiplier>();
    multiplier->mainImage = Ref<UiImage>(&plate);
    multiplier->mainOutline = Ref<UiImage>(&outline);
    multiplier->multiplierCircle = Ref<UiImage>(&ring);
    multiplier->multiplierText = Ref<Text>(&text);
    return *multiplier;
}

Object& Badge(World& world, Object& parent, const std::string& name, Vec2 at,
              const content::Picture& icon, Color fill) {
    RectTransform& rt = look::AddRect(world, parent, name, {0.5f, 0.5f}, at, {86, 86});
    auto* disc = rt.object().Add<UiImage>();
    disc->sprite = Sprite{Art(Pic::Circle), "badge"};
    disc->color = fill;
    disc->raycastTarget = false;
    look::AddShadow(rt.object(), {0, -5});
    look::AddPicture(world, rt.object(), name + " icon", icon, {0.5f, 0.5f}, {0, 0}, {50, 50});
    rt.object().SetActive(false);
    return rt.object();
}

// The counters over the route: a dark rim and a drop shadow keep them readable over white tiles.
Text& AddHudLabel(World& world, Object& root, const std::string& name, const std::string& text,
                  const look::Place& place, const look::LabelStyle& style) {
    look::LabelStyle rimmed = style;
    rimmed.shadow = false;  // the rim is the shadow, drawn at four corners
    Text& label =
        look::AddLabel(world, root, name, text, place.anchor, place.position, place.size, rimmed);
    auto* rim = label.object().Add<Outline>();
    rim->width = std::max(3.0f, static_cast<float>(style.fontSize) * 0.03f);
    rim->effectColor = Color::Bytes(10, 16, 34, 170);
    return label;
}

HUD& BuildHud(World& world) {
    Canvas& canvas = look::AddScreenCanvas(world, "HUD", kHudSortOrder);
    Object& root = canvas.object();
    auto* hud = root.Add<HUD>();  // started after its parts: OnStart runs before the first frame

    // Game-over backdrop first, so everything else draws over it.
    RectTransform& backRect = look::AddFill(world, root, "back");
    auto* back = backRect.object().Add<UiImage>();
    back->sprite = Sprite{Art(Pic::Pixel), "back"};
    back->color = Color::Bytes(8, 14, 30, 170);
    back->raycastTarget = false;
    backRect.object().SetActive(false);

    // Portrait: the score over the middle of the top. Landscape: the middle of the view is
    // where the route ahead runs, so score and level go to the top left, under the distance.
    look::LabelStyle scoreStyle;
    scoreStyle.fontSize = 170;
    Text& score = AddHudLabel(world, root, "score", "0", {{0.5f, 1}, {0, -190}, {900, 210}},
                              scoreStyle);
    look::PlaceInLandscape(*score.Get<RectTransform>(), {{0, 1}, {260, -235}, {480, 180}});
    look::LabelStyle levelStyle;
    levelStyle.fontSize = 56;
    levelStyle.color = look::kGold;
    Text& level = AddHudLabel(world, root, "level", "Level 1", {{0.5f, 1}, {0, -330}, {700, 80}},
                              levelStyle);
    look::PlaceInLandscape(*level.Get<RectTransform>(), {{0, 1}, {260, -360}, {480, 70}});

    look::LabelStyle cornerStyle;
    cornerStyle.fontSize = 60;
    cornerStyle.align = TextAlign::MiddleLeft;
    Text& distance = AddHudLabel(world, root, "distance", "0m", {{0, 1}, {230, -95}, {340, 90}},
                                 cornerStyle);
    // The very picture of the crystals lying on the route.
    look::AddPicture(world, root, "crystal icon", Art(Pic::RouteGem), {1, 1}, {-92, -95},
                     {84, 84});
    cornerStyle.align = TextAlign::MiddleRight;
    Text& crystals = AddHudLabel(world, root, "crystals", "0", {{1, 1}, {-300, -95}, {300, 90}},
                                 cornerStyle);

    PerfectMultiplier& multiplier = BuildMultiplier(world, root);

    // ---- game over ----
    look::LabelStyle hsStyle;
    hsStyle.fontSize = 76;
    Text& highscore =
        look::AddLabel(world, root, "highscore", "", {0.5f, 0.5f}, {0, 390}, {960, 220}, hsStyle);
    highscore.settings.lineSpacing = 1.1f;
    highscore.object().SetActive(false);

    RectTransform& collectedRect =
        look::AddRect(world, root, "collected", {0.5f, 0.5f}, {0, 170}, {600, 150});
    Object& collected = collectedRect.object();
    auto* card = collected.Add<UiImage>();
    card->sprite = Sprite{Art(Pic::Panel), "card"};
    card->color = look::kCard;
    card->raycastTarget = false;
    look::AddPicture(world, collected, "collected icon", Art(Pic::RouteGem), {0.5f, 0.5f},
                     {-120, 0}, {104, 104});
    look::LabelStyle collectedStyle;
    collectedStyle.fontSize = 96;
    collectedStyle.align = TextAlign::MiddleLeft;
    Text& collectedText = look::AddLabel(world, collected, "collected text", "0", {0.5f, 0.5f},
                                         {90, 0}, {300, 120}, collectedStyle);
    collected.SetActive(false);

    look::ButtonStyle adStyle;
    adStyle.fill = look::kGold;
    adStyle.ink = Color::Bytes(60, 40, 10);
    adStyle.fontSize = 60;
    look::ButtonParts ads =
        look::AddButton(world, root, "watch video", {0.5f, 0.5f}, {0, -40}, {680, 170},
                        Art(Pic::IconVideo), "x2 CRYSTALS", adStyle);
    look::ButtonParts restart = look::AddButton(world, root, "restart", {0.5f, 0.5f}, {0, -270},
                                                {680, 200}, Art(Pic::IconRestart), "RESTART");
    look::ButtonStyle shopStyle;
    shopStyle.fill = look::kSecondary;
    look::ButtonParts shop = look::AddButton(world, root, "shop", {0.5f, 0.5f}, {0, -500},
                                             {680, 180}, Art(Pic::IconShop), "SHOP", shopStyle);
    Object& nl = Badge(world, shop.button->object(), "free sets badge", {300, 70},
                       Art(Pic::IconStar), look::kBadge);
    Object& ci = Badge(world, shop.button->object(), "roll badge", {-300, 70},
                       Art(Pic::RouteGem), look::kSecondary);
    ci.Get<UiImage>()->color = Color::Bytes(30, 120, 200);
    for (Object* o : {&ads.button->object(), &restart.button->object(), &shop.button->object()})
        o->SetActive(false);
    // Landscape: what the run earned at the left, the ways on at the right.
    const Vec2 left{0.3f, 0.5f}, right{0.72f, 0.5f};
    look::PlaceInLandscape(*highscore.Get<RectTransform>(), {left, {0, -20}, {800, 220}});
    look::PlaceInLandscape(collectedRect, {left, {0, -230}, {600, 150}});
    look::PlaceInLandscape(*ads.button->Get<RectTransform>(), {right, {0, 230}, {680, 170}});
    look::PlaceInLandscape(*restart.button->Get<RectTransform>(), {right, {0, 10}, {680, 200}});
    look::PlaceInLandscape(*shop.button->Get<RectTransform>(), {right, {0, -210}, {680, 180}});

    Object& animatorObject = world.CreateObject("looks", &root);
    auto* animator = animatorObject.Add<Animator>();
    const Ref<CanvasGroup> indicatorGroup(multiplier.object().Get<CanvasGroup>());
    animator->triggerLooks["hide_indicators"] = [indicatorGroup](Animator& a) {
        a.StartRoutine(FadeGroup(indicatorGroup, 0, 0.3f));
    };
    const Ref<Object> hsObject(&highscore.object());
    animator->boolLooks["highscore"] = [hsObject](Animator& a, bool on) {
        if (Object* o = hsObject.get()) o->Get<Text>()->color = on ? look::kGold : look::kText;
        if (on) a.StartRoutine(Pulse(&a, hsObject));
    };

    hud->scoreText = Ref<Text>(&score);
    hud->levelText = Ref<Text>(&level);
    hud->travelledText = Ref<Text>(&distance);
    hud->crystalsText = Ref<Text>(&crystals);
    hud->highScoreText = Ref<Text>(&highscore);
    hud->collectedCrystalsText = Ref<Text>(&collectedText);
    hud->restartButton = Ref<Object>(&restart.button->object());
    hud->shopButton = Ref<Object>(&shop.button->object());
    hud->nlIndicator = Ref<Object>(&nl);
    hud->cIndicator = Ref<Object>(&ci);
    hud->collectedCrystals = Ref<Object>(&collected);
    hud->watchAdsButton = Ref<Object>(&ads.button->object());
    hud->back = Ref<UiImage>(back);
    ads.button->onClick.AddListener([hud] { hud->ShowAds(); }, hud);
    restart.button->onClick.AddListener([hud] { hud->Restart(); }, hud);
    shop.button->onClick.AddListener([hud] { hud->GoToShop(); }, hud);
    return *hud;
}

// Over the HUD: a dim backdrop that takes every press while paused, and a card with the two
// ways on. Sized to fit the smallest canvas, 1080 units on a side.
PauseMenu& BuildPauseMenu(World& world) {
    Canvas& canvas = look::AddScreenCanvas(world, "Pause", kPauseSortOrder);
    Object& root = canvas.object();
    auto* pause = root.Add<PauseMenu>();

    RectTransform& panelRect = look::AddFill(world, root, "panel");
    Object& panel = panelRect.object();
    auto* backdrop = panel.Add<UiImage>();
    backdrop->sprite = Sprite{Art(Pic::Pixel), "backdrop"};
    backdrop->color = Color::Bytes(8, 14, 30, 190);
    panel.Add<PointerReceiver>();

    RectTransform& cardRect =
        look::AddRect(world, panel, "card", {0.5f, 0.5f}, {0, 0}, {720, 700});
    auto* card = cardRect.object().Add<UiImage>();
    card->sprite = Sprite{Art(Pic::Panel), "card"};
    card->color = look::kBackground.WithAlpha(0.96f);
    card->raycastTarget = false;
    look::AddShadow(cardRect.object(), look::kButtonShadow);
    look::LabelStyle title;
    title.fontSize = 96;
    look::AddLabel(world, cardRect.object(), "title", "PAUSED", {0.5f, 1}, {0, -130},
                   {600, 120}, title);
    look::ButtonParts resume = look::AddButton(world, cardRect.object(), "resume", {0.5f, 0.5f},
                                               {0, -10}, {560, 170}, Art(Pic::IconPlay),
                                               "RESUME");
    look::ButtonStyle menuStyle;
    menuStyle.fill = look::kSecondary;
    look::ButtonParts menu = look::AddButton(world, cardRect.object(), "menu", {0.5f, 0.5f},
                                             {0, -210}, {560, 150}, nullptr, "MENU", menuStyle);
    resume.button->onClick.AddListener([pause] { pause->Resume(); }, pause);
    menu.button->onClick.AddListener([pause] { pause->GoToMenu(); }, pause);
    for (Text* label : {resume.label, menu.label}) label->object().Add<GroupBestFit>()->groupID = 0;

    panel.SetActive(false);
    pause->panel = Ref<Object>(&panel);
    return *pause;
}

Object& BuildTapArea(World& world) {
    Canvas& canvas = look::AddScreenCanvas(world, "TapArea", kTapAreaSortOrder);
    RectTransform& rect = look::AddFill(world, canvas.object(), "tap area");
    auto* image = rect.object().Add<UiImage>();
    // A graphic whose drawn alpha is zero takes no pointers; an unfilled image draws nothing
    // yet still covers the screen for the raycast.
    image->type = UiImage::Type::Filled;
    image->fillAmount = 0;
    image->raycastTarget = true;
    rect.object().Add<ScreenButton>();
    return rect.object();
}

}  // namespace

void BuildRodAndHud(World& world, GameSceneRefs& refs) {
    Rod& rod = BuildRod(world, refs);
    HUD& hud = BuildHud(world);
    Object& tapArea = BuildTapArea(world);
    BuildPauseMenu(world);
    refs.rod = Ref<Rod>(&rod);
    refs.hud = Ref<HUD>(&hud);
    refs.tapArea = Ref<Object>(&tapArea);
}
