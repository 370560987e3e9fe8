#pragma once
// A program the game starts and keeps an eye on without waiting for it: started without a
// shell (so no argument is ever read as a command), its output into a file, asked each frame
// whether it has ended, and stopped and reaped when its owner goes. The browser build cannot
// start programs; Start fails there.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace engine {

/// This program's own executable ("" when it cannot be found), to start again as a helper.
std::string OwnExecutable();

class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    /// A child still running is killed and reaped.
    ~ChildProcess();

    /// Starts `args` (the program first, looked up on PATH unless it has a slash) with the
    /// game's environment, no input, and its output and errors appended to `logPath`.
    Outcome<void> Start(const std::vector<std::string>& args, const std::string& logPath);
    bool Started() const { return pid_ > 0; }

    /// How a child ended.
    struct Ending {
        int exitCode = -1;  ///< -1 when a signal ended it
        int signal = 0;     ///< the signal that ended it, 0 when it exited
    };
    /// Without waiting: how it ended, or nullopt while it runs (or was never started).
    std::optional<Ending> Poll();
    /// Ends it (SIGKILL) and reaps it; nothing when not running.
    void Kill();

  private:
    pid_t pid_ = -1;
};

}  // namespace engine
