// The real binary under a termination signal: after start-up it leaves through the quit path
// (one save, the records stored); during the logo it leaves without saving. These run the
// process in real time, since the process and its signal handling are what is being tested.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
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

int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The game running headless on its own data folder, its stdout and stderr in files.
class GameProcess {
  public:
    GameProcess() : folder_(testing_support::MakeTempFolder()) {}
    ~GameProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        testing_support::RemoveFolder(folder_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Launch() {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, StdoutPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, StderrPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{TWIRLIX_BINARY, "--headless", "--data-dir",
                                      folder_ + "/data"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, TWIRLIX_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }

    /// Polls until the preference file holds `text`; false after `seconds`.
    bool WaitForPreference(const std::string& text, double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (ReadAll(PreferencePath()).find(text) != std::string::npos) return true;
            if (HasExited()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Signal(int sig) { kill(pid_, sig); }

    /// The wait status once the process ends, or nullopt if it is still running after `seconds`.
    std::optional<int> WaitForExit(double seconds) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (HasExited()) return status_;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return std::nullopt;
    }

    std::string Stdout() const { return ReadAll(StdoutPath()); }
    /// The debug log and the diagnostics.
    std::string Stderr() const { return ReadAll(StderrPath()); }
    std::string Preferences() const { return ReadAll(PreferencePath()); }

  private:
    bool HasExited() {
        if (exited_) return true;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }
    std::string StdoutPath() const { return folder_ + "/stdout.txt"; }
    std::string StderrPath() const { return folder_ + "/stderr.txt"; }
    std::string PreferencePath() const { return folder_ + "/data/preferences.json"; }

    std::string folder_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
};

void ExpectCleanExit(const std::optional<int>& status) {
    ASSERT_TRUE(status.has_value()) << "the game did not stop after the signal";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 0);
}

TEST(AppSignals, TerminatingAfterStartupSavesOnceAndStoresTheRecords) {
    GameProcess game;
    ASSERT_TRUE(game.Launch());
    ASSERT_TRUE(game.WaitForPreference("lastsignin", 10.0)) << "start-up never ran its date check";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    game.Signal(SIGTERM);
    ExpectCleanExit(game.WaitForExit(10.0));

    EXPECT_EQ(CountOf(game.Stderr(), "Data Saved"), 1) << game.Stderr();
    // The debug log stays out of stdout, which holds the summary line alone.
    const std::string out = game.Stdout();
    EXPECT_EQ(CountOf(out, "\n"), 1) << out;
    EXPECT_EQ(out.rfind("{\"level\":", 0), 0u) << out;
    const std::string prefs = game.Preferences();
    for (const char* key : {"records_maxlength", "records_maxdistance", "records_maxmultiplier"})
        EXPECT_NE(prefs.find(key), std::string::npos) << key << " in " << prefs;
}

TEST(AppSignals, TerminatingDuringTheLogoSavesNothing) {
    GameProcess game;
    ASSERT_TRUE(game.Launch());
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    game.Signal(SIGTERM);
    ExpectCleanExit(game.WaitForExit(10.0));

    EXPECT_EQ(CountOf(game.Stderr(), "Data Saved"), 0) << game.Stderr();
    EXPECT_EQ(game.Preferences().find("lastsignin"), std::string::npos)
        << "the signal was meant to arrive while the logo still showed";
}

}  // namespace
