#include "game/initialization.h"

#include "game/game_context.h"
#include "game/scene_numbers.h"
#include "game/sound_switches.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "platform/sound_source.h"
#include "platform/world.h"

#ifndef TWIRLIX_GAME_ID
// The build sets the real identifier; an empty one leaves the videos unavailable, with a note.
#define TWIRLIX_GAME_ID ""
#endif

using namespace engine;

namespace {
// The logo fades in over this many real seconds and the start-up waits for it.
constexpr float kLogoFadeSeconds = 0.5f;
// Then the logo eases into the menu's place, one step a frame.
constexpr int kLogoGrowFrames = 50;
}  // namespace

std::string Initialization::GameId() {
    return TWIRLIX_GAME_ID;
}

void Initialization::OnStart() {
    StartRoutine(Startup());
}

Routine Initialization::Startup() {
    object().KeepAcrossLoads();
    TwirlixGame::LoadData();
    ApplyStoredSoundSwitches();

    if (UiImage* image = logo.get()) {
        image->SetAlpha(0);
        image->CrossFadeAlpha(1, kLogoFadeSeconds, true);
    }
    co_await RealSeconds{kLogoFadeSeconds};
    // The real-time wait ends before this frame's end-of-frame phase; lining up with it first
    // keeps the logo at exactly one step per frame.
    co_await EndOfFrame{};

    int i = 0;
    while (i < kLogoGrowFrames) {
        if (UiImage* image = logo.get())
            if (auto* rect = image->Get<RectTransform>()) {
                rect->anchorMin = Lerp(rect->anchorMin, targetMin, 0.1f);
                rect->anchorMax = Lerp(rect->anchorMax, targetMax, 0.2f);
            }
        co_await EndOfFrame{};
        ++i;
    }

    TwirlixGame::CheckDate();
    RewardedVideoService& ads = RewardedVideoService::Get();
    ads.Initialize(GameId());
    ads.AddListener(this, this);
    isInitialized = true;
    onHandOver.Invoke();
}

void Initialization::OnAppPaused(bool paused) {
    if (paused && isInitialized) TwirlixGame::SaveData(SaveReason::Pause);
}

void Initialization::OnAppQuitting() {
    // A run being watched ends first, so the quit saves what the player owns.
    watching::End(Game());
    if (isInitialized) TwirlixGame::SaveData(SaveReason::Quit);
}

void Initialization::OnReady(const std::string&) {}
void Initialization::OnError(const std::string&) {}
void Initialization::OnStarted(const std::string&) {}

void Initialization::OnFinished(const std::string& placementId, ShowResult result) {
    if (result != ShowResult::Finished || placementId != kRewardedPlacement) return;
    // The HUD of the run that just ended hears of it (Game().onCrystalsDoubled) and
    // shows the new count.
    TwirlixGame::DoubleReward();
}
