// Scene 1, the main menu. The world holds a level-start tile showing the level the next run
// begins at, with the player's rod pinned on it and swinging slowly below the number; over it a
// portrait canvas shows the wordmark, the player's standing, the Play and Shop buttons and the
// sound switches.
#include "menu/menu_scene.h"

#include <cmath>
#include <memory>

#include "content/art.h"
#include "content/sounds.h"
#include "effects/small_effects.h"
#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "kit/group_best_fit.h"
#include "kit/screen_kit.h"
#include "kit/sound_button.h"
#include "menu/menu.h"
#include "model/rod_paint_set.h"
#include "platform/camera.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "route/route_platform.h"

using namespace engine;
using content::Art;
using content::Pic;
using kit::kBottom;
using kit::kTop;
using kit::kTopRight;
using kit::Place;

namespace {

// The world is seen closer than in a run, so the tile and the rod read as the menu's emblem.
constexpr float kCameraSize = 3.5f;
// Where the tile sits: 870 of the layout's 1920 units up from the bottom, between the wordmark
// and the Play button.
constexpr float kTileY = (870.0f / 1920.0f - 0.5f) * 2 * kCameraSize;
// Larger than a route tile: it carries the level number as well as the pinned ball.
constexpr float kTileSize = 1.3f;
// The rod is pinned below the number and swings under the pin, at most a right angle either
// side of hanging down, so its far ball passes beside the number's line and never over it.
constexpr float kPivotOnTile = -0.3f;
constexpr float kHangingDown = 180;
constexpr float kSwingAmplitude = 75;
constexpr float kSwingPeriod = 4.5f;
// Ball centres this far apart: shorter than in a run, so the swing stays clear of the wordmark
// and the buttons.
constexpr float kRodReach = 0.75f;
constexpr float kBallSize = 0.36f;
constexpr float kBarWidth = 0.15f;
// Landscape: the camera centres the tile with the rod hanging below it.
constexpr float kLandscapeCameraY = kTileY + 0.05f;
// Landscape columns: the standing at the left, the buttons at the right (fractions of width).
constexpr Vec2 kLeftColumn{0.19f, 0.5f};
constexpr Vec2 kRightColumn{0.79f, 0.5f};
constexpr float kButtonScaleLandscape = 0.8f;
// Depths: the tile farthest, its label canvas just above it, the rod's canvas nearest.
constexpr float kTileZ = 2.0f;
constexpr float kRodZ = 0.0f;

constexpr kit::TextStyle kHighscoreText{.fontSize = 150};
constexpr kit::TextStyle kTravelledCaption{.fontSize = kit::kCaptionText.fontSize,
                                           .color = kit::kCaptionText.color,
                                           .align = TextAlign::MiddleRight};
constexpr kit::TextStyle kTravelledText{.fontSize = 52, .align = TextAlign::MiddleLeft};
constexpr kit::TextStyle kLevelNumberText{
    .fontSize = 60, .color = kit::kBackground, .shadow = std::nullopt};
constexpr kit::ButtonStyle kPlayButton{.fontSize = 96};
constexpr kit::ButtonStyle kShopButton{.fill = kit::kSecondary, .fontSize = 96};
constexpr kit::ButtonStyle kWatchBestButton{.fill = kit::kCard, .fontSize = 48};
// Cast in the rod canvas's unturned axes, so the light stays put while the rod turns.
constexpr kit::ShadowLook kRodShadow{.offset = {3, -7}, .color = Color(0, 0, 0, 0.3f)};

/// Swings the menu's rod to and fro under its pinned ball, as a quiet sign of life: never up
/// over the level number printed above the pin.
class MenuRodSwing : public Component {
  public:
    float amplitude = kSwingAmplitude;  ///< degrees either side of hanging straight down
    float period = kSwingPeriod;        ///< seconds of a swing there and back

    void OnFrame() override {
        seconds_ += world().Time().delta;
        object().SetLocalEuler(
            {0, 0, kHangingDown + amplitude * std::sin(2 * kPi * seconds_ / period)});
    }

  private:
    float seconds_ = 0;
};

/// The ghost switch of the top bar: its eye lit while the best run's ghost is shown.
class GhostSwitch : public Component {
  public:
    Ref<UiImage> icon;

    void OnStart() override { ShowState(); }
    void Turn() {
        TwirlixGame::SetGhostShown(!TwirlixGame::GhostShown());
        ShowState();
    }

