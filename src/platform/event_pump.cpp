/*
 * Drains one frame's events in a single pass and sorts them by who needs them. Pointer events are
 * only queued on the UI, while key and text events change Input at once. Window events just set
 * flags that last across frames until the opposite event arrives, except a quit request, which
 * stays set.
 */
#include "platform/event_pump.h"

#include "platform/input.h"

namespace engine {

void EventPump::Pump(const InputScript* script, long long frame) {
    Input::NewFrame();
    events_.clear();
    device_.PollEvents(events_);
    // Script events go last, so when both sources touch the same key in one frame, the script's
    // event decides.
    if (script) script->EventsAt(frame, events_);
    for (const InputEvent& e : events_) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                ui_.QueuePointer(PointerEvent::Kind::Down, e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerUp:
                ui_.QueuePointer(PointerEvent::Kind::Up, e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerMove:
                ui_.QueuePointer(PointerEvent::Kind::Move, e.pointerId, e.position);
                break;
            case InputEvent::Type::KeyDown:
                if (e.repeat) break;
                // The second test matters when fullScreenKey is Key::Unknown: without it, a key
                // reported as Unknown would match and toggle the window. The key still reaches
                // Input.
                if (e.key == fullScreenKey && e.key != Key::Unknown) device_.ToggleFullscreen();
                Input::KeyEvent(e.key, true);
                break;
            case InputEvent::Type::KeyUp:
                Input::KeyEvent(e.key, false);
                break;
            case InputEvent::Type::Text:
                Input::TextEvent(e.text);
                break;
            case InputEvent::Type::Quit:
                quit_ = true;
                break;
            case InputEvent::Type::FocusLost:
                unfocused_ = true;
                break;
            case InputEvent::Type::FocusGained:
                unfocused_ = false;
                break;
            case InputEvent::Type::Minimized:
                minimized_ = true;
                break;
            case InputEvent::Type::Restored:
                minimized_ = false;
                break;
            default:
                break;
        }
    }
}

}  // namespace engine
