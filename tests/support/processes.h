#pragma once
// Child processes for tests that run the real game or a display server, and polling with
// deadlines (such tests run in real time).
#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

/// The bound of a wait for another process (a game, a display server, a window manager) to do
/// something: generous enough for a machine loaded at three times its cores, and no cost when
/// all goes well, since a wait ends as soon as what it waits for has happened.
inline constexpr double kPatientSeconds = 60;

bool HaveTool(const char* name);
/// Polls `done` every 20 ms until it holds or `seconds` have passed.
bool WaitFor(double seconds, const std::function<bool()>& done);
/// The output of a shell command, trailing newline removed.
std::string RunShell(const std::string& command);

/// A child process with its output in files; killed and reaped when it goes out of scope.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(9, 0); }

    /// Starts `args` with `extraEnv` before the test's own environment, in the folder `cwd`
    /// (the test's own when empty).
    bool Start(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
               const std::string& outPath, const std::string& errPath, const std::string& cwd = "");
    bool Running();
    /// Waits up to `seconds` for the end; the exit code, or nullopt if it is still running or
    /// ended by a signal.
    std::optional<int> Wait(double seconds);
    /// Sends `sig`, waits up to `seconds` for the end, then kills outright.
    void Stop(int sig, double seconds);

  private:
    pid_t pid_ = -1;
    int status_ = 0;
};

/// The game's window on a display (`env` is "DISPLAY=:N ") and its size in screen points; an
/// empty id when no window named Twirlix comes up within kPatientSeconds.
struct GameWindow {
    std::string id;
    int width = 0, height = 0;
};
GameWindow FindGameWindow(const std::string& env);

/// Starts a virtual X server on a free display in `server`; gives its name (":93") once it
/// accepts connections, or nullopt (no Xvfb, no free display, or it did not come up).
std::optional<std::string> StartXvfb(Child& server, const std::string& folder,
                                     const std::string& screen = "720x1280x24");

}  // namespace testing_support
