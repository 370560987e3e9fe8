#pragma once
// Escape leaves a screen for the menu through the scene fader (the menu itself quits instead).
#include "platform/object.h"

class BackToMenu : public engine::Component {
  public:
    void OnFrame() override;
    /// Also bound to back buttons.
    void Back();
};
