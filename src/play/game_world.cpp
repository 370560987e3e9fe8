// The world half of the game scene: camera, background, fade service, the first level-start
// tile and the route generator with its templates.
#include <memory>
#include <utility>

#include "content/art.h"
#include "content/sounds.h"
#include "effects/background_scene.h"
#include "effects/background_script.h"
#include "effects/fade_destroyer.h"
#include "effects/level_burst.h"
#include "kit/screen_kit.h"
#include "platform/camera.h"
#include "platform/curve.h"
#include "platform/random.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "play/camera_follow.h"
#include "play/game_scene.h"
#include "route/crystal.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "route/route_templates.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

// The camera looks ahead of the tile the rod is pinned to. On a portrait screen the counters and
// the multiplier take the top fifth of the view and nothing but the passed route lies below the
// rod, so the rod sits low: its swing and the next four tiles stay below the counters, and the
// route reaches under their plates only further on. A landscape view is shorter and keeps its
// counters at the sides, so the rod stays nearer the middle.
constexpr Vec2 kCameraOffset{0, 1.7f};
constexpr Vec2 kLandscapeCameraOffset{0, 0.55f};

}  // namespace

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
        world, {.background = BackgroundStart(), .fitShape = true, .position = kCameraOffset});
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
