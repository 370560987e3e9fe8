// Scene 1, the main menu. The world holds a level-start tile showing the level the next run
// begins at, with the player's rod resting on it and turning slowly; over it a portrait canvas
// shows the wordmark, the player's standing, the Play and Shop buttons and the sound switch.
#include <memory>

#include "content/art.h"

#include "content/sounds.h"
#include "core/twirlix_game.h"
#include "effects/small_effects.h"
#include "paints/rod_paint_set.h"
#include "platform/camera.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "route/route_platform.h"
#include "scenes/menu_look.h"
#include "scenes/scene_parts.h"
#include "screens/group_best_fit.h"
#include "screens/menu.h"
#include "screens/sound_button.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

// The world is seen closer than in a run, so the tile and the rod read as the menu's emblem.
constexpr float kCameraSize = 3.5f;
// Where the tile sits: 870 of the layout's 1920 units up from the bottom, between the wordmark
// and the Play button.
constexpr float kTileY = (870.0f / 1920.0f - 0.5f) * 2 * kCameraSize;
// Larger than a route tile: it carries the level number as well as the pinned ball.
constexpr float kTileSize = 1.3f;
// The rod is pinned below the number, so the number stays in view most of the swing.
constexpr float kPivotOnTile = -0.3f;
// Ball centres this far apart: shorter than in a run, so the swing stays clear of the wordmark
// and the buttons.
constexpr float kRodReach = 0.75f;
constexpr float kBallSize = 0.36f;
constexpr float kBarWidth = 0.15f;
// Landscape: the camera centres the tile with the rod hanging below it.
constexpr float kLandscapeCameraY = kTileY + 0.05f;
// Landscape columns: the standing at the left, the buttons at the right (fractions of width).
constexpr float kLeftColumn = 0.19f, kRightColumn = 0.79f;
// Depths: the tile farthest, its label canvas just above it, the rod's canvas nearest.
constexpr float kTileZ = 2.0f;
constexpr float kRodZ = 0.0f;

/// Turns the menu's rod about its pinned ball, as a quiet sign of life.
class MenuRodTurn : public Component {
  public:
    float degreesPerSecond = -38;

    void OnFrame() override {
        object().RotateLocal({0, 0, 1}, degreesPerSecond * world().Time().delta);
    }
};

SpriteRenderer& AddSprite(World& world, Object& parent, const char* name,
                          const std::shared_ptr<const Image>& picture, Vec2 size, Color color,
                          Vec3 position, int sortOrder = 0) {
    Object& o = world.CreateObject(name, &parent);
    o.SetLocalPosition(position);
    auto* renderer = o.Add<SpriteRenderer>();
    renderer->sprite = Sprite{picture, name};
    renderer->size = size;
    renderer->color = color;
    renderer->sortOrder = sortOrder;
    return *renderer;
}

void AddDropShadow(SpriteRenderer& caster, Vec3 offsets, float alpha) {
    auto* shadow = caster.object().Add<SpriteShadow>();
    shadow->offsets = offsets;
    shadow->shadowColor = Color(0, 0, 0, alpha);
}

NewLevelPlatform& BuildTile(World& world) {
    Object& tileObject = world.CreateObject("LevelTile");
    tileObject.SetLocalPosition({0, kTileY, kTileZ});
    auto* tile = tileObject.Add<NewLevelPlatform>();
    tile->platformType = PlatformType::newLevel;

    // A wide blurred shade for softness, and a flat drop under the tile's edge for depth.
    AddSprite(world, tileObject, "shadow", Art(Pic::TileShadow),
              {kTileSize * 1.25f, kTileSize * 1.25f}, Color(0, 0, 0, 0.35f), {0.03f, -0.07f, 0.5f});
    SpriteRenderer& body = AddSprite(world, tileObject, "sprite", Art(Pic::TileSquare),
                                     {kTileSize, kTileSize}, look::kTile, {0, 0, 0});
    AddDropShadow(body, {0, -0.06f, 0.2f}, 0.22f);
    tile->block = Ref<Object>(&body.object());

    // The number lies on the tile, in the tile's own plane: 100 canvas units per world unit.
    Object& labelObject = world.CreateObject("LevelCanvas", &tileObject);
    labelObject.SetLocalPosition({0, 0, -0.01f});
    labelObject.SetLocalScale({0.01f, 0.01f, 0.01f});
    auto* canvas = labelObject.Add<Canvas>();
    canvas->mode = Canvas::Mode::World;
    if (auto* rt = labelObject.Get<RectTransform>())
        rt->sizeDelta = {kTileSize * 100, kTileSize * 100};
    look::LabelStyle style;
    style.fontSize = 60;
    style.color = look::kBackground;
    style.shadow = false;
    Text& label = look::AddLabel(world, labelObject, "LevelNumber", "1", {0.5f, 0.5f}, {0, 24},
                                 {kTileSize * 84, 62}, style);
    tile->text = Ref<Text>(&label);
    return *tile;
}

