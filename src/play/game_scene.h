#pragma once
// The game scene, built in two halves: the world (route, camera, background, effects service)
// and the rod with the HUD, which share what they need through GameSceneRefs; then the game
// component and the wiring of its events.
#include "platform/ref.h"
#include "platform/world.h"

class NewLevelPlatform;
class RouteGenerator;
class CameraFollow;
class Rod;
class HUD;
class TwirlixGame;
namespace engine {
class Camera;
class Object;
}  // namespace engine

struct GameSceneRefs {
    engine::Ref<engine::Camera> camera;  ///< main camera (with CameraFollow)
    engine::Ref<CameraFollow> cameraFollow;
    engine::Ref<NewLevelPlatform> firstPlatform;  ///< the level-start tile the run begins on
    engine::Ref<RouteGenerator> generator;
    engine::Ref<engine::Object> tapArea;  ///< full-screen tap area (ScreenButton)
    engine::Ref<Rod> rod;
    engine::Ref<HUD> hud;
    engine::Ref<TwirlixGame> game;
};

/// Scene 2: a run.
void BuildGameScene(engine::World& world);

/// Camera, background, route generator with its templates and the first tile, fade service.
void BuildGameWorld(engine::World& world, GameSceneRefs& refs);
/// The rod on the first tile, the multiplier indicator, the HUD and the tap area.
void BuildRodAndHud(engine::World& world, GameSceneRefs& refs);
