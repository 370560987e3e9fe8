#include "screens/menu.h"

#include <string>

#include "core/twirlix_game.h"
#include "platform/app_control.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "route/route_platform.h"
#include "screens/screen_fader.h"

using namespace engine;

namespace {

constexpr int kGameScene = 2;
constexpr int kShopScene = 3;
constexpr int kFreeSetsScene = 5;
constexpr float kFadeSeconds = 0.25f;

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
    if (travelled <= 0) {
        Show(travelledText, false);
        if (Object* caption = world().Find("TravelledLabel")) caption->SetActive(false);
    } else {
        SetText(travelledText, std::to_string(travelled) + " m");
    }
    const int crystals = TwirlixGame::Crystals();
    SetText(crystalsText, std::to_string(crystals));
    if (TwirlixGame::FreeSetsAvailable() > 0) Show(levelShopIndicator, true);
    if (crystals >= TwirlixGame::RandomPaintCost()) Show(rollShopIndicator, true);
}

void Menu::OnFrame() {
    if (Input::KeyDown(Key::Escape)) AppControl::RequestQuit();
}

void Menu::Play() {
    ScreenFader::LoadScene(kGameScene, kFadeSeconds);
}

void Menu::GoToShop() {
    const int scene = TwirlixGame::FreeSetsAvailable() > 0 ? kFreeSetsScene : kShopScene;
    ScreenFader::LoadScene(scene, kFadeSeconds);
}
