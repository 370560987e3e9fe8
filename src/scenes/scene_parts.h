#pragma once
// How the scene files fit together. Each scene has a builder; the game scene (2) is built in
// two halves, the world (route, camera, background, effects service) and the rod with the HUD,
// which share what they need through GameSceneRefs.
#include "platform/math.h"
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

void BuildStartupScene(engine::World& world);   // scene 0
void BuildMenuScene(engine::World& world);      // scene 1
void BuildShopScene(engine::World& world);      // scene 3, "Shop"
void BuildRollScene(engine::World& world);      // scene 4
void BuildFreeSetsScene(engine::World& world);  // scene 5
void BuildShowcaseScene(engine::World& world);  // "Showcase"
void BuildEditorScene(engine::World& world);    // "Editor", the designers' paint-set editor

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

/// The background of the game and the showcase: colour schemes for the camera and slowly
/// turning triangles, under a live main camera.
void BuildBackground(engine::World& world);
/// The scheme colour a camera starts with under that background.
engine::Color BackgroundStart();

/// Camera, background, route generator with its templates and the first tile, fade service.
void BuildGameWorld(engine::World& world, GameSceneRefs& refs);
/// The rod on the first tile, the multiplier indicator, the HUD and the tap area.
void BuildRodAndHud(engine::World& world, GameSceneRefs& refs);
