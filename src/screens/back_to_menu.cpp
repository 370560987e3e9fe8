/*
 * Polls Escape each frame and answers a press with a faded load of the menu scene.
 */
#include "screens/back_to_menu.h"

#include "core/scene_numbers.h"
#include "platform/input.h"
#include "screens/screen_fader.h"

namespace {}  // namespace

void BackToMenu::OnFrame() {
    if (engine::Input::KeyDown(engine::Key::Escape)) Back();
}

void BackToMenu::Back() {
    ScreenFader::LoadScene(scene::kMenu, scene::kFade);
}
