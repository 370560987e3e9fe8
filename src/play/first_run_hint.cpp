#include "play/first_run_hint.h"

#include "game/twirlix_game.h"
#include "platform/ui.h"

using namespace engine;

void FirstRunHint::OnStart() {
    // Decided before the run's first frame, which already shows it or not.
    showing_ = TwirlixGame::Teaching();
    if (Text* t = text.get()) {
        t->text = kText;
        t->SetAlpha(showing_ ? 1.0f : 0.0f);
    }
}

void FirstRunHint::OnFrame() {
    if (!showing_ || (TwirlixGame::Teaching() && TwirlixGame::GameState() == 0)) return;
    showing_ = false;
    if (Text* t = text.get()) t->CrossFadeAlpha(0, kFadeSeconds);
}
