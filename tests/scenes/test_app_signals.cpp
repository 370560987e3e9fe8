// The real binary under a termination signal: after start-up it leaves through the quit path
// (one save, the records stored); during the logo it leaves without saving. Also what only the
// whole process shows: two games on one data folder, the exit status of a run that could not
// save, memory that stays flat however long a run is. These run the process in real time,
// since the process and its signal handling are what is being tested.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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
    GameProcess() : folder_(testing_support::MakeTempFolder()), data_(folder_ + "/data") {}
    /// A game on the data folder of another.
    explicit GameProcess(std::string dataFolder)
        : folder_(testing_support::MakeTempFolder()), data_(std::move(dataFolder)) {}
    ~GameProcess() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        testing_support::RemoveFolder(folder_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Launch(const std::vector<std::string>& extra = {}) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, StdoutPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, StderrPath().c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::vector<std::string> args{TWIRLIX_BINARY, "--headless", "--data-dir", data_};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid_, TWIRLIX_BINARY, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        return rc == 0;
    }

    /// Polls until the preference file holds `text`; false after `seconds`.
    bool WaitForPreference(const std::string& text, double seconds) {
        return WaitUntil(seconds,
                         [&] { return ReadAll(PreferencePath()).find(text) != std::string::npos; });
    }

    /// Launches the game with an input script that saves a picture of its first frame, and
    /// waits until that picture is there: the signal handlers were installed before the first
    /// frame, and start-up has begun showing the logo. False if it never comes.
    bool LaunchAndWaitForTheFirstFrame(std::vector<std::string> extra, double seconds) {
        const std::string picture = folder_ + "/first-frame.png";
        const std::string script = folder_ + "/first-frame.txt";
        if (!engine::WriteFileAtomic(script, "0 screenshot " + picture + "\n")) return false;
        extra.insert(extra.end(), {"--input", script});
        if (!Launch(extra)) return false;
        return WaitUntil(seconds, [&] { return std::filesystem::exists(picture); });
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
    const std::string& DataFolder() const { return data_; }

  private:
    bool WaitUntil(double seconds, const std::function<bool()>& done) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            if (done()) return true;
            if (HasExited()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool HasExited() {
        if (exited_) return true;
        if (waitpid(pid_, &status_, WNOHANG) == pid_) exited_ = true;
        return exited_;
    }
    std::string StdoutPath() const { return folder_ + "/stdout.txt"; }
    std::string StderrPath() const { return folder_ + "/stderr.txt"; }
    std::string PreferencePath() const { return data_ + "/preferences.json"; }

    std::string folder_;
    std::string data_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool exited_ = false;
};

void ExpectExit(const std::optional<int>& status, int code) {
    ASSERT_TRUE(status.has_value()) << "the game did not stop";
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), code);
}

void ExpectCleanExit(const std::optional<int>& status) {
    ExpectExit(status, 0);
}

TEST(AppSignals, EveryTerminationSignalAfterStartupSavesOnceAndStoresTheRecords) {
    // A closed terminal and Ctrl-\ must not lose the game any more than Ctrl-C does.
    for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(strsignal(sig));
        GameProcess game;
        ASSERT_TRUE(game.Launch());
        // Start-up ends in the frame of its date check, whose date reaches the disk at the end
        // of that frame: once it is there, the next save is the quit's.
        ASSERT_TRUE(game.WaitForPreference("lastsignin", 10.0))
            << "start-up never ran its date check";
        game.Signal(sig);
        ExpectCleanExit(game.WaitForExit(10.0));

        EXPECT_EQ(CountOf(game.Stderr(), "Data Saved"), 1) << game.Stderr();
        // The debug log stays out of stdout, which holds the summary line alone.
        const std::string out = game.Stdout();
        EXPECT_EQ(CountOf(out, "\n"), 1) << out;
        EXPECT_EQ(out.rfind("{\"level\":", 0), 0u) << out;
        const std::string prefs = game.Preferences();
        for (const char* key :
             {"records_maxlength", "records_maxdistance", "records_maxmultiplier"})
            EXPECT_NE(prefs.find(key), std::string::npos) << key << " in " << prefs;
    }
}

