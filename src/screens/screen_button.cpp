/*
 * Invokes onTap on pointer press, not release, and from Space, Enter or Up.
 */
#include "screens/screen_button.h"

#include "platform/input.h"

using namespace engine;

void ScreenButton::OnPointerDown(const PointerEvent&) { onTap.Invoke(); }

void ScreenButton::OnFrame() {
    if (Input::KeyDown(Key::Space) || Input::KeyDown(Key::Enter) || Input::KeyDown(Key::Up))
        onTap.Invoke();
}
