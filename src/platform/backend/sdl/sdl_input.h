#pragma once
// SDL's input and window events as the engine's InputEvent: the left mouse button and touch
// fingers as pointers in drawable pixels, keys, typed text, and what happens to the window
// (closed, focus, minimised). The device polls SDL and keeps for itself what concerns drawing
// (a new size, lost textures).
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/backend/engine_only.h"
#include "platform/render_device.h"

union SDL_Event;

namespace engine {

/// The engine's key for an SDL key code (SDL_Keycode); Key::Unknown for keys it does not name.
Key KeyOf(std::int32_t code);

class SdlInput {
  public:
    /// The window the events are for: its SDL id, drawable pixels per window point, and its
    /// drawable size (touch positions come as fractions of it).
    struct Window {
        std::uint32_t id = 0;  ///< SDL_GetWindowID
        Vec2 pointScale{1, 1};
        Vec2 drawableSize;
    };

    /// The event for `e`, or nothing for events the engine does not take: another window's, SDL's
    /// mouse copies of touches, buttons other than the left one, a finger never seen going down.
    std::optional<InputEvent> Translate(const SDL_Event& e, const Window& window);

  private:
    // SDL_TouchID and SDL_FingerID, which SDL defines as 64-bit integers.
    using Finger = std::pair<std::int64_t, std::int64_t>;
    // Touch fingers get the lowest free index while they are down, so ids stay small.
    int FingerSlot(Finger finger, bool claim);

    std::vector<std::optional<Finger>> fingers_;
};

}  // namespace engine
