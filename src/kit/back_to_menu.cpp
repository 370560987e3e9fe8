/*
 * Starts the faded load of the menu scene, from the Escape key or from a bound back button.
 */
#include "kit/back_to_menu.h"

#include "game/scene_numbers.h"
#include "kit/screen_fader.h"
#include "platform/input.h"

namespace {}  // namespace

void BackToMenu::OnFrame() {
    if (engine::Input::KeyDown(engine::Key::Escape)) Back();
}

void BackToMenu::Back() {
    ScreenFader::LoadScene(scene::kMenu, scene::kFade);
}
