// The real game in a real (virtual) X display, driven by real mouse clicks on the menu: the
// sound switch stores its choice and the Play button leads into the game scene. Skipped where
// Xvfb or xdotool is missing. The processes run in real time, so the checks poll with deadlines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "support/headless_test.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
    return engine::ReadWholeFile(path).value_or("");
}

bool Exists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

bool HaveTool(const char* name) {
    return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

/// Polls `done` every 20 ms until it holds or `seconds` have passed.
bool WaitFor(double seconds, const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

/// The output of a shell command, trailing newline removed.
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

/// A child process with its output in files; killed and reaped when it goes out of scope.
class Child {
  public:
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() { Stop(SIGKILL, 0); }

    bool Start(std::vector<std::string> args, const std::vector<std::string>& extraEnv,
               const std::string& outPath, const std::string& errPath) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::vector<std::string> env(extraEnv);
        for (char** e = environ; *e; ++e) env.emplace_back(*e);
        std::vector<char*> argv, envp;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int rc = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }
    bool Running() {
        if (pid_ <= 0) return false;
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
        return pid_ > 0;
    }
    /// Sends `sig`, waits up to `seconds` for the end, then kills outright.
    void Stop(int sig, double seconds) {
        if (pid_ <= 0) return;
        kill(pid_, sig);
        if (!WaitFor(seconds, [this] { return !Running(); })) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
};

/// A display number with no server on it.
std::optional<int> FreeDisplay() {
    for (int n = 90; n < 190; ++n)
        if (!Exists("/tmp/.X" + std::to_string(n) + "-lock") &&
            !Exists("/tmp/.X11-unix/X" + std::to_string(n)))
            return n;
    return std::nullopt;
}

/// The stored "sound" value, or nullopt while the file does not hold one.
std::optional<float> StoredSound(const std::string& prefsPath) {
    const nlohmann::json prefs = nlohmann::json::parse(ReadAll(prefsPath), nullptr, false);
    if (!prefs.is_object() || !prefs.contains("floats")) return std::nullopt;
    const nlohmann::json& floats = prefs["floats"];
    if (!floats.is_object() || !floats.contains("sound") || !floats["sound"].is_number())
        return std::nullopt;
    return floats["sound"].get<float>();
}

// The menu layout's design size and where its buttons sit in it (canvas units, y up).
constexpr float kLayoutWidth = 1080, kLayoutHeight = 1920;
constexpr float kPlayX = 540, kPlayY = 400;
constexpr float kSoundX = 120, kSoundY = 1920 - 120;

TEST(WindowXvfb, MouseClicksOnTheMenuSwitchSoundAndStartTheGame) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const std::optional<int> display = FreeDisplay();
    if (!display) GTEST_SKIP() << "no free X display number";
    const std::string displayName = ":" + std::to_string(*display);
    const std::string folder = testing_support::MakeTempFolder();
    struct Cleanup {
        std::string folder;
        ~Cleanup() { testing_support::RemoveFolder(folder); }
    } cleanup{folder};

    Child xvfb;
    ASSERT_TRUE(xvfb.Start({"Xvfb", displayName, "-screen", "0", "720x1280x24", "-nolisten", "tcp"},
                           {}, folder + "/xvfb.out", folder + "/xvfb.err"));
    ASSERT_TRUE(WaitFor(5, [&] { return Exists("/tmp/.X11-unix/X" + std::to_string(*display)); }))
        << "Xvfb did not come up: " << ReadAll(folder + "/xvfb.err");

    const std::string err = folder + "/game.err";
    const std::string prefsPath = folder + "/data/preferences.json";
    Child game;
    ASSERT_TRUE(game.Start(
        {TWIRLIX_BINARY, "--data-dir", folder + "/data", "--scene", "1", "--size", "360x640"},
        {"DISPLAY=" + displayName, "TWIRLIX_TRACE_SCENES=1"}, folder + "/game.out", err));
    ASSERT_TRUE(WaitFor(8, [&] {
        return ReadAll(err).find("scene 1 loaded") != std::string::npos;
    })) << ReadAll(err);

    const std::string env = "DISPLAY=" + displayName + " ";
    const std::string window =
        RunShell(env + "timeout 8 xdotool search --sync --name Twirlix | head -n 1");
    ASSERT_FALSE(window.empty()) << "no window named Twirlix";
    const std::string geometry = RunShell(env + "xdotool getwindowgeometry --shell " + window);
    int width = 0, height = 0;
    std::istringstream lines(geometry);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("WIDTH=", 0) == 0) width = std::stoi(line.substr(6));
        if (line.rfind("HEIGHT=", 0) == 0) height = std::stoi(line.substr(7));
    }
    ASSERT_GT(width, 0) << geometry;
    ASSERT_GT(height, 0) << geometry;

    // The canvas scales from the layout by the geometric mean of the width and height ratios.
    const float scale = std::sqrt(width / kLayoutWidth * (height / kLayoutHeight));
    auto click = [&](float x, float y) {
        const int px = static_cast<int>(std::lround(width / 2.0f + (x - kLayoutWidth / 2) * scale));
        const int py = static_cast<int>(std::lround(height - y * scale));
        RunShell(env + "xdotool mousemove --window " + window + " " + std::to_string(px) + " " +
                 std::to_string(py) + " click 1");
    };

    click(kSoundX, kSoundY);
    EXPECT_TRUE(WaitFor(4, [&] { return StoredSound(prefsPath) == 0.0f; }))
        << "sound not switched off: " << ReadAll(prefsPath);
    click(kSoundX, kSoundY);
    EXPECT_TRUE(WaitFor(4, [&] { return StoredSound(prefsPath) == 1.0f; }))
        << "sound not switched back on: " << ReadAll(prefsPath);

    click(kPlayX, kPlayY);
    EXPECT_TRUE(WaitFor(5, [&] {
        return ReadAll(err).find("scene 2 loaded") != std::string::npos;
    })) << ReadAll(err);

    game.Stop(SIGTERM, 5);
    xvfb.Stop(SIGTERM, 3);
}

}  // namespace
