/*
 * Ties scene numbers and names to the builder functions that fill a World, and puts together the
 * rewarded-video options. The builders are passed as functions and not called here.
 */
#include "scenes/scenes.h"

#include "content/art.h"
#include "editor/editor_scene.h"
#include "game/initialization.h"
#include "menu/menu_scene.h"
#include "play/game_scene.h"
#include "scenes/startup_scene.h"
#include "shop/shop_scenes.h"

using namespace engine;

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
    // The picture is a function, so the art is fetched when it is asked for, not while these
    // options are filled in.
    return {.placements = {Initialization::kRewardedPlacement},
            .caption = Initialization::kRewardCaption,
            .picture = [] { return content::Art(content::Pic::RouteGem); }};
}
