/*
 * Clears the process-wide game state, component references and installed video service together,
 * so that a new run does not inherit them.
 */
#include "core/reset_statics.h"

#include "core/records.h"
#include "core/twirlix_game.h"
#include "effects/fade_destroyer.h"
#include "platform/rewarded_video.h"
#include "screens/screen_fader.h"

void ResetAllGameStatics() {
    TwirlixGame::ResetStateForTests();
    Records::instance.reset();
    FadeDestroyer::instance.reset();
    ScreenFader::instance.reset();
    ScreenFader::camera.reset();
    engine::RewardedVideoService::Install(nullptr);
}
