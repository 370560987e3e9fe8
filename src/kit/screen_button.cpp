/*
 * Sets the keys that count as a press and raises onTap.
 */
#include "kit/screen_button.h"

using namespace engine;

ScreenButton::ScreenButton() {
    tapKeys = {Key::Space, Key::Enter, Key::Up};
}

void ScreenButton::OnPointerDown(const PointerEvent&) {
    onTap.Invoke();
}