  private:
    void ShowState() {
        if (UiImage* i = icon.get())
            i->color = kit::kText.WithAlpha(TwirlixGame::GhostShown() ? 1 : 0.3f);
    }
};

NewLevelPlatform& BuildTile(World& world) {
    Object& tileObject = world.CreateObject("LevelTile");
    tileObject.SetLocalPosition({0, kTileY, kTileZ});
    auto* tile = tileObject.Add<NewLevelPlatform>();
    tile->platformType = PlatformType::newLevel;

    // A wide blurred shade for softness, and a flat drop under the tile's edge for depth.
    kit::AddSprite(tileObject, "shadow", {0.03f, -0.07f, 0.5f},
                   {.picture = Art(Pic::TileShadow),
                    .size = {kTileSize * 1.25f, kTileSize * 1.25f},
                    .color = Color(0, 0, 0, 0.35f)});
    SpriteRenderer& body = kit::AddSprite(
        tileObject, "sprite", {0, 0, 0},
        {.picture = Art(Pic::TileSquare), .size = {kTileSize, kTileSize}, .color = kit::kTile});
    auto* drop = body.object().Add<SpriteShadow>();
    drop->offsets = {0, -0.06f, 0.2f};
    drop->shadowColor = Color(0, 0, 0, 0.22f);
    tile->block = Ref<Object>(&body.object());

    // The number lies on the tile, in the tile's own plane.
    Object& labelObject = world.CreateObject("LevelCanvas", &tileObject);
    labelObject.SetLocalPosition({0, 0, -0.01f});
    kit::AddWorldCanvas(labelObject, {kTileSize * 100, kTileSize * 100});
    Text& label = kit::AddLabel(
        labelObject,
        {.name = "LevelNumber", .text = "1", .position = {0, 24}, .size = {kTileSize * 84, 62}},
        kLevelNumberText);
    tile->text = Ref<Text>(&label);
    return *tile;
}

// The rod is drawn in a world canvas of its own, nearer than the tile's label canvas, so it lies
// over the printed number as it swings. A piece's position and size are given in world units.
UiImage& AddRodPiece(Object& parent, kit::ImageSpec piece) {
    piece.position = piece.position * 100;
    piece.size = piece.size * 100;
    piece.keepAspect = false;
    return kit::AddImage(parent, piece);
}

struct BallColors {
    Color outline, main, shade, highlight;
};

void BuildBall(Object& arm, const char* name, float y, const BallColors& colors) {
    Object& ball = kit::AddRect(arm, {.name = name,
                                      .position = {0, y * 100},
                                      .size = {kBallSize * 100, kBallSize * 100}})
                       .object();
    const float s = kBallSize;
    UiImage& outline = AddRodPiece(
        ball,
        {.name = "outline", .picture = Art(Pic::Circle), .color = colors.outline, .size = {s, s}});
    kit::AddShadow(outline.object(), kRodShadow);
    AddRodPiece(ball, {.name = "shadow",
                       .picture = Art(Pic::Circle),
                       .color = colors.shade,
                       .size = {s * 0.8f, s * 0.8f}});
    AddRodPiece(ball, {.name = "main",
                       .picture = Art(Pic::Circle),
                       .color = colors.main,
                       .position = {-s * 0.035f, s * 0.035f},
                       .size = {s * 0.68f, s * 0.68f}});
    AddRodPiece(ball, {.name = "highlight",
                       .picture = Art(Pic::Highlight),
                       .color = colors.highlight,
                       .position = {-s * 0.12f, s * 0.14f},
                       .size = {s * 0.3f, s * 0.22f}});
}

void BuildRod(World& world, Vec3 pivot) {
    std::shared_ptr<RodPaintSet> paints = TwirlixGame::GetCurrentSet();
    if (!paints) paints = std::make_shared<RodPaintSet>();
    const RodPaintSet& set = *paints;

    Object& rod = world.CreateObject("Rod");
    rod.SetLocalPosition({pivot.x, pivot.y, kRodZ});
    kit::AddWorldCanvas(rod);

    Object& arm = kit::AddRect(rod, {.name = "Arm", .size = {10, 10}}).object();
    arm.SetLocalEuler({0, 0, kHangingDown});
    arm.Add<MenuRodSwing>();

    Object& bar =
        kit::AddRect(arm, {.name = "bar", .position = {0, kRodReach * 50}, .size = {10, 10}})
            .object();
    const float w = kBarWidth;
    UiImage& outline = AddRodPiece(bar, {.name = "outline",
                                         .picture = Art(Pic::Bar),
                                         .color = set.Rod_Outline(),
                                         .size = {w, kRodReach + w}});
    kit::AddShadow(outline.object(), kRodShadow);
    AddRodPiece(bar, {.name = "shadow",
                      .picture = Art(Pic::Bar),
                      .color = set.Rod_Shadow(),
                      .size = {w * 0.72f, kRodReach + w * 0.72f}});
    AddRodPiece(bar, {.name = "main",
                      .picture = Art(Pic::Bar),
                      .color = set.Rod_Main(),
                      .position = {-w * 0.08f, 0},
                      .size = {w * 0.5f, kRodReach + w * 0.5f}});

    // Ball 1's slots go to the pinned ball, ball 0's to the swinging one, as on the real rod.
    BuildBall(
        arm, "ball1", 0,
        {set.Ball_1_Outline(), set.Ball_1_Main(), set.Ball_1_Shadow(), set.Ball_1_Highlight()});
    BuildBall(
        arm, "ball0", kRodReach,
        {set.Ball_0_Outline(), set.Ball_0_Main(), set.Ball_0_Shadow(), set.Ball_0_Highlight()});
}

/// A marker on a corner of the shop button: a pill (or a disc, when about round) with a word.
// The wordmark, where the start-up scene leaves it.
void AddLogo(Object& root) {
    const kit::AnchorBox& portrait = kit::kMenuLogoPortrait;
    const kit::AnchorBox& landscape = kit::kMenuLogoLandscape;
    UiImage& logo = kit::AddImage(
        root, kit::Span{.name = "Logo", .min = portrait.min, .max = portrait.max}, Art(Pic::Logo));
    logo.preserveAspect = true;
    kit::InLandscape(*logo.Get<RectTransform>(),
                     kit::Span{.min = landscape.min, .max = landscape.max});
}

// One sound switch of the top bar; `slot` counts buttons from the top-left corner.
// A round switch in the top bar's row, `slot` places from the left; its icon clicks.
struct TopSwitch {
    kit::ButtonParts button;
    SoundSource* click = nullptr;
};

TopSwitch AddTopSwitch(Object& root, const char* name, Pic icon, int slot) {
    constexpr float kSpacing = 150;  // the button and a gap
    const Vec2 position = kit::kTopLeftButton.position + Vec2{kSpacing * slot, 0};
    TopSwitch made{.button = kit::AddButton(root,
                                            {.name = name,
                                             .icon = Art(icon),
                                             .anchor = kit::kTopLeftButton.anchor,
                                             .position = position,
                                             .size = kit::kTopLeftButton.size},
                                            kit::kCardButton)};
    made.click = made.button.icon->object().Add<SoundSource>();
    made.click->clip = content::Sounds().click;
    return made;
}

void AddSoundSwitch(Object& root, const char* name, SoundKind kind, Pic on, Pic off, int slot) {
    const TopSwitch made = AddTopSwitch(root, name, on, slot);
    auto* switcher = made.button.icon->object().Add<SoundButton>();
    switcher->kind = kind;
    switcher->spriteEnabled = Sprite{Art(on), content::EntryOf(on).name};
    switcher->spriteDisabled = Sprite{Art(off), content::EntryOf(off).name};
    made.button.button->onClick.AddListener([switcher] { switcher->Turn(); }, switcher);
}

// The ghost switch, after the sound switches.
void AddGhostSwitch(Object& root, int slot) {
    const TopSwitch made = AddTopSwitch(root, "GhostButton", Pic::IconEye, slot);
    auto* switcher = made.button.icon->object().Add<GhostSwitch>();
    switcher->icon = Ref<UiImage>(made.button.icon);
    SoundSource* click = made.click;
    made.button.button->onClick.AddListener(
        [switcher, click] {
            click->Play();
            switcher->Turn();
        },
        switcher);
}

// The top bar: the effects, music and ghost switches at the left, the crystal balance at the
// right.
Text& AddTopBar(Object& root) {
    AddSoundSwitch(root, "SoundButton", SoundKind::Effect, Pic::IconSoundOn, Pic::IconSoundOff, 0);
    AddSoundSwitch(root, "MusicButton", SoundKind::Music, Pic::IconMusicOn, Pic::IconMusicOff, 1);
    AddGhostSwitch(root, 2);
    // The same picture as the crystals on the route.
    return kit::AddWallet(root, {.name = "CrystalIcon",
                                 .picture = Art(Pic::RouteGem),
                                 .anchor = kit::kLeft,
                                 .position = {62, 4},
                                 .size = {80, 80}});
}

/// What the menu component shows and listens to.
struct MenuParts {
    Text* crystals = nullptr;
    Text* highscore = nullptr;
    Text* travelled = nullptr;
    Text* levelMarker = nullptr;
    Text* rollMarker = nullptr;
    kit::ButtonParts play, shop, watchBest;
};

// The player's standing; on a landscape screen under the wordmark in the left column.
void AddStanding(Object& root, MenuParts& parts) {
    kit::AddLabel(
        root,
        {.name = "BestLabel",
         .text = "BEST",
         .anchor = kTop,
         .position = {0, -240},
         .size = {500, 56},
         .landscape = Place{.anchor = kLeftColumn, .position = {0, -90}, .size = {500, 56}}},
        kit::kCaptionText);
    parts.highscore = &kit::AddLabel(
        root,
        {.name = "HighscoreText",
         .text = "0",
         .anchor = kTop,
         .position = {0, -345},
         .size = {900, 160},
         .landscape = Place{.anchor = kLeftColumn, .position = {0, -195}, .size = {700, 160}}},
        kHighscoreText);
    kit::AddLabel(
        root,
        {.name = "TravelledLabel",
         .text = "TRAVELLED",
         .anchor = kTop,
         .position = {-190, -455},
         .size = {360, 50},
         .landscape = Place{.anchor = kLeftColumn, .position = {-190, -315}, .size = {360, 50}}},
        kTravelledCaption);
    parts.travelled = &kit::AddLabel(
        root,
        {.name = "TravelledText",
         .text = "0 m",
         .anchor = kTop,
         .position = {170, -455},
         .size = {320, 60},
         .landscape = Place{.anchor = kLeftColumn, .position = {170, -315}, .size = {320, 60}}},
        kTravelledText);
}

// Play, big and warm; the shop below it, with its markers on its corners. On a landscape screen
// both stand in the right column.
void AddButtons(Object& root, MenuParts& parts) {
    parts.play = kit::AddButton(root,
                                {.name = "PlayButton",
                                 .icon = Art(Pic::IconPlay),
                                 .caption = "PLAY",
                                 .anchor = kBottom,
                                 .position = {0, 400},
                                 .size = {760, 238},
                                 .landscape = Place{.anchor = kRightColumn,
                                                    .position = {0, 60},
                                                    .size = {760, 238},
                                                    .scale = kButtonScaleLandscape}},
                                kPlayButton);
    parts.shop = kit::AddButton(root,
                                {.name = "ShopButton",
                                 .icon = Art(Pic::IconShop),
                                 .caption = "SHOP",
                                 .anchor = kBottom,
                                 .position = {0, 170},
                                 .size = {560, 175},
                                 .landscape = Place{.anchor = kRightColumn,
                                                    .position = {0, -150},
                                                    .size = {560, 175},
                                                    .scale = kButtonScaleLandscape}},
                                kShopButton);
    Object& shop = parts.shop.button->object();
    parts.levelMarker = &kit::AddBadge(shop, "LevelShopIndicator", {250, 62});
    parts.rollMarker = &kit::AddBadge(shop, "RollShopIndicator", {-250, 62});
    for (Text* label : {parts.play.label, parts.shop.label})
        label->object().Add<GroupBestFit>()->groupID = 0;
    // Under the wallet on a portrait screen, under the shop on a landscape one; the menu shows
    // it only while a best run can be played.
    parts.watchBest = kit::AddButton(root,
                                     {.name = "WatchBestButton",
                                      .caption = "WATCH BEST",
                                      .anchor = kTopRight,
                                      .position = {-160, -240},
                                      .size = {280, 90},
                                      .landscape = Place{.anchor = kRightColumn,
                                                         .position = {0, -330},
                                                         .size = {460, 130},
                                                         .scale = kButtonScaleLandscape}},
                                     kWatchBestButton);
    parts.watchBest.button->object().SetActive(false);
}

}  // namespace

