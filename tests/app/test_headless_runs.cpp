// The real binary run headless as the README runs it: what it prints where, what it keeps, and
// the exit codes of runs that cannot do what they were asked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/image_file.h"
#include "support/case_names.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

using testing_support::Child;

// An empty exitCode equals no number, so a check against 0 fails for it as for a wrong code.
struct Outcome {
    std::optional<int> exitCode;
    std::string out, err;
};

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override { folder = testing_support::MakeTempFolder(); }
    void TearDown() override { testing_support::RemoveFolder(folder); }

    /// Runs the game to its end; its data folder rule sees only this test's XDG folder, and the
    /// player's pictures folder is this test's Home() + "/Pictures".
    Outcome Launch(std::vector<std::string> args, std::vector<std::string> env = {},
                   const std::string& cwd = "") {
        args.insert(args.begin(), TWIRLIX_BINARY);
        Child game;
        const std::string out = folder + "/out.txt", err = folder + "/err.txt";
        env.push_back("XDG_DATA_HOME=" + Xdg());
        env.push_back("TMPDIR=" + folder);
        env.push_back("HOME=" + Home());
        env.push_back("XDG_CONFIG_HOME=" + Home() + "/.config");
        env.push_back("XDG_PICTURES_DIR=");
        EXPECT_TRUE(game.Start(args, env, out, err, cwd));
        Outcome run;
        run.exitCode = game.Wait(240);
        run.out = engine::ReadWholeFile(out).value_or("");
        run.err = engine::ReadWholeFile(err).value_or("");
        return run;
    }
    std::string Xdg() const { return folder + "/xdg"; }
    std::string Home() const { return folder + "/home"; }

    std::string folder;
};

