/*
 * Points descriptor 2 at /dev/null and later back at a saved duplicate; saved_ stays -1 when
 * nothing was redirected, and the destructor then does nothing.
 */
#include "platform/quiet_stderr.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/backend/engine_context.h"

namespace engine {
void ShowLibraryLogs(bool show) {
    Context().log.showLibraryLogs = show;
}

QuietStderr::QuietStderr() {
    if (Context().log.showLibraryLogs) return;
    // Lines buffered before the switch would otherwise go to /dev/null.
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(null);
}

QuietStderr::~QuietStderr() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace engine
