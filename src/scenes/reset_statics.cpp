#include "scenes/reset_statics.h"

#include "effects/background_script.h"
#include "effects/fade_destroyer.h"
#include "game/records.h"
#include "game/twirlix_game.h"
#include "kit/group_best_fit.h"
#include "kit/screen_fader.h"
#include "platform/rewarded_video.h"
#include "platform/share_sheet.h"
#include "play/fire_effect.h"
#include "play/hud.h"
#include "play/perfect_multiplier.h"
#include "play/rod.h"
#include "route/route_generator.h"

void ResetAllGameStatics() {
    Records::instance.reset();
    FadeDestroyer::instance.reset();
    GroupBestFit::isResizing.clear();
    RouteGenerator::instance.reset();
    RouteGenerator::camera.reset();
    RouteGenerator::PlatformCount = 0;
    RouteGenerator::LastCounted = 0;
    BackgroundScript::instance.reset();
    BackgroundTriangle::camera.reset();
    ScreenFader::instance.reset();
    ScreenFader::camera.reset();
    engine::RewardedVideoService::Install(nullptr);
    PerfectMultiplier::ResetStateForTests();
    FireEffect::ResetStateForTests();
    Rod::ResetStateForTests();
    HUD::ResetStateForTests();
    engine::ShareSheet::Install(nullptr);
}
