#include "core/reset_statics.h"

#include "core/records.h"
#include "core/twirlix_game.h"
#include "effects/fade_destroyer.h"

void ResetAllGameStatics() {
    TwirlixGame::ResetStateForTests();
    Records::instance.reset();
    FadeDestroyer::instance.reset();
}
