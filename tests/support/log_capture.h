#pragma once
// What the engine's log channels said, for tests to look at, and a way to keep them quiet.
#include <string>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace testing_support {

/// Captures the debug log, the diagnostics and the notices for the object's lifetime, then
/// puts back the sinks there were before.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::vector<std::string> debug;
    std::vector<std::string> diagnostics;  ///< notices included
    std::vector<std::string> notices;
    int CountDebug(std::string_view line) const;

  private:
    engine::LogSink oldDebug_, oldDiag_, oldNotice_;
};

/// Drops every diagnostic from now on (a LogCapture still sees them while it lives).
void QuietDiagnostics();

}  // namespace testing_support
