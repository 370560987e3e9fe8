#include "scenes/scenes.h"

#include "content/art.h"
#include "content/sounds.h"
#include "core/initialization.h"
#include "core/twirlix_game.h"
#include "platform/sound_source.h"
#include "scenes/game_wiring.h"
#include "scenes/scene_parts.h"
#include "screens/screen_button.h"

using namespace engine;

namespace {

void BuildGameScene(World& world) {
    GameSceneRefs refs;
    BuildGameWorld(world, refs);
    BuildRodAndHud(world, refs);

    Object& gameObject = world.CreateObject("Game");
    auto* sound = gameObject.Add<SoundSource>();
    sound->clip = content::Sounds().gameOver;
    auto* game = gameObject.Add<TwirlixGame>();
    game->audioSource = Ref<SoundSource>(sound);
    // The total number of preset sets a player should own by a level, the default set counted;
    // from level 40 on no further free set is announced.
    game->levelPaintSetsCurve = Curve::Linear(
        {{1, 1}, {5, 2}, {10, 3}, {15, 4}, {20, 5}, {25, 6}, {30, 7}, {35, 8}, {40, 9}});
    refs.game = Ref<TwirlixGame>(game);
    WireGameScene(world, refs);
    if (Object* tap = refs.tapArea.get())
        if (auto* button = tap->Get<ScreenButton>())
            button->onTap.AddListener([game] { game->ScreenTap(); }, game);
}

}  // namespace

void RegisterScenes(World& world) {
    world.RegisterScene(scene::kStartup, "Startup", BuildStartupScene);
    world.RegisterScene(scene::kMenu, "Menu", BuildMenuScene);
    world.RegisterScene(scene::kGame, "Game", BuildGameScene);
    world.RegisterScene(scene::kShop, "Shop", BuildShopScene);
    world.RegisterScene(scene::kRoll, "Roll", BuildRollScene);
    world.RegisterScene(scene::kFreeSets, "FreeSets", BuildFreeSetsScene);
    world.RegisterScene(scene::kShowcase, "Showcase", BuildShowcaseScene);
    world.RegisterScene(kEditorScene, "Editor", BuildEditorScene);
}

LocalVideoOptions GameRewardedVideo() {
    return {.placements = {Initialization::kRewardedPlacement},
            .caption = Initialization::kRewardCaption,
            .picture = [] { return content::Art(content::Pic::RouteGem); }};
}