// The rod is drawn in a world canvas of its own, nearer than the tile's label canvas, so it lies
// over the printed number as it swings. 100 canvas units per world unit.
UiImage& AddRodPiece(World& world, Object& parent, const char* name,
                     const std::shared_ptr<const Image>& picture, Vec2 position, Vec2 size,
                     Color color) {
    RectTransform& rt =
        look::AddRect(world, parent, name, {0.5f, 0.5f}, position * 100, size * 100);
    auto* image = rt.object().Add<UiImage>();
    image->sprite = Sprite{picture, name};
    image->color = color;
    image->raycastTarget = false;
    return *image;
}

// Cast in the canvas's unturned axes, so the light stays put while the rod turns.
void AddRodShadow(UiImage& piece) {
    look::AddShadow(piece.object(), {3, -7}, Color(0, 0, 0, 0.3f));
}

void BuildBall(World& world, Object& arm, const char* name, float y, Color outline, Color main,
               Color shade, Color highlight) {
    RectTransform& rt = look::AddRect(world, arm, name, {0.5f, 0.5f}, {0, y * 100},
                                      {kBallSize * 100, kBallSize * 100});
    Object& ball = rt.object();
    const float s = kBallSize;
    AddRodShadow(AddRodPiece(world, ball, "outline", Art(Pic::Circle), {0, 0}, {s, s}, outline));
    AddRodPiece(world, ball, "shadow", Art(Pic::Circle), {0, 0}, {s * 0.8f, s * 0.8f}, shade);
    AddRodPiece(world, ball, "main", Art(Pic::Circle), {-s * 0.035f, s * 0.035f},
                {s * 0.68f, s * 0.68f}, main);
    AddRodPiece(world, ball, "highlight", Art(Pic::Highlight), {-s * 0.12f, s * 0.14f},
                {s * 0.3f, s * 0.22f}, highlight);
}

void BuildRod(World& world, Vec3 pivot) {
    std::shared_ptr<RodPaintSet> paints = TwirlixGame::GetCurrentSet();
    if (!paints) paints = std::make_shared<RodPaintSet>();
    const RodPaintSet& set = *paints;

    Object& rod = world.CreateObject("Rod");
    rod.SetLocalPosition({pivot.x, pivot.y, kRodZ});
    rod.SetLocalScale({0.01f, 0.01f, 0.01f});
    rod.Add<Canvas>()->mode = Canvas::Mode::World;

    RectTransform& armRect = look::AddRect(world, rod, "Arm", {0.5f, 0.5f}, {}, {10, 10});
    Object& arm = armRect.object();
    arm.SetLocalEuler({0, 0, 35});
    arm.Add<MenuRodTurn>();

    RectTransform& barRect =
        look::AddRect(world, arm, "bar", {0.5f, 0.5f}, {0, kRodReach * 50}, {10, 10});
    Object& bar = barRect.object();
    const float w = kBarWidth;
    AddRodShadow(AddRodPiece(world, bar, "outline", Art(Pic::Bar), {0, 0}, {w, kRodReach + w},
                             set.Rod_Outline()));
    AddRodPiece(world, bar, "shadow", Art(Pic::Bar), {0, 0}, {w * 0.72f, kRodReach + w * 0.72f},
                set.Rod_Shadow());
    AddRodPiece(world, bar, "main", Art(Pic::Bar), {-w * 0.08f, 0},
                {w * 0.5f, kRodReach + w * 0.5f}, set.Rod_Main());

    // Ball 1's slots go to the pinned ball, ball 0's to the swinging one, as on the real rod.
    BuildBall(world, arm, "ball1", 0, set.Ball_1_Outline(), set.Ball_1_Main(), set.Ball_1_Shadow(),
              set.Ball_1_Highlight());
    BuildBall(world, arm, "ball0", kRodReach, set.Ball_0_Outline(), set.Ball_0_Main(),
              set.Ball_0_Shadow(), set.Ball_0_Highlight());
}

