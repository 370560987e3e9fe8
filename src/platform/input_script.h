#pragma once
// Scripted input: a small text file of timed events replayed through the same path as the
// operating system's events, so a demo, a test or a README example can click through the game
// in a window or headless. One event per line, `#` starts a comment:
//
//   <frame> tap <x> <y>                        press at frame, release at frame + 1
//   <frame> drag <x0> <y0> <x1> <y1> <frames>  press, move evenly over <frames>, then release
//   <frame> key <name>                         key down at frame, up at frame + 1
//   <frame> screenshot <file>                  capture that frame once it is drawn
//
// Frames count from 0, the first frame the app runs; coordinates are drawable pixels from the
// top-left corner. Key names: space, enter, up, down, left, right, escape, f11, j, s, p (any
// case).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render_device.h"

namespace engine {

class InputScript {
  public:
    /// The script in `text`, or nullopt with "line N: reason" in *error.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error);
    /// The script in a file, or nullopt with the file name and the reason in *error.
    static std::optional<InputScript> Load(const std::string& path, std::string* error);

    /// Appends the events due at `frame`, in the order the script gives them.
    void EventsAt(long long frame, std::vector<InputEvent>& out) const;
    /// Files to capture once `frame` is drawn.
    std::vector<std::string> ScreenshotsAt(long long frame) const;
    /// The last frame at which the script does anything (-1 for an empty script).
    long long LastFrame() const { return lastFrame_; }

  private:
    struct Timed {
        long long frame;
        InputEvent event;
    };
    struct Capture {
        long long frame;
        std::string path;
    };
    void Add(long long frame, InputEvent event);
    std::vector<Timed> events_;  // by frame; a frame's own events keep their script order
    std::vector<Capture> captures_;
    long long lastFrame_ = -1;
};

/// The key a script or a setting names (any case), Key::Unknown for anything else.
Key KeyFromName(std::string_view name);

}  // namespace engine
