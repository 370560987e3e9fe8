// The world half of the game scene: camera, background, fade service, the first level-start
// tile and the route generator with its templates.
#include <memory>
#include <utility>

#include "content/art.h"
#include "content/sounds.h"
#include "effects/background_script.h"
#include "effects/fade_destroyer.h"
#include "effects/level_burst.h"
#include "platform/camera.h"
#include "platform/curve.h"
#include "platform/random.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "rod/camera_follow.h"
#include "route/crystal.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "scenes/route_templates.h"
#include "scenes/scene_parts.h"
#include "scenes/screen_kit.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

constexpr int kTriangleCount = 12;
// The camera looks a little ahead of the tile the rod is pinned to, so the rod and the next
// tiles stay in the middle of the view, clear of the counters at the top (portrait) or the sides
// (landscape, where the view is shorter).
constexpr Vec2 kCameraOffset{0, 1.2f};
constexpr Vec2 kLandscapeCameraOffset{0, 0.55f};

// Dark, saturated backgrounds, each with a lighter tint of itself for the triangles.
const std::vector<Color>& SchemeColors() {
    static const std::vector<Color> colors = {
        Color::Bytes(27, 46, 84),  Color::Bytes(52, 86, 140),   // midnight blue
        Color::Bytes(17, 76, 82),  Color::Bytes(34, 122, 124),  // deep teal
        Color::Bytes(70, 30, 92),  Color::Bytes(112, 60, 140),  // plum
        Color::Bytes(120, 36, 58), Color::Bytes(170, 68, 92),   // raspberry
        Color::Bytes(28, 82, 52),  Color::Bytes(54, 126, 84),   // forest
        Color::Bytes(150, 70, 30), Color::Bytes(204, 112, 58),  // burnt orange
        Color::Bytes(44, 48, 62),  Color::Bytes(80, 88, 110),   // slate
    };
    return colors;
}

}  // namespace

engine::Color BackgroundStart() {
    return SchemeColors()[0];
}

void BuildBackground(World& world) {
    Object& bgObject = world.CreateObject("Background");
    auto* bg = bgObject.Add<BackgroundScript>();
    bg->colors = SchemeColors();
    // Each triangle swells in, holds and shrinks away over one life.
    const Curve life = Curve::Smooth({{0, 0}, {0.25f, 0.85f}, {0.55f, 1}, {1, 0}});
    for (int i = 0; i < kTriangleCount; ++i) {
        Object& tri = world.CreateObject("triangle", &bgObject);
        // A spread of sizes gives the background depth.
        const float size = 1.6f + 0.35f * static_cast<float>(i % 5);
        kit::AddSprite(tri, {.picture = Art(Pic::Triangle),
                             .size = {size, size},
                             .color = SchemeColors()[1].WithAlpha(0.55f),
                             .sortOrder = -100});
        auto* t = tri.Add<BackgroundTriangle>();
        t->curve = life;
        // Staggered starts keep the triangles from all growing and shrinking in step.
        t->startDelay = i < 6 ? 0.0f : 0.8f * static_cast<float>(i - 5);
    }
}

namespace {

/// The level-start tile the run begins on.
NewLevelPlatform& AddFirstTile(World& world) {
    Object& pad = world.CreateObject("tile newLevel");
    BuildStartPad(pad);
    // Placed in the scene rather than laid, so it is shown at full strength from the start.
    const struct {
        const char* part;
        float alpha;
    } shown[] = {{"sprite", 1}, {"shadow", kTileShadowAlpha}};
    for (const auto& [part, alpha] : shown)
        if (Object* o = pad.FindChild(part))
            if (auto* sr = o->Get<SpriteRenderer>()) sr->color = sr->color.WithAlpha(alpha);
    return *pad.Get<NewLevelPlatform>();
}

/// The main camera, following the tile the rod is pinned to.
CameraFollow& AddFollowingCamera(World& world, Object& firstTile) {
    Camera* cam = &kit::AddCamera(
        world, {.background = SchemeColors()[0], .fitShape = true, .position = kCameraOffset});
    Object& camObject = cam->object();
    auto* follow = camObject.Add<CameraFollow>();
    follow->lerp = {0.1f, 0.1f};
    follow->offset = kCameraOffset;
    follow->SetTarget(&firstTile);
    const Ref<CameraFollow> followRef(follow);
    kit::OnShape(camObject, [followRef, first = true](bool landscape) mutable {
        CameraFollow* f = followRef.get();
        if (!f) return;
        f->offset = landscape ? kLandscapeCameraOffset : kCameraOffset;
        // The run opens already framed; later turns of the screen glide there.
        if (std::exchange(first, false))
            f->object().SetPosition({f->offset.x, f->offset.y, f->object().Position().z});
    });
    return *follow;
}

}  // namespace

void BuildGameWorld(World& world, GameSceneRefs& refs) {
    world.CreateObject("FadeDestroyer").Add<FadeDestroyer>();
    NewLevelPlatform* first = &AddFirstTile(world);
    refs.firstPlatform = Ref<NewLevelPlatform>(first);
    CameraFollow& follow = AddFollowingCamera(world, first->object());
    Object& camObject = follow.object();
    refs.camera = Ref<Camera>(camObject.Get<Camera>());
    refs.cameraFollow = Ref<CameraFollow>(&follow);

    BuildBackground(world);

    // The level-up sparks burst where the rod is, low in the view.
    Object& burstObject = world.CreateObject("LevelBurst", &camObject);
    burstObject.SetLocalPosition({-kCameraOffset.x, -kCameraOffset.y, 9});
    auto* burst = burstObject.Add<LevelBurst>();
    burst->sprite = Sprite{Art(Pic::Sparkle), "sparkle"};

    Object& genObject = world.CreateObject("RouteGenerator");
    auto* levelUp = genObject.Add<SoundSource>();
    levelUp->clip = content::Sounds().levelUp;
    auto* gen = genObject.Add<RouteGenerator>();
    gen->lastBlock = Ref<RoutePlatform>(first);
    gen->platformTemplates.push_back(MakeRouteTiles());
    gen->routeSet = 0;
    gen->crystalTemplate = MakeCrystalTemplate();
    gen->direction = 0;
    gen->ps = Ref<LevelBurst>(burst);
    TuneRoute(*gen);
    refs.generator = Ref<RouteGenerator>(gen);
}
