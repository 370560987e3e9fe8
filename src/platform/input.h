#pragma once
// Keyboard state with frame edges. The app calls NewFrame() before feeding each frame's key
// events, so "down" means "went down since the last NewFrame()".
#include <string>
#include <string_view>

#include "platform/render_device.h"

namespace engine {

class Input {
  public:
    /// Records a key going down or up (repeats should not be fed).
    static void KeyEvent(Key key, bool down);
    /// Starts a new frame: clears the went-down and went-up edges.
    static void NewFrame();
    /// Forgets every key held and every edge and character of the frame (a new engine starts
    /// so).
    static void Reset();

    static bool KeyDown(Key key);  ///< went down this frame
    static bool KeyUp(Key key);    ///< went up this frame
    static bool KeyHeld(Key key);  ///< is down now
    static bool AnyKeyDown();      ///< some key went down this frame

    /// Records characters typed (UTF-8), kept until the next NewFrame().
    static void TextEvent(std::string_view utf8);
    /// What was typed this frame, in order.
    static const std::string& TypedText();

    /// Names `key` as the button `name`; binding a name again moves it to the new key. Bindings
    /// outlast Reset().
    static void BindButton(std::string_view name, Key key);
    /// Named buttons, as bound: names never bound are never down.
    static bool ButtonDown(std::string_view name);
    static bool ButtonHeld(std::string_view name);
};

}  // namespace engine
