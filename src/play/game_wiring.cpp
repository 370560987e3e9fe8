#include "play/game_wiring.h"

#include "effects/background_script.h"
#include "game/game_context.h"
#include "game/initialization.h"
#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "platform/ref.h"
#include "play/game_scene.h"
#include "play/hud.h"
#include "play/rod.h"
#include "route/route_generator.h"
#include "route/route_platform.h"

using namespace engine;

namespace {

constexpr int kMenuScene = 1;
constexpr float kHandOverFade = 0.5f;  // seconds the menu takes to show through the cover

}  // namespace

void WireGameScene(World& world, const GameSceneRefs& refs) {
    GameContext& context = world.Context<GameContext>();
    if (TwirlixGame* game = refs.game.get()) {
        game->onRunStarted.AddListener(
            [first = refs.firstPlatform](int level) {
                if (NewLevelPlatform* tile = first.get()) tile->Init(level);
            },
            game);
        // The route ahead shows before the first tap; the level itself starts on the first
        // landing on its start tile, as every level does.
        if (RouteGenerator* generator = refs.generator.get())
            game->onRunStarted.AddListener([generator](int level) { generator->LayAhead(level); },
                                           generator);
        game->onPlayTap.AddListener(
            [rod = refs.rod] {
                if (Rod* r = rod.get()) r->OnTap();
            },
            game);
    }

    // Each listener lives as long as the part it drives, so a reloaded scene leaves none behind.
    if (HUD* hud = refs.hud.get()) {
        context.onNewLevel.AddListener([hud](int level) { hud->NewLevel(level); }, hud);
        context.onRunEnded.AddListener([hud](bool newHighscore) { hud->GameOver(newHighscore); },
                                       hud);
        context.onCrystalsDoubled.AddListener([hud] { hud->OnRewardDouble(); }, hud);
    }
    // A level start lays the level's plan first, then turns the background to its next scheme.
    if (RouteGenerator* generator = refs.generator.get()) {
        context.onLevelStarted.AddListener([generator](int level) { generator->SetLevel(level); },
                                           generator);
        context.levelLength = RouteGenerator::GetLengthAtIndex;
    }
    if (BackgroundScript* background = world.FindFirst<BackgroundScript>())
        context.onLevelStarted.AddListener([](int) { BackgroundScript::NewColor(); }, background);
}

void WireStartup(Initialization& init) {
    init.onHandOver.AddListener([] { ScreenFader::FadeOutScene(kMenuScene, kHandOverFade); },
                                &init);
}
