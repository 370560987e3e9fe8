#include "scenes/reset_statics.h"

#include "core/records.h"
#include "core/twirlix_game.h"
#include "effects/background_script.h"
#include "effects/fade_destroyer.h"
#include "paints/roll_scene.h"
#include "paints/shop.h"
#include "paints/showcase.h"
#include "platform/rewarded_video.h"
#include "platform/share_sheet.h"
#include "rod/fire_effect.h"
#include "rod/perfect_multiplier.h"
#include "rod/rod.h"
#include "route/route_generator.h"
#include "screens/group_best_fit.h"
#include "screens/hud.h"
#include "screens/screen_fader.h"

void ResetAllGameStatics() {
    TwirlixGame::ResetStateForTests();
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
    RollScene::ResetStateForTests();
    Shop::ResetStateForTests();
    Showcase::ResetStateForTests();
    engine::ShareSheet::Install(nullptr);
}
