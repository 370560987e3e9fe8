#include "play/pause_menu.h"

#include "game/game_context.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "platform/input.h"
#include "platform/world.h"
#include "play/best_run_watch.h"

using namespace engine;

void PauseMenu::Pause() {
    if (paused_ || TwirlixGame::GameState() != 0) return;
    paused_ = true;
    timeScale_ = world().Time().timeScale;
    world().SetTimeScale(0);
    if (Object* p = panel.get()) p->SetActive(true);
}

void PauseMenu::Resume() {
    if (!paused_) return;
    paused_ = false;
    world().SetTimeScale(timeScale_);
    if (Object* p = panel.get()) p->SetActive(false);
}

void PauseMenu::GoToMenu() {
    Resume();
    // A watched run is not the player's to end: the watching ends as SKIP ends it.
    if (auto* watch = world().FindFirst<BestRunWatch>()) {
        watch->Skip();
        return;
    }
    // Leaving a run counts as its end: the highscore, the free sets it earned and a save.
    if (TwirlixGame::GameState() == 0) TwirlixGame::GameOver();
    ScreenFader::LoadScene(scene::kMenu, scene::kFade);
}

void PauseMenu::OnFrame() {
    const bool watching = world().Context<GameContext>().watching != nullptr;
    if (Object* b = button.get();
        b && (TwirlixGame::GameState() != 0 || watching) && b->ActiveSelf())
        b->SetActive(false);
    // While a run is watched Escape skips it (BestRunWatch), unless the panel shows.
    if (!Input::KeyDown(Key::Escape) || (watching && !paused_)) return;
    if (paused_)
        Resume();
    else if (TwirlixGame::GameState() == 0)
        Pause();
    else
        ScreenFader::LoadScene(scene::kMenu, scene::kFade);
}

void PauseMenu::OnAppPaused(bool paused) {
    // Coming back does not resume by itself: the player does, when ready.
    if (paused) Pause();
}

void PauseMenu::OnDestroyed() {
    // Game time is the world's, not the scene's: a scene left while paused must not keep it.
    if (paused_) world().SetTimeScale(timeScale_);
}
