#pragma once
// SDL's input and window events as the engine's InputEvent: the left mouse button and touch
// fingers as pointers in drawable pixels, keys, typed text, and what happens to the window
// (closed, focus, minimised). The device polls SDL and keeps for itself what concerns drawing
// (a new size, lost textures).
#include "platform/backend/engine_only.h"

#include <SDL.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/render_device.h"

namespace engine {

/// The engine's key for an SDL key code; Key::Unknown for keys the engine does not name.
Key KeyOf(SDL_Keycode code);

class SdlInput {
  public:
    /// The window the events are for: its SDL id, drawable pixels per window point, and its
    /// drawable size (touch positions come as fractions of it).
    struct Window {
        Uint32 id = 0;
        Vec2 pointScale{1, 1};
        Vec2 drawableSize;
    };

    /// The event for `e`, or nothing for events the engine does not take: another window's, SDL's
    /// mouse copies of touches, buttons other than the left one, a finger never seen going down.
    std::optional<InputEvent> Translate(const SDL_Event& e, const Window& window);

  private:
    // Touch fingers get the lowest free index while they are down, so ids stay small.
    int FingerSlot(SDL_TouchID touch, SDL_FingerID finger, bool claim);

    std::vector<std::optional<std::pair<SDL_TouchID, SDL_FingerID>>> fingers_;
};

}  // namespace engine
