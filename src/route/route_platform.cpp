/*
 * Runs a route tile through its life: reset, appearance, landing and fade-out. Reset starts
 * Initialize, which takes the next number from the run's tilesLaid and fades the tile in; Use sets
 * the run's lastCountedTile to that number when a landing counts; OnFrame compares the two and
 * hands a tile left behind to FadeDestroyer. isInitialized ties these together, since only a tile
 * with a current number may be faded out. The level-start tile replaces Use with the start of its
 * level.
 */
#include "route/route_platform.h"

#include "effects/fade_destroyer.h"
#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "route/route_generator.h"

using namespace engine;

namespace {

constexpr float kAppearSeconds = 0.5f;

void TurnPart(const Ref<Object>& part, Quat rotation) {
    if (Object* o = part.get()) o->SetLocalRotation(rotation);
}

}  // namespace

const RouteLayers& RouteLayers::Get() {
    static const RouteLayers layers{.platforms = LayerIndex("Platforms"),
                                    .perfectWay = LayerIndex("Perfect Way")};
    return layers;
}

void RoutePlatform::RestoreTemplateLook() {
    // Noting must come before a fade-out first touches the alphas, which is why Reset calls this
    // for a new tile too.
    if (!lookNoted_) {
        lookNoted_ = true;
        for (SpriteRenderer* sr : object().GetAllInChildren<SpriteRenderer>(true))
            spriteAlphas_.push_back({Ref<SpriteRenderer>(sr), sr->color.a});
        for (Graphic* g : object().GetAllInChildren<Graphic>(true))
            graphicAlphas_.push_back({Ref<Graphic>(g), g->Alpha()});
        return;
    }
    for (const SpriteAlpha& s : spriteAlphas_)
        if (SpriteRenderer* sr = s.sprite.get()) sr->color = sr->color.WithAlpha(s.alpha);
    for (const GraphicAlpha& g : graphicAlphas_)
        if (Graphic* graphic = g.graphic.get()) graphic->SetAlpha(g.alpha);
}

RoutePlatform* RoutePlatform::Reset() {
    // Cleared first, because a reused tile still has its old index and OnFrame could fade it out
    // again before Initialize takes a new one.
    isInitialized = false;
    RestoreTemplateLook();
    const Quat initial = Quat::Euler(initialRotation);
    TurnPart(block, initial);
    TurnPart(shadow, initial);
    TurnPart(perfectway, initial);
    // The fade-out left them disabled; hidden children count too, so none stays off.
    for (Collider2D* c : object().GetAllInChildren<Collider2D>(true)) c->SetEnabled(true);
    object().SetActive(true);
    StartRoutine(Initialize());
    return this;
}

void RoutePlatform::Rotate(float angle) {
    // Only the z of initialRotation is kept: a turned tile lies flat whatever it started as.
    const Quat turned = Quat::Euler(0, 0, initialRotation.z + angle);
    TurnPart(block, turned);
    TurnPart(shadow, turned);
    TurnPart(perfectway, turned);
}

bool RoutePlatform::Use() {
    Run& run = world().Context<GameContext>().run;
    // Landing several tiles ahead counts every tile skipped on the way.
    if (TwirlixGame::LandOnTile(run.lastCountedTile, index) == 0) return false;
    run.lastCountedTile = index;
    return true;
}

void RoutePlatform::OnFrame() {
    if (!isInitialized || index >= world().Context<GameContext>().run.lastCountedTile - kFadeLag)
        return;
    // The appearance must stop, or it would raise the alphas the fade is lowering. With 10 as the
    // last counted tile, index 7 fades and 8 stays.
    StopAllRoutines();
    isInitialized = false;
    FadeDestroyer::DestroyObject(&object(), 0.5f, 0.8f, true, true);
}

Routine RoutePlatform::Initialize() {
    index = world().Context<GameContext>().run.tilesLaid++;
    object().SetLocalRotation(Quat::Identity());
    isInitialized = true;
    Object* bodyObject = object().FindChild("sprite");
    Object* shadeObject = object().FindChild("shadow");
    SpriteRenderer* body = bodyObject ? bodyObject->Get<SpriteRenderer>() : nullptr;
    SpriteRenderer* shade = shadeObject ? shadeObject->Get<SpriteRenderer>() : nullptr;
    if (!body || !shade) co_return;
    const Ref<SpriteRenderer> bodyRef(body), shadeRef(shade);
    float t = 0;
    for (;;) {
        // The parts are looked up again each frame, since they may be gone after a wait.
        body = bodyRef.get();
        shade = shadeRef.get();
        if (!body || !shade) co_return;
        const float c = Clamp01(t / kAppearSeconds);
        if (body->color.a < c) body->color = body->color.WithAlpha(c);
        // Tested against twice the value it sets, so a shade left darker is pulled back down.
        if (shade->color.a < 2 * kTileShadowAlpha * c)
            shade->color = shade->color.WithAlpha(kTileShadowAlpha * c);
        object().SetLocalScale(Lerp(Vec3(0.8f, 0.8f, 0.8f), Vec3(1, 1, 1), t / kAppearSeconds));
        co_await EndOfFrame{};
        t += world().Time().delta;
        if (t > kAppearSeconds) break;
    }
    // The loop ends past the half second without drawing that frame, so the end values are set
    // here.
    if ((body = bodyRef.get())) body->color = body->color.WithAlpha(1);
    if ((shade = shadeRef.get())) shade->color = shade->color.WithAlpha(kTileShadowAlpha);
    object().SetLocalScale(Vec3(1, 1, 1));
}

void NewLevelPlatform::Init(int levelIndex) {
    // Reset leaves the old number in place, so a reused tile needs Init after it.
    level = levelIndex;
    if (Text* label = text.get()) label->text = std::to_string(levelIndex);
}

bool NewLevelPlatform::Use() {
    if (isUsed) return false;
    isUsed = true;
    TwirlixGame::StartLevel(level);
    return true;
}

RoutePlatform* NewLevelPlatform::Reset() {
    isUsed = false;
    return RoutePlatform::Reset();
}
