/*
 * Starts one child program at a time and follows it through pid_, which is positive from a
 * successful Start until Poll or Kill has reaped the child. It then returns to -1 at once, since
 * the system may give the old number to another process.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/files.h"

extern char** environ;

namespace engine {

std::string OwnExecutable() {
#ifdef __EMSCRIPTEN__
    return {};
#else
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink writes no terminator, so the string is built from the count it returns.
    if (n <= 0) return {};
    return std::string(path, static_cast<std::size_t>(n));
#endif
}

ChildProcess::~ChildProcess() {
    Kill();
}

Outcome<void> ChildProcess::Start(const std::vector<std::string>& args,
                                  const std::string& logPath) {
    // A child that has ended still counts as started until Poll or Kill reaps it.
    if (Started()) return Failure{"a program is running already"};
    if (args.empty()) return Failure{"no program to start"};
    std::vector<char*> argv;
    // The pointers borrow from `args`, which outlives the spawn call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0600);
    // Must follow the opening of 1, so that errors share the log's open file.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int error = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return Failure{"cannot start " + args[0] + ": " + ErrorText(error)};
    pid_ = pid;
    return {};
}

std::optional<ChildProcess::Ending> ChildProcess::Poll() {
    if (!Started()) return std::nullopt;
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    // Still running, so pid_ is kept for the next call.
    if (done == 0) return std::nullopt;
    pid_ = -1;
    if (done < 0) return Ending{};  // reaped elsewhere: its ending is lost
    if (WIFEXITED(status)) return Ending{.exitCode = WEXITSTATUS(status)};
    // An exit with code 3 gives {3, 0}; an end by SIGKILL gives {-1, 9}.
    return Ending{.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0};
}

void ChildProcess::Kill() {
    if (!Started()) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    // A signal to the game can interrupt the wait, which is then taken up again; any other error
    // ends it.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace engine
