#pragma once
// One frame's input, from the device into the engine. The events the device collected since the
// last frame, then those a script gives for the frame, take one path: pointers to the UI, keys
// and typed text to Input, so a scripted tap or key is a real one in every way. The pump also
// keeps what the window said about itself (focus, minimised, a request to close) for the loop
// that decides whether to run a frame. The desktop app, the browser app and the tests that drive
// a real window all pump through this.
#include "platform/input_script.h"
#include "platform/render_device.h"
#include "platform/ui_system.h"

namespace engine {

class EventPump {
  public:
    /// Neither is owned; both must outlive the pump.
    EventPump(RenderDevice& device, UiSystem& ui) : device_(device), ui_(ui) {}

    /// Starts the frame's input (Input::NewFrame), then hands over the device's events and, with
    /// a script, the script's events for `frame`.
    void Pump(const InputScript* script = nullptr, long long frame = 0);

    /// Switches the window between full screen and windowed when it goes down (a held key's
    /// repeats do not); Key::Unknown: no key does.
    Key fullScreenKey = Key::F11;

    /// Another window has the keyboard focus.
    bool Unfocused() const { return unfocused_; }
    bool Minimized() const { return minimized_; }
    /// The window was closed, or the system asked the app to quit.
    bool QuitRequested() const { return quit_; }

  private:
    RenderDevice& device_;
    UiSystem& ui_;
    std::vector<InputEvent> events_;  // kept between frames for its capacity
    bool unfocused_ = false, minimized_ = false, quit_ = false;
};

}  // namespace engine