/// The lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final line break adds no extra entry: "a\n" gives one line, "a\n\n" gives two, the second
    // empty.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    // The search moves on by one character, so overlapping finds count too: "aa" occurs twice in
    // "aaa".
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Plays one run with a planned miss and no data folder given. The summary must be the only thing
// on stdout, and the folder named on stderr must be gone after the exit.
TEST_F(HeadlessRun, StdoutIsOneJsonLineAndProgressStaysInATemporaryFolder) {
    const Outcome run =
        Launch({"--headless", "--size", "270x480", "--scene", "2", "--autoplay", "--autoplay-miss",
                "6", "--fixed-delta", "0.0166667", "--frames", "900", "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    // With exceptions off, bad JSON yields a discarded value that is not an object, so the next
    // check fails and prints the line instead of throwing.
    const nlohmann::json summary = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(summary.is_object()) << lines[0];
    EXPECT_EQ(summary.value("misses", -1), 1) << "the run ended and saved";
    // The level start is a checkpoint save too, so at least the game over's.
    EXPECT_GE(Count(run.err, "Data Saved"), 1) << run.err;

    // The path must begin with this test's folder, which shows that the game followed TMPDIR.
    const std::string said = "progress is kept in " + folder + "/twirlix-headless-";
    EXPECT_EQ(Count(run.err, said), 1) << run.err;
    EXPECT_EQ(Count(run.err, "removed at exit"), 1) << run.err;
    const size_t from = run.err.find(folder + "/twirlix-headless-");
    const size_t to = run.err.find(" and removed at exit");
    // The order is checked as well, because to - from is unsigned and would wrap around if the end
    // came first.
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << run.err;
    // From "/tmp/a/twirlix-headless-1 and removed at exit" this cuts "/tmp/a/twirlix-headless-1".
    const std::string temporary = run.err.substr(from, to - from);
    EXPECT_FALSE(engine::FolderExists(temporary)) << temporary << " was left behind";
    EXPECT_FALSE(engine::FolderExists(Xdg() + "/twirlix")) << "the player's folder was touched";
}

// The two launches share their arguments and folders, so any difference in the summaries comes
// from the game, or from progress carried over from the first run.
TEST_F(HeadlessRun, TheSameSeedPlaysTheSameRunTwice) {
    const std::vector<std::string> args = {"--headless", "--size",     "270x480",       "--scene",
                                           "2",          "--autoplay", "--fixed-delta", "0.0166667",
                                           "--frames",   "2400",       "--seed",        "5"};
    const Outcome first = Launch(args), second = Launch(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    const nlohmann::json a = nlohmann::json::parse(first.out, nullptr, false);
    const nlohmann::json b = nlohmann::json::parse(second.out, nullptr, false);
    ASSERT_TRUE(a.is_object() && b.is_object()) << first.out << second.out;
    // Had the first run stayed on level 1, progress leaking into the second might go unnoticed; a
    // higher level reached makes such a leak show in the comparison.
    ASSERT_GE(a.value("level", 0), 2) << "the first run reached a new level, which is kept";
    // The defaults differ, -1 against -2, so a key absent from both summaries fails instead of
    // comparing equal.
    for (const char* key : {"level", "score", "distance", "crystals", "taps", "perfectTaps"})
        EXPECT_EQ(a.value(key, -1), b.value(key, -2)) << key;
}

// The summary counts the taps the rod judged, whoever made them: scripted taps and key presses
// go through the input path a finger takes, the one that ends the run is a miss, and those made
// after the game over reach no rod.
TEST_F(HeadlessRun, TheSummaryCountsEveryTapThatReachesTheRod) {
    constexpr int kPresses = 40;
    for (const char* press : {"tap 135 450", "key space"}) {
        SCOPED_TRACE(press);
        std::string script;
        for (int i = 0; i < kPresses; ++i)
            script += std::to_string(60 + 25 * i) + " " + press + "\n";
        const std::string file = folder + "/presses.txt";
        ASSERT_TRUE(engine::WriteFileAtomic(file, script));
        const Outcome run =
            Launch({"--headless", "--size", "270x480", "--scene", "2", "--fixed-delta", "0.0166667",
                    "--frames", "1200", "--seed", "3", "--input", file});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json summary = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << run.out;
        EXPECT_EQ(summary.value("misses", -1), 1) << "the first miss ends the run";
        EXPECT_GE(summary.value("taps", -1), 1);
        EXPECT_LT(summary.value("taps", kPresses), kPresses) << "a press after the end is no tap";
        EXPECT_EQ(summary.value("perfectTaps", -1), 0);
    }
}

// A run on the system's entropy names its seed once on stderr and in the summary, and that seed
// given back plays the same run; a given seed is the one named.
TEST_F(HeadlessRun, EveryRunNamesItsSeedAndTheNamedSeedPlaysItAgain) {
    // Short runs: on some routes the built-in player's look-ahead grows costly late in a run,
    // and the seeds here are the system's, so a long run could take a minute under the
    // sanitizers on a busy machine.
    const std::vector<std::string> args = {"--headless", "--size",     "270x480",       "--scene",
                                           "2",          "--autoplay", "--fixed-delta", "0.0166667",
                                           "--frames",   "600"};
    std::vector<nlohmann::json> summaries;
    std::vector<std::string> seeds;
    for (int launch = 0; launch < 3; ++launch) {
        std::vector<std::string> withSeed = args;
        if (launch == 2) withSeed.insert(withSeed.end(), {"--seed", seeds[0]});
        const Outcome run = Launch(withSeed);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(Count(run.err, "random seed "), 1) << run.err;
        const size_t at = run.err.find("random seed ") + std::string("random seed ").size();
        const std::string seed = run.err.substr(at, run.err.find(' ', at) - at);
        EXPECT_EQ(Count(run.err, "--seed " + seed + " plays this run again"), 1) << run.err;
        const nlohmann::json summary = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << run.out;
        ASSERT_TRUE(summary.contains("seed")) << run.out;
        EXPECT_EQ(std::to_string(summary["seed"].get<unsigned>()), seed);
        seeds.push_back(seed);
        summaries.push_back(summary);
    }
    EXPECT_NE(seeds[0], seeds[1]) << "two launches drew the same seed";
    EXPECT_EQ(seeds[2], seeds[0]);
    for (const char* key : {"level", "score", "distance", "crystals", "taps", "perfectTaps"})
        EXPECT_EQ(summaries[0].value(key, -1), summaries[2].value(key, -2)) << key;
}

// The screen in memory is drawn by several threads, each on small pieces of rows (and by one
// thread alone in larger bands): the pictures must be those of one thread drawing alone, byte
// for byte (the run's HUD has pictures filled part way round, its route turned pictures, its
// counters text), at a screen whose height is a whole number of pieces and at one whose last
// piece is cut short, with fewer threads than pieces and more helpers than the cores.
TEST_F(HeadlessRun, OneDrawingThreadOrManyDrawTheSameScreen) {
    for (const char* size : {"540x960", "301x487"}) {
        std::vector<std::string> pictures;
        for (const char* threads : {"1", "3", "8", "16", "lots"}) {
            const std::string shot = folder + "/threads" + threads + "-" + size + ".png";
            const Outcome run =
                Launch({"--headless", "--size", size, "--scene", "2", "--autoplay", "--fixed-delta",
                        "0.0166667", "--frames", "420", "--seed", "5", "--screenshot", shot},
                       {std::string("TWIRLIX_DRAW_THREADS=") + threads});
            ASSERT_EQ(run.exitCode, 0) << run.err;
            pictures.push_back(engine::ReadWholeFile(shot).value_or(""));
            ASSERT_FALSE(pictures.back().empty()) << shot;
            // A setting that is not a count is named once, and the default count draws.
            EXPECT_EQ(Count(run.err, "TWIRLIX_DRAW_THREADS=lots is not a number"),
                      std::string(threads) == "lots" ? 1 : 0)
                << run.err;
        }
        for (size_t i = 1; i < pictures.size(); ++i)
            EXPECT_EQ(pictures[0], pictures[i]) << size << " " << i;
    }
}

TEST_F(HeadlessRun, PeakMemoryIsTheGamesOwnNotItsLaunchers) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow memory dwarfs the figures compared here";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's shadow memory dwarfs the figures compared here";
#endif
#endif
    // 200 MiB held and touched by this process while it launches the game.
    constexpr std::size_t kLauncherBytes = 200u << 20;
    std::vector<char> held(kLauncherBytes);
    for (std::size_t i = 0; i < held.size(); i += 4096) held[i] = static_cast<char>(i >> 12);
    const Outcome run = Launch({"--headless", "--size", "64x64", "--scene", "1", "--fixed-delta",
                                "0.0166667", "--frames", "3", "--memory-report"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json summary = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << run.out;
    const long peak = summary.value("peakMemoryKiB", -1L);
    const long reported = summary["memory"].value("peakRssKiB", -1L);
    // A 64x64 game holds a few tens of MiB (code, libraries, its pictures); the launcher's 200
    // MiB would lift both figures past 200.
    EXPECT_GT(peak, 1000) << run.out;
    EXPECT_LT(peak, 150 * 1024) << run.out;
    EXPECT_GT(reported, 1000) << run.out;
    EXPECT_LT(reported, 150 * 1024) << run.out;
    EXPECT_NE(held[kLauncherBytes - 4096], 1) << "kept alive until the game has run";
}

TEST_F(HeadlessRun, RunAfterRunVisitsTheGameOverTheMenuAndTheShopAndNamesTheSlowestFrames) {
    Child game;
    const std::string out = folder + "/out.txt", err = folder + "/err.txt";
    ASSERT_TRUE(game.Start(
        {TWIRLIX_BINARY, "--headless", "--size", "270x480", "--autoplay", "--autoplay-miss", "5",
         "--autoplay-again", "--fixed-delta", "0.0166667", "--frames", "4000", "--seed", "3"},
        {"XDG_DATA_HOME=" + Xdg(), "TMPDIR=" + folder, "TWIRLIX_TRACE_SCENES=1"}, out, err));
    ASSERT_EQ(game.Wait(240), 0) << engine::ReadWholeFile(err).value_or("");
    const std::string said = engine::ReadWholeFile(err).value_or("");
    // Each way on from a game over is taken: to the menu, to the shop, straight into a run.
    EXPECT_GE(Count(said, "scene 1 loaded"), 3) << said;
    EXPECT_GE(Count(said, "scene 2 loaded"), 4) << said;
    EXPECT_GE(Count(said, "scene 3 loaded"), 1) << said;
    const nlohmann::json summary =
        nlohmann::json::parse(engine::ReadWholeFile(out).value_or(""), nullptr, false);
    ASSERT_TRUE(summary.is_object());
    EXPECT_GE(summary.value("misses", 0), 4) << "one planned miss a run";
    const nlohmann::json& slowest = summary["worstFrames"];
    ASSERT_TRUE(slowest.is_array());
    ASSERT_EQ(slowest.size(), 5u);
    double before = 1e18;
    for (const nlohmann::json& frame : slowest) {
        EXPECT_GT(frame.value("frame", 0), 0) << "the first frame is left out";
        EXPECT_LE(frame.value("micros", 0.0), before) << "slowest first";
        before = frame.value("micros", 0.0);
        EXPECT_FALSE(frame.value("scene", std::string()).empty());
    }
    EXPECT_EQ(summary.value("worstFrameAfterFirstMicros", 0.0), slowest[0].value("micros", -1.0));
    EXPECT_GE(summary.value("worstFrameMicros", 0.0), slowest[0].value("micros", 0.0));
}

// The counterpart of the temporary folder: with --data-dir the preferences must still exist after
// the exit, and stderr must not speak of a temporary place.
TEST_F(HeadlessRun, AGivenDataFolderKeepsTheProgress) {
    const std::string data = folder + "/kept";
    const Outcome run = Launch({"--headless", "--size", "270x480", "--frames", "150",
                                "--fixed-delta", "0.0166667", "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(engine::FileExists(data + "/preferences.json"));
    EXPECT_EQ(Count(run.err, "temporary"), 0) << run.err;
    EXPECT_EQ(Count(run.err, "progress is kept in"), 0) << run.err;
}

// A free set earned at a game over waits for the player across a relaunch: the menu's shop
// button of the next launch leads to the free-sets screen, not to the shop.
TEST_F(HeadlessRun, AFreeSetEarnedAtAGameOverIsStillWaitingAfterARelaunch) {
    const std::string data = folder + "/kept";
    ASSERT_TRUE(engine::CreateFolder(data));
    // Level 5 is due two preset sets; a new player owns the default one.
    ASSERT_TRUE(engine::WriteFileAtomic(
        data + "/preferences.json",
        R"({"version":1,"ints":{"level":5,"travelled":100},"floats":{},"strings":{}})"));
    const Outcome played = Launch({"--headless", "--size", "540x960", "--scene", "2", "--autoplay",
                                   "--autoplay-miss", "3", "--fixed-delta", "0.0166667", "--frames",
                                   "900", "--seed", "3", "--data-dir", data});
    ASSERT_EQ(played.exitCode, 0) << played.err;
    ASSERT_EQ(nlohmann::json::parse(played.out, nullptr, false).value("misses", 0), 1)
        << played.out;
    const nlohmann::json stored = nlohmann::json::parse(
        engine::ReadWholeFile(data + "/preferences.json").value_or(""), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    EXPECT_EQ(stored["ints"].value("freesetsavailable", 0), 1) << stored.dump();

    const std::string script = folder + "/shop.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(script, "300 tap 270 875   # the menu's SHOP button\n"));
    const Outcome relaunched =
        Launch({"--headless", "--size", "540x960", "--fixed-delta", "0.0166667", "--frames", "420",
                "--data-dir", data, "--input", script},
               {"TWIRLIX_TRACE_SCENES=1"});
    ASSERT_EQ(relaunched.exitCode, 0) << relaunched.err;
    EXPECT_EQ(Count(relaunched.err, "scene 1 loaded"), 1) << relaunched.err;
    EXPECT_EQ(Count(relaunched.err, "scene 5 loaded"), 1) << relaunched.err;
    EXPECT_EQ(Count(relaunched.err, "scene 3 loaded"), 0) << relaunched.err;
}

// A headless run keeps every picture it saves under a folder of its own and names it: the given
// data folder, else twirlix-pictures in the current directory, which outlives the run (its
// temporary data folder does not). The player's pictures and data folders stay untouched.
struct PictureCase {
    const char* name;
    bool dataDir;        ///< run with --data-dir
    const char* script;  ///< on the showcase at 540x960, with --dev-tools
    const char* saved;   ///< where the picture lands, under the run's pictures folder
    int width;           ///< the picture's: the screen's, or the shared card's whatever the screen
};

class KeptPicture : public HeadlessRun, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(KeptPicture, LandsUnderTheRunsOwnFolderAndTheRunSaysWhere) {
    const PictureCase& c = GetParam();
    const std::string work = folder + "/work", data = folder + "/data";
    ASSERT_TRUE(engine::CreateFolder(work));
    ASSERT_TRUE(engine::CreateFolder(Home()));
    const std::string script = folder + "/pictures.txt";
    ASSERT_TRUE(engine::WriteFileAtomic(script, c.script));
    std::vector<std::string> args = {"--headless",    "--size",      "540x960",  "--scene",
                                     "Showcase",      "--dev-tools", "--frames", "140",
                                     "--fixed-delta", "0.0166667",   "--input",  script};
    if (c.dataDir) args.insert(args.end(), {"--data-dir", data});
    const Outcome run = Launch(args, {}, work);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string root = c.dataDir ? data : work + "/twirlix-pictures";
    EXPECT_EQ(Count(run.err,
                    "pictures saved by the screenshot key or the share panel go to " + root + "\n"),
              1)
        << run.err;
    const auto picture = engine::ReadPngFile(root + "/" + c.saved);
    ASSERT_TRUE(picture) << root << "/" << c.saved << "\n" << run.err;
    EXPECT_EQ(picture->width, c.width);
    EXPECT_FALSE(engine::FolderExists(Home() + "/Pictures")) << "the player's pictures folder";
    EXPECT_FALSE(engine::FolderExists(Xdg() + "/twirlix")) << "the player's data folder";
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptPicture,
    ::testing::Values(
        // SHARE, then the panel's SAVE.
        PictureCase{"share save with a data folder", true, "20 tap 270 830\n100 tap 380 630\n",
                    "Twirlix/Twirlix_1.png", 1080},
        PictureCase{"share save without a data folder", false, "20 tap 270 830\n100 tap 380 630\n",
                    "Twirlix/Twirlix_1.png", 1080},
        PictureCase{"screenshot key with a data folder", true, "20 key j\n",
                    "Screenshots/Screenshot_0.png", 540},
        PictureCase{"screenshot key without a data folder", false, "20 key j\n",
                    "Screenshots/Screenshot_0.png", 540}),
    [](const auto& p) { return testing_support::CaseName(p.param.name); });

// The editor run headless and quit without an edit leaves the designers' file alone: not
// replaced by a copy of the same text (a checkout would see it touched, a read-only install would
// fail the write).
TEST_F(HeadlessRun, TheEditorQuitWithoutAnEditLeavesTheDesignerFileAlone) {
    const std::string app = folder + "/app";
    ASSERT_TRUE(engine::CreateFolder(app + "/Data"));
    std::filesystem::create_directory_symlink(TWIRLIX_BAKED_PICTURES, app + "/Pictures");
    const std::string file = app + "/Data/PresetPaints";
    const auto shipped =
        engine::ReadWholeFile(std::string(TWIRLIX_SOURCE_DIR) + "/data/Data/PresetPaints");
    ASSERT_TRUE(shipped);
    ASSERT_TRUE(engine::WriteFileAtomic(file, *shipped));
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    const std::string data = folder + "/data";
    const Outcome run =
        Launch({"--headless", "--editor", "--size", "480x270", "--frames", "30", "--fixed-delta",
                "0.0166667", "--app-data", app, "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced\n" << run.err;
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(engine::ReadWholeFile(file), shipped);
    EXPECT_NE(run.err.find("designer sets unchanged in " + file), std::string::npos) << run.err;
    EXPECT_FALSE(engine::FileExists(data + "/DesignerPresetPaints.unsaved"));
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;  ///< after "--headless --frames 3 --size 64x64"
    int exitCode;
    const char* says;
    std::string file = {};  ///< written to $T/file first, when not empty
};

// Builds on HeadlessRun, so each row runs with a fresh folder as well.
class RefusedRun : public HeadlessRun, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRun, ExitsWithItsCodeAndSaysWhy) {
    const RefusedCase& c = GetParam();
    if (!c.file.empty()) {
        ASSERT_TRUE(engine::WriteFileAtomic(folder + "/file", c.file));
    }
    std::vector<std::string> args = {"--headless", "--frames", "3", "--size", "64x64"};
    for (std::string a : c.args) {
        for (size_t at = a.find("$T"); at != std::string::npos; at = a.find("$T"))
            a.replace(at, 2, folder);
        args.push_back(a);
    }
    const Outcome run = Launch(args);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    std::string says = c.says;
    if (const size_t at = says.find("$T"); at != std::string::npos) says.replace(at, 2, folder);
    EXPECT_NE(run.err.find(says), std::string::npos) << run.err;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind("twirlix-headless-", 0), 0u)
            << entry.path() << " was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRun,
    ::testing::Values(
        RefusedCase{"screenshot into a missing folder",
                    {"--screenshot", "$T/none/x.png"},
                    1,
                    "cannot write the screenshot"},
        // The folder is there, but the path names a folder: only the write itself can fail.
        RefusedCase{"screenshot over a folder",
                    {"--screenshot", "$T"},
                    1,
                    "could not write the screenshot"},
        RefusedCase{
            "a planned miss without the player", {"--autoplay-miss", "4"}, 2, "add --autoplay"},
        RefusedCase{"run after run without a planned miss",
                    {"--autoplay", "--autoplay-again"},
                    2,
                    "add --autoplay-miss N"},
        RefusedCase{"a scene beyond every integer",
                    {"--scene", "99999999999999999999"},
                    2,
                    "unknown scene \"99999999999999999999\"; the scenes are 0 (Startup)"},
        RefusedCase{"a scene that wraps to another",
                    {"--scene", "4294967298"},
                    2,
                    "unknown scene \"4294967298\"; the scenes are"},
        RefusedCase{"an empty data folder",
                    {"--data-dir", ""},
                    2,
                    "option --data-dir needs a value, not an empty one"},
        RefusedCase{"an empty screenshot",
                    {"--screenshot", ""},
                    2,
                    "option --screenshot needs a value, not an empty one"},
        RefusedCase{"a folder as the input script",
                    {"--input", "$T"},
                    2,
                    "cannot read the input script $T: a folder"},
        RefusedCase{"an input script beyond its size",
                    {"--input", "$T/file"},
                    2,
                    "is larger than 1048576 bytes",
                    std::string(1024 * 1024 + 1, '#')},
        RefusedCase{"an input script of too many events",
                    {"--input", "$T/file"},
                    2,
                    "line 34: the script makes more than 200000 events",
                    [] {
                        std::string drags;
                        for (int i = 0; i < 40; ++i) drags += "1 drag 0 0 9 9 6000\n";
                        return drags;
                    }()}),
    [](const auto& p) { return testing_support::CaseName(p.param.name); });

}  // namespace
