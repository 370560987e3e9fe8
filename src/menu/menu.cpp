/*
 * Fills the menu's labels from TwirlixGame once at start and sends the player on through
 * ScreenFader. The wallet label may trail the real balance: shownCrystals_ holds the number on
 * screen, and a raised balance starts a routine that walks it up, with the roll marker following
 * that shown number.
 */
#include "menu/menu.h"

#include <optional>
#include <string>
#include <utility>

#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "kit/screen_fader.h"
#include "platform/app_control.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "route/route_platform.h"

using namespace engine;

namespace {

constexpr float kTick = 0.05f;      // real seconds between counts of the wallet
constexpr float kBlinkOut = 0.02f;  // seconds it dims for before showing the next number
constexpr float kBlinkIn = 0.5f;

void SetText(const Ref<Text>& label, const std::string& value) {
    if (Text* t = label.get()) t->text = value;
}

void Show(const Ref<Text>& label, bool on) {
    if (Text* t = label.get()) t->object().SetActive(on);
}

}  // namespace

void Menu::OnStart() {
    if (NewLevelPlatform* tile = platform.get()) tile->Init(TwirlixGame::CurrentLevel());
    SetText(hsText, std::to_string(TwirlixGame::Highscore()));
    const int travelled = TwirlixGame::Travelled();
    // With nothing travelled, the value and its caption are both hidden. The caption has no Ref
    // here and is found by object name, so this string must match the name the scene builder gives
    // it.
    if (travelled <= 0) {
        Show(travelledText, false);
        if (Object* caption = world().Find("TravelledLabel")) caption->SetActive(false);
    } else {
        SetText(travelledText, std::to_string(travelled) + " m");
    }
    // Set before ShowRollMarker below, which compares this number with the cost.
    shownCrystals_ = TwirlixGame::Crystals();
    SetText(crystalsText, std::to_string(shownCrystals_));
    if (TwirlixGame::FreeSetsAvailable() > 0) Show(levelShopIndicator, true);
    ShowRollMarker();
    if (Object* watch = watchBestButton.get())
        watch->SetActive(watching::PlayableBestRun().has_value());
}

// Tests the number on screen, not the real balance: with a cost of 100 and a count from 98 to 120,
// the marker appears as the label reaches 100. It only switches the marker on, never off.
void Menu::ShowRollMarker() {
    if (shownCrystals_ >= TwirlixGame::RandomPaintCost()) Show(rollShopIndicator, true);
}

void Menu::OnBalanceRaised() {
    // A raise during a count needs no second routine, as the running loop reads Crystals() afresh
    // on each tick.
    if (!counting_) StartRoutine(CountBalance());
}

Routine Menu::CountBalance() {
    // One crystal a tick with a blink, as the HUD counts them, so the player sees the reward
    // arrive.
    counting_ = true;
    while (shownCrystals_ < TwirlixGame::Crystals()) {
        ++shownCrystals_;
        if (Text* label = crystalsText.get()) {
            label->CrossFadeAlpha(0, kBlinkOut);
            label->text = std::to_string(shownCrystals_);
            label->CrossFadeAlpha(1, kBlinkIn);
        }
        ShowRollMarker();
        co_await RealSeconds{kTick};
    }
    counting_ = false;
}

void Menu::OnFrame() {
    if (Input::KeyDown(Key::Escape)) AppControl::RequestQuit();
}

void Menu::Play() {
    ScreenFader::LoadScene(scene::kGame, scene::kFade);
}

void Menu::WatchBest() {
    std::string why;
    std::optional<RunRecord> best = watching::PlayableBestRun(&why);
    if (!best) {
        // Gone or spoilt since the menu showed the button.
        Diagnostic("cannot watch the best run: " + why);
        if (Object* watch = watchBestButton.get()) watch->SetActive(false);
        return;
    }
    ScreenFader::LoadScene(
        scene::kGame, scene::kFade,
        watching::WatchRequest{.record = *std::move(best), .returnTo = scene::kMenu});
}

void Menu::GoToShop() {
    const int next = TwirlixGame::FreeSetsAvailable() > 0 ? scene::kFreeSets : scene::kShop;
    ScreenFader::LoadScene(next, scene::kFade);
}