Text& AddBadge(World& world, Object& parent, const char* name, const char* text, Vec2 position,
               Vec2 size, Color fill) {
    RectTransform& rt = look::AddRect(world, parent, name, {0.5f, 0.5f}, position, size);
    Object& o = rt.object();
    auto* back = o.Add<UiImage>();
    back->sprite = Sprite{size.x > size.y * 1.2f ? Art(Pic::Button) : Art(Pic::Circle), name};
    back->color = fill;
    back->raycastTarget = false;
    auto* label = o.Add<Text>();
    label->text = text;
    label->color = look::kText;
    label->raycastTarget = false;
    label->settings.wrap = false;
    label->settings.bestFit = true;
    label->settings.bestFitMax = static_cast<int>(size.y * 0.55f);
    label->settings.bestFitMin = 12;
    look::AddShadow(o, {0, -6}, Color(0, 0, 0, 0.25f));
    o.SetActive(false);  // shown by the menu when it applies
    return *label;
}

}  // namespace

void BuildMenuScene(World& world) {
    Object& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.SetLocalPosition({0, 0, -10});
    auto* camera = cameraObject.Add<Camera>();
    camera->background = look::kBackground;
    camera->orthographicSize = kCameraSize;
    camera->fitShape = true;

    NewLevelPlatform& tile = BuildTile(world);
    BuildRod(world, tile.object().Position() + Vec3{0, kPivotOnTile, 0});
    // On a landscape screen the tile and its rod stand in the middle, between the standing on
    // the left and the buttons on the right.
    look::OnShape(cameraObject, [&cameraObject](bool landscape) {
        cameraObject.SetLocalPosition({0, landscape ? kLandscapeCameraY : 0.0f, -10});
    });

    Canvas& canvas = look::AddScreenCanvas(world, "Canvas");
    Object& root = canvas.object();
    const Vec2 top{0.5f, 1}, bottom{0.5f, 0}, middle{0.5f, 0.5f};

    // Wordmark, where the start-up scene leaves it.
    {
        RectTransform& rt = look::AddRect(world, root, "Logo", middle, {}, {});
        const Ref<RectTransform> ref(&rt);
        look::OnShape(rt.object(), [ref](bool landscape) {
            if (RectTransform* r = ref.get()) {
                const look::AnchorBox& box =
                    landscape ? look::kMenuLogoLandscape : look::kMenuLogoPortrait;
                r->anchorMin = box.min;
                r->anchorMax = box.max;
            }
        });
        auto* logo = rt.object().Add<UiImage>();
        logo->sprite = Sprite{Art(Pic::Logo), "Logo"};
        logo->preserveAspect = true;
        logo->raycastTarget = false;
    }

    // Top bar: the sound switch at the left, the crystal balance at the right.
    look::ButtonParts sound = look::AddRoundButton(world, root, "SoundButton", {0, 1}, {120, -120},
                                                   130, Art(Pic::IconSoundOn));
    {
        Object& iconObject = sound.icon->object();
        auto* click = iconObject.Add<SoundSource>();
        click->clip = content::Sounds().click;
        auto* switcher = iconObject.Add<SoundButton>();
        switcher->spriteEnabled = Sprite{Art(Pic::IconSoundOn), "IconSoundOn"};
        switcher->spriteDisabled = Sprite{Art(Pic::IconSoundOff), "IconSoundOff"};
        sound.button->onClick.AddListener([switcher] { switcher->Turn(); }, switcher);
    }
    RectTransform& wallet = look::AddRect(world, root, "Wallet", {1, 1}, {-210, -120}, {330, 116});
    {
        auto* pill = wallet.object().Add<UiImage>();
        pill->sprite = Sprite{Art(Pic::Button), "Button"};
        pill->color = look::kCard;
        pill->raycastTarget = false;
        // The same picture as the crystals on the route.
        look::AddPicture(world, wallet.object(), "CrystalIcon", Art(Pic::RouteGem), {0, 0.5f},
                         {62, 4}, {80, 80});
    }
    look::LabelStyle walletStyle;
    walletStyle.fontSize = 60;
    walletStyle.align = TextAlign::MiddleLeft;
    Text& crystals = look::AddLabel(world, wallet.object(), "CrystalsText", "0", {0.5f, 0.5f},
                                    {45, 6}, {200, 80}, walletStyle);

    // The player's standing.
    look::LabelStyle caption;
    caption.fontSize = 40;
    caption.color = look::kTextDim;
    Text& best =
        look::AddLabel(world, root, "BestLabel", "BEST", top, {0, -240}, {500, 56}, caption);
    look::LabelStyle big;
    big.fontSize = 150;
    Text& highscore =
        look::AddLabel(world, root, "HighscoreText", "0", top, {0, -345}, {900, 160}, big);
    look::LabelStyle captionLeft = caption;
    captionLeft.align = TextAlign::MiddleRight;
    Text& travelledLabel = look::AddLabel(world, root, "TravelledLabel", "TRAVELLED", top,
                                          {-190, -455}, {360, 50}, captionLeft);
    look::LabelStyle distance;
    distance.fontSize = 52;
    distance.align = TextAlign::MiddleLeft;
    Text& travelled =
        look::AddLabel(world, root, "TravelledText", "0 m", top, {170, -455}, {320, 60}, distance);
    // Landscape: the standing under the wordmark in the left column.
    const Vec2 left{kLeftColumn, 0.5f};
    look::PlaceInLandscape(*best.Get<RectTransform>(), {left, {0, -90}, {500, 56}});
    look::PlaceInLandscape(*highscore.Get<RectTransform>(), {left, {0, -195}, {700, 160}});
    look::PlaceInLandscape(*travelledLabel.Get<RectTransform>(),
                           {left, {-190, -315}, {360, 50}});
    look::PlaceInLandscape(*travelled.Get<RectTransform>(), {left, {170, -315}, {320, 60}});

    // Play, big and warm; the shop below it, with its markers on its corners.
    look::ButtonStyle playStyle;
    playStyle.fontSize = 96;
    look::ButtonParts play = look::AddButton(world, root, "PlayButton", bottom, {0, 400},
                                             {760, 238}, Art(Pic::IconPlay), "PLAY", playStyle);
    look::ButtonStyle shopStyle;
    shopStyle.fill = look::kSecondary;
    shopStyle.fontSize = 96;
    look::ButtonParts shop = look::AddButton(world, root, "ShopButton", bottom, {0, 170},
                                             {560, 175}, Art(Pic::IconShop), "SHOP", shopStyle);
    Text& levelMarker = AddBadge(world, shop.button->object(), "LevelShopIndicator", "NEW",
                                 {230, 70}, {130, 64}, look::kGold);
    Text& rollMarker = AddBadge(world, shop.button->object(), "RollShopIndicator", "!", {-250, 70},
                                {70, 70}, look::kBadge);
    for (Text* label : {play.label, shop.label}) label->object().Add<GroupBestFit>()->groupID = 0;
    // Landscape: the two buttons in the right column.
    const Vec2 right{kRightColumn, 0.5f};
    look::PlaceInLandscape(*play.button->Get<RectTransform>(),
                           {right, {0, 60}, {760, 238}, 0.8f});
    look::PlaceInLandscape(*shop.button->Get<RectTransform>(),
                           {right, {0, -150}, {560, 175}, 0.8f});

    Object& menuObject = world.CreateObject("Menu");
    auto* menu = menuObject.Add<Menu>();
    menu->platform = Ref<NewLevelPlatform>(&tile);
    menu->hsText = Ref<Text>(&highscore);
    menu->travelledText = Ref<Text>(&travelled);
    menu->levelShopIndicator = Ref<Text>(&levelMarker);
    menu->rollShopIndicator = Ref<Text>(&rollMarker);
    menu->crystalsText = Ref<Text>(&crystals);
    play.button->onClick.AddListener([menu] { menu->Play(); }, menu);
    shop.button->onClick.AddListener([menu] { menu->GoToShop(); }, menu);
}
