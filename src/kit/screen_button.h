#pragma once
// An invisible tap area that raises its event the moment a finger touches it (not at release),
// once per finger. The keyboard's Space, Enter and Up keys press it as a finger would, in the
// same pointer phase, unless something covers it (a pause panel).
#include "platform/event.h"
#include "platform/ui.h"

class ScreenButton : public engine::PointerReceiver {
  public:
    engine::Event onTap;

    ScreenButton();
    void OnPointerDown(const engine::PointerEvent& e) override;
};
