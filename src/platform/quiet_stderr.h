#pragma once
// Sound and display libraries print their own lines to stderr while they probe for devices
// (ALSA's card search, OpenAL's backend list, Wayland's runtime folder). The game says in one
// line of its own what it found, so while a library is probing its stderr goes nowhere.

namespace engine {

/// Lets the libraries' own lines through from now on (hidden by default), for seeing what a
/// library has to say.
void ShowLibraryLogs(bool show);

/// Sends this process's stderr to /dev/null for the object's lifetime (restored at the end),
/// unless ShowLibraryLogs(true) was called.
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace engine
