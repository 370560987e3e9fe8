/*
 * Fills the menu once, at start, from the saved standing in TwirlixGame, and afterwards only
 * listens for Escape and the buttons. The values are not refreshed while the menu is open. The two
 * text helpers skip unset references, so a scene may leave out a label.
 */
#include "screens/menu.h"

#include <string>

#include "core/scene_numbers.h"
#include "core/twirlix_game.h"
#include "platform/app_control.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "route/route_platform.h"
#include "screens/screen_fader.h"

using namespace engine;

namespace {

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
    // With no distance yet, the number and its separate caption are both hidden; the caption is
    // looked up by its object name, which must stay "TravelledLabel" in the scene.
    if (travelled <= 0) {
        Show(travelledText, false);
        if (Object* caption = world().Find("TravelledLabel")) caption->SetActive(false);
    } else {
        SetText(travelledText, std::to_string(travelled) + " m");
    }
    const int crystals = TwirlixGame::Crystals();
    SetText(crystalsText, std::to_string(crystals));
    // The markers are only ever switched on here, so the scene must hold them inactive.
    if (TwirlixGame::FreeSetsAvailable() > 0) Show(levelShopIndicator, true);
    if (crystals >= TwirlixGame::RandomPaintCost()) Show(rollShopIndicator, true);
}

void Menu::OnFrame() {
    if (Input::KeyDown(Key::Escape)) AppControl::RequestQuit();
}

void Menu::Play() {
    ScreenFader::LoadScene(scene::kGame, scene::kFade);
}

void Menu::GoToShop() {
    // Free sets are asked for at the press, not remembered from OnStart.
    const int next = TwirlixGame::FreeSetsAvailable() > 0 ? scene::kFreeSets : scene::kShop;
    ScreenFader::LoadScene(next, scene::kFade);
}