TEST(AppSignals, TerminatingDuringTheLogoSavesNothing) {
    GameProcess game;
    // A microsecond per frame: the logo's half second of fade takes half a million frames, so
    // the signal arrives while it shows however slowly this test gets to send it.
    ASSERT_TRUE(game.LaunchAndWaitForTheFirstFrame({"--fixed-delta", "0.000001"}, 30.0))
        << "the first frame never showed";
    game.Signal(SIGTERM);
    ExpectCleanExit(game.WaitForExit(10.0));

    EXPECT_EQ(CountOf(game.Stderr(), "Data Saved"), 0) << game.Stderr();
    EXPECT_EQ(game.Preferences().find("lastsignin"), std::string::npos)
        << "the signal was meant to arrive while the logo still showed";
}

TEST(AppData, ASecondGameOnTheSameFolderPlaysWithoutSaving) {
    GameProcess first;
    ASSERT_TRUE(first.Launch());
    // Once start-up is over the first game writes nothing until it quits.
    ASSERT_TRUE(first.WaitForPreference("lastsignin", 10.0));
    const std::string before = first.Preferences();

    GameProcess second(first.DataFolder());
    ASSERT_TRUE(second.Launch({"--fixed-delta", "0.02", "--frames", "200"}));
    // It plays, but the folder is the first game's: it says so, writes nothing and, having
    // kept nothing, fails.
    ExpectExit(second.WaitForExit(30.0), 1);
    EXPECT_NE(second.Stderr().find("in use by another Twirlix"), std::string::npos)
        << second.Stderr();
    EXPECT_EQ(CountOf(second.Stderr(), "Data Saved"), 0);
    EXPECT_EQ(first.Preferences(), before);

    first.Signal(SIGTERM);
    ExpectCleanExit(first.WaitForExit(10.0));
    EXPECT_EQ(CountOf(first.Stderr(), "Data Saved"), 1);
    EXPECT_EQ(first.Stderr(), "[log] Data Saved\n") << "nothing but the one save";
    // Only the game's own files are there: no temporary of either game was left or published.
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(first.DataFolder()))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"PresetPaints", "RandomPaints", "preferences.json"}));
}

TEST(AppData, AHeadlessRunThatCouldNotSaveFailsAndSaysWhy) {
    GameProcess game;
    // The data folder would have to be made inside a plain file.
    ASSERT_TRUE(engine::WriteFileAtomic(game.DataFolder(), "not a folder"));
    ASSERT_TRUE(game.Launch(
        {"--data-dir", game.DataFolder() + "/inside", "--fixed-delta", "0.02", "--frames", "200"}));
    ExpectExit(game.WaitForExit(30.0), 1);
    EXPECT_EQ(CountOf(game.Stderr(), "Data Saved"), 0) << game.Stderr();
    EXPECT_NE(game.Stderr().find("cannot create the data folder " + game.DataFolder() +
                                 "/inside (Not a directory)"),
              std::string::npos)
        << game.Stderr();
    EXPECT_NE(game.Stderr().find("progress not saved"), std::string::npos) << game.Stderr();
}

// The frame-time summary of a long run must not keep a record of every frame.
TEST(AppData, MemoryStaysFlatHoweverManyFramesARunHas) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer keeps freed memory in quarantine";
#endif
#endif
    const auto peakKiB = [](long long frames) {
        GameProcess game;
        EXPECT_TRUE(game.Launch({"--size", "16x16", "--scene", "1", "--fixed-delta", "0.001",
                                 "--frames", std::to_string(frames)}));
        ExpectCleanExit(game.WaitForExit(120.0));
        const std::string out = game.Stdout();
        const size_t at = out.find("\"peakMemoryKiB\":");
        EXPECT_NE(at, std::string::npos) << out;
        return at == std::string::npos ? 0L : std::stol(out.substr(at + 16));
    };
    // Both runs are long enough to fill the summary's one-minute windows (60,000 frames of game
    // time here, at most 65,536 kept), so all they may differ by is the noise of the heap;
    // 160,000 more frames at 16 bytes each would be 2.5 MB.
    const long shortRun = peakKiB(140000);
    const long longRun = peakKiB(300000);
    EXPECT_LT(longRun - shortRun, 1500) << shortRun << " KiB, then " << longRun << " KiB";
}

}  // namespace
