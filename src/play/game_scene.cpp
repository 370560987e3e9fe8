// The game scene: its two halves, the game component and the wiring of the events.
#include "play/game_scene.h"

#include "content/sounds.h"
#include "game/game_context.h"
#include "game/run_records.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "kit/screen_button.h"
#include "model/tuning.h"
#include "platform/curve.h"
#include "platform/require.h"
#include "platform/sound_source.h"
#include "play/best_run_watch.h"
#include "play/clip_maker.h"
#include "play/game_wiring.h"
#include "play/hud.h"
#include "play/rod.h"
#include "play/rod_ghost.h"
#include "shop/share_panel.h"

using namespace engine;

void BuildGameScene(World& world) {
    GameContext& context = world.Context<GameContext>();
    if (const auto* watch = world.SceneRequest<watching::WatchRequest>())
        watching::Begin(context, watch->record, watch->returnTo);
    // First, so that whatever the scene draws at random is what a replay of the run draws.
    run_records::BeginRun(context, world);
    GameSceneRefs refs;
    BuildGameWorld(world, refs);
    BuildRodAndHud(world, refs);
    SharePanel& sharePanel = BuildSharePanel(world);  // for a run's clip
    if (HUD* hud = refs.hud.get())
        if (ClipMaker* clip = hud->clipMaker.get()) clip->panel = Ref<SharePanel>(&sharePanel);
    if (Rod* rod = refs.rod.get()) AddRodGhost(world, *rod);

    Object& gameObject = world.CreateObject("Game");
    auto* sound = gameObject.Add<SoundSource>();
    sound->clip = content::Sounds().gameOver;
    auto* game = gameObject.Add<TwirlixGame>();
    game->audioSource = Ref<SoundSource>(sound);
    game->levelPaintSetsCurve = tuning::LevelPaintSetsCurve();
    refs.game = Ref<TwirlixGame>(game);
    WireGameScene(world, refs);
    if (Object* tap = Require(refs.tapArea, "the tap area"))
        if (auto* button = Require(tap->Get<ScreenButton>(), "the tap area's button"))
            button->onTap.AddListener([game] { game->ScreenTap(); }, game);
    if (context.watching) AddBestRunWatch(world);
}
