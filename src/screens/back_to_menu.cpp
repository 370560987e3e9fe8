#include "screens/back_to_menu.h"

#include "platform/input.h"
#include "screens/screen_fader.h"

namespace {
constexpr int kMenuScene = 1;
constexpr float kFadeSeconds = 0.25f;
}  // namespace

void BackToMenu::OnFrame() {
    if (engine::Input::KeyDown(engine::Key::Escape)) Back();
}

void BackToMenu::Back() { ScreenFader::LoadScene(kMenuScene, kFadeSeconds); }