void BuildMenuScene(World& world) {
    Camera& camera = kit::AddCamera(world, {.orthographicSize = kCameraSize, .fitShape = true});
    NewLevelPlatform& tile = BuildTile(world);
    BuildRod(world, tile.object().Position() + Vec3{0, kPivotOnTile, 0});
    // On a landscape screen the tile and its rod stand in the middle, between the standing on
    // the left and the buttons on the right.
    Object& cameraObject = camera.object();
    kit::OnShape(cameraObject, [&cameraObject](bool landscape) {
        cameraObject.SetLocalPosition({0, landscape ? kLandscapeCameraY : 0.0f, -10});
    });

    Object& root = kit::AddScreenCanvas(world, "Canvas");
    AddLogo(root);
    MenuParts parts;
    parts.crystals = &AddTopBar(root);
    AddStanding(root, parts);
    AddButtons(root, parts);

    auto* menu = world.CreateObject("Menu").Add<Menu>();
    menu->platform = Ref<NewLevelPlatform>(&tile);
    menu->hsText = Ref<Text>(parts.highscore);
    menu->travelledText = Ref<Text>(parts.travelled);
    menu->levelShopIndicator = Ref<Text>(parts.levelMarker);
    menu->rollShopIndicator = Ref<Text>(parts.rollMarker);
    menu->crystalsText = Ref<Text>(parts.crystals);
    parts.play.button->onClick.AddListener([menu] { menu->Play(); }, menu);
    parts.shop.button->onClick.AddListener([menu] { menu->GoToShop(); }, menu);
    menu->watchBestButton = Ref<Object>(&parts.watchBest.button->object());
    parts.watchBest.button->onClick.AddListener([menu] { menu->WatchBest(); }, menu);
    // A rewarded video can finish after its game over was left for the menu.
    Game().onCrystalsDoubled.AddListener([menu] { menu->OnBalanceRaised(); }, menu);
}
