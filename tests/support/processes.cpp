/*
 * Runs other programs for the tests: shell commands whose output is collected, and children that
 * are spawned, polled and stopped. A Child keeps its pid until Running reaps it; Wait and Stop
 * both poll Running through WaitFor. StartXvfb builds on these and returns a display name such as
 * ":12", while FindGameWindow asks xdotool for the window's id and size, with env put before each
 * command.
 */
#include "support/processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <thread>

extern char** environ;

namespace testing_support {
namespace {
bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}
}  // namespace

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

bool WaitFor(double seconds, const std::function<bool()>& done) {
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look after the deadline, so a wait of 0 seconds still asks once.
    return done();
}

// Only standard output is collected unless the command redirects; the exit status is dropped, so a
// failed command may look like an empty answer.
std::string RunShell(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool Child::Start(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
                  const std::string& outPath, const std::string& errPath, const std::string& cwd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child carries out these actions in order, so relative output paths are resolved inside
    // cwd.
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    // Extra entries go before the inherited ones: a lookup that stops at the first match, as
    // glibc's getenv does, finds them.
    std::vector<std::string> env(extraEnv);
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    // These arrays point into args and env, which must not change from here until the spawn.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0;
}

bool Child::Running() {
    if (pid_ <= 0) return false;
    // Reaping keeps the exit status for Wait; the pid is then forgotten, since the system may give
    // it to another process.
    if (waitpid(pid_, &status_, WNOHANG) == pid_) pid_ = -1;
    return pid_ > 0;
}

// Empty both when time runs out, with the child left running, and when a signal ended it.
std::optional<int> Child::Wait(double seconds) {
    if (!WaitFor(seconds, [this] { return !Running(); })) return std::nullopt;
    if (!WIFEXITED(status_)) return std::nullopt;
    return WEXITSTATUS(status_);
}

void Child::Stop(int sig, double seconds) {
    if (pid_ <= 0) return;
    kill(pid_, sig);
    if (!WaitFor(seconds, [this] { return !Running(); })) {
        // SIGKILL cannot be caught or ignored, so the blocking wait after it has no time limit.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

std::optional<std::string> StartXvfb(Child& server, const std::string& folder,
                                     const std::string& screen) {
    if (!HaveTool("Xvfb")) return std::nullopt;
    // The server picks a free display itself and writes its number to its standard output
    // (-displayfd), so parallel tests never race each other for one number. An X server resets
    // itself when its last client leaves, and a connection made during the reset fails (SDL
    // then falls back to its offscreen driver); a test that looks for a display and then opens
    // a window is that case, and a loaded machine makes the reset long: -noreset.
    const std::string out = folder + "/xvfb.out";
    if (!server.Start(
            {"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"}, {},
            out, folder + "/xvfb.err"))
        return std::nullopt;
    std::string number;
    const bool told = WaitFor(kPatientSeconds, [&] {
        std::string text;
        if (FILE* f = std::fopen(out.c_str(), "r")) {
            char buffer[64];
            while (std::fgets(buffer, sizeof buffer, f)) text += buffer;
            std::fclose(f);
        }
        // Only a newline proves the number whole: "1" may be the start of "12". A server that has
        // died ends the wait with number still empty.
        if (text.empty() || text.back() != '\n') return !server.Running();
        number = text.substr(0, text.size() - 1);
        return true;
    });
    if (!told || number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
        server.Stop(SIGTERM, 1);
        return std::nullopt;
    }
    const std::string socket = "/tmp/.X11-unix/X" + number;
    if (!WaitFor(kPatientSeconds, [&] { return Exists(socket) || !server.Running(); }) ||
        !server.Running()) {
        server.Stop(SIGTERM, 1);
        return std::nullopt;
    }
    return ":" + number;
}

GameWindow FindGameWindow(const std::string& env) {
    GameWindow w;
    // --sync blocks until a window matches, so timeout bounds it; env stands directly before the
    // command and needs its own trailing space.
    w.id = RunShell(env + "timeout " + std::to_string(static_cast<int>(kPatientSeconds)) +
                    " xdotool search --sync --name Twirlix | head -n 1");
    if (w.id.empty()) return w;
    std::istringstream lines(RunShell(env + "xdotool getwindowgeometry --shell " + w.id));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0) w.width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) w.height = std::stoi(line.substr(7));
    }
    return w;
}

}  // namespace testing_support
