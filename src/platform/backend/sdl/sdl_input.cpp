/*
 * Turns one SDL event into at most one engine event, bringing mouse and touch positions to the
 * same drawable pixels. The finger table is the only state kept between calls: a finger takes an
 * index when it first appears, keeps it while it moves and gives it up when it lifts. Events must
 * therefore go through the same object in the order SDL delivers them.
 */
#include "platform/backend/sdl/sdl_input.h"

#include <SDL.h>

#include <type_traits>

// The header spells these types as plain integers so that it need not include SDL. The build stops
// here if SDL's own types ever differ.
static_assert(std::is_same_v<SDL_TouchID, std::int64_t> &&
              std::is_same_v<SDL_FingerID, std::int64_t>);
static_assert(std::is_same_v<SDL_Keycode, std::int32_t>);

namespace engine {

// Works on key codes, which follow the keyboard layout, not on physical positions. The main and
// keypad Enter keys give the same result.
Key KeyOf(std::int32_t code) {
    switch (code) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_F11:
            return Key::F11;
        case SDLK_j:
            return Key::J;
        case SDLK_s:
            return Key::S;
        case SDLK_p:
            return Key::P;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        default:
            return Key::Unknown;
    }
}

// Returns the finger's index, or -1 when it has none and claim is false. If A holds 0 and B holds
// 1 and A lifts, a new finger C takes 0 while B stays at 1.
int SdlInput::FingerSlot(Finger finger, bool claim) {
    // Searched before anything is claimed, so a finger never holds two slots. Empty slots match no
    // finger.
    for (size_t i = 0; i < fingers_.size(); ++i)
        if (fingers_[i] == finger) return static_cast<int>(i);
    if (!claim) return -1;
    for (size_t i = 0; i < fingers_.size(); ++i) {
        if (!fingers_[i]) {
            fingers_[i] = finger;
            return static_cast<int>(i);
        }
    }
    fingers_.emplace_back(finger);
    return static_cast<int>(fingers_.size() - 1);
}

std::optional<InputEvent> SdlInput::Translate(const SDL_Event& e, const Window& window) {
    InputEvent ev;
    switch (e.type) {
        case SDL_QUIT:
            ev.type = InputEvent::Type::Quit;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events; SDL's mouse copies of them are dropped.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return std::nullopt;
            ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                    : InputEvent::Type::PointerUp;
            // With a scale of 2, a click at (100, 50) in window points becomes (200, 100) in
            // pixels.
            ev.position = {static_cast<float>(e.button.x) * window.pointScale.x,
                           static_cast<float>(e.button.y) * window.pointScale.y};
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            ev.type = InputEvent::Type::PointerMove;
            ev.position = {static_cast<float>(e.motion.x) * window.pointScale.x,
                           static_cast<float>(e.motion.y) * window.pointScale.y};
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Down and motion may both claim a slot; an up must find one already held, or it is
            // dropped.
            int slot = FingerSlot({e.tfinger.touchId, e.tfinger.fingerId}, e.type != SDL_FINGERUP);
            if (slot < 0) return std::nullopt;
            // Frees the slot for the next finger; the number itself is still used below for this
            // last event.
            if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(slot)].reset();
            ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                      : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                               : InputEvent::Type::PointerMove;
            // Slot 0 becomes pointer 1. Mouse events leave the id at its default.
            ev.pointerId = 1 + slot;
            // Finger positions are fractions: 0.25 across a width of 800 is pixel 200.
            ev.position = {e.tfinger.x * window.drawableSize.x,
                           e.tfinger.y * window.drawableSize.y};
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            ev.type = e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            ev.key = KeyOf(e.key.keysym.sym);
            // A held key keeps sending KeyDown; this flag tells those from the first press.
            ev.repeat = e.key.repeat != 0;
            break;
        case SDL_TEXTINPUT:
            ev.type = InputEvent::Type::Text;
            ev.text = e.text.text;
            break;
        case SDL_WINDOWEVENT:
            // Only window events are filtered by window id; the other cases accept events
            // whichever window they name.
            if (e.window.windowID != window.id) return std::nullopt;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    // Closing the window gives the same event as SDL_QUIT.
                    ev.type = InputEvent::Type::Quit;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    ev.type = InputEvent::Type::FocusLost;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    ev.type = InputEvent::Type::FocusGained;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    ev.type = InputEvent::Type::Minimized;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    ev.type = InputEvent::Type::Restored;
                    break;
                default:
                    return std::nullopt;
            }
            break;
        default:
            return std::nullopt;
    }
    return ev;
}

}  // namespace engine
