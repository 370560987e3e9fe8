// The real binary run headless as the README runs it: what it prints where, what it keeps, and
// the exit codes of runs that cannot do what they were asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/case_names.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

using testing_support::Child;

struct Outcome {
    std::optional<int> exitCode;
    std::string out, err;
};

class HeadlessRun : public ::testing::Test {
  protected:
    void SetUp() override { folder = testing_support::MakeTempFolder(); }
    void TearDown() override { testing_support::RemoveFolder(folder); }

    /// Runs the game to its end; its data folder rule sees only this test's XDG folder.
    Outcome Launch(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), TWIRLIX_BINARY);
        Child game;
        const std::string out = folder + "/out.txt", err = folder + "/err.txt";
        env.push_back("XDG_DATA_HOME=" + Xdg());
        env.push_back("TMPDIR=" + folder);
        EXPECT_TRUE(game.Start(args, env, out, err));
        Outcome run;
        run.exitCode = game.Wait(60);
        run.out = engine::ReadWholeFile(out).value_or("");
        run.err = engine::ReadWholeFile(err).value_or("");
        return run;
    }
    std::string Xdg() const { return folder + "/xdg"; }

    std::string folder;
};

/// The lines of a text, without their line breaks.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(HeadlessRun, StdoutIsOneJsonLineAndProgressStaysInATemporaryFolder) {
    const Outcome run =
        Launch({"--headless", "--size", "270x480", "--scene", "2", "--autoplay", "--autoplay-miss",
                "6", "--fixed-delta", "0.0166667", "--frames", "900", "--seed", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 1u) << run.out;
    const nlohmann::json summary = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(summary.is_object()) << lines[0];
    EXPECT_EQ(summary.value("misses", -1), 1) << "the run ended and saved";
    // The level start is a checkpoint save too, so at least the game over's.
    EXPECT_GE(Count(run.err, "Data Saved"), 1) << run.err;

    const std::string said = "progress is kept in " + folder + "/twirlix-headless-";
    EXPECT_EQ(Count(run.err, said), 1) << run.err;
    EXPECT_EQ(Count(run.err, "removed at exit"), 1) << run.err;
    const size_t from = run.err.find(folder + "/twirlix-headless-");
    const size_t to = run.err.find(" and removed at exit");
    ASSERT_TRUE(from != std::string::npos && to != std::string::npos && from < to) << run.err;
    const std::string temporary = run.err.substr(from, to - from);
    EXPECT_FALSE(engine::FolderExists(temporary)) << temporary << " was left behind";
    EXPECT_FALSE(engine::FolderExists(Xdg() + "/twirlix")) << "the player's folder was touched";
}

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
    ASSERT_GE(a.value("level", 0), 2) << "the first run reached a new level, which is kept";
    for (const char* key : {"level", "score", "distance", "crystals", "taps", "perfectTaps"})
        EXPECT_EQ(a.value(key, -1), b.value(key, -2)) << key;
}

// The screen in memory is drawn by several threads, each on bands of rows: the pictures must be
// those of one thread drawing alone, byte for byte (the run's HUD has pictures filled part way
// round, its route turned pictures, its counters text).
TEST_F(HeadlessRun, OneDrawingThreadOrManyDrawTheSameScreen) {
    std::vector<std::string> pictures;
    for (const char* threads : {"1", "3", "8", "lots"}) {
        const std::string shot = folder + "/threads" + threads + ".png";
        const Outcome run = Launch(
            {"--headless", "--size", "540x960", "--scene", "2", "--autoplay", "--fixed-delta",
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
    for (size_t i = 1; i < pictures.size(); ++i) EXPECT_EQ(pictures[0], pictures[i]) << i;
}

TEST_F(HeadlessRun, RunAfterRunVisitsTheGameOverTheMenuAndTheShopAndNamesTheSlowestFrames) {
    Child game;
    const std::string out = folder + "/out.txt", err = folder + "/err.txt";
    ASSERT_TRUE(game.Start(
        {TWIRLIX_BINARY, "--headless", "--size", "270x480", "--autoplay", "--autoplay-miss", "5",
         "--autoplay-again", "--fixed-delta", "0.0166667", "--frames", "4000", "--seed", "3"},
        {"XDG_DATA_HOME=" + Xdg(), "TMPDIR=" + folder, "TWIRLIX_TRACE_SCENES=1"}, out, err));
    ASSERT_EQ(game.Wait(60), 0) << engine::ReadWholeFile(err).value_or("");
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

TEST_F(HeadlessRun, AGivenDataFolderKeepsTheProgress) {
    const std::string data = folder + "/kept";
    const Outcome run = Launch({"--headless", "--size", "270x480", "--frames", "150",
                                "--fixed-delta", "0.0166667", "--data-dir", data});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(engine::FileExists(data + "/preferences.json"));
    EXPECT_EQ(Count(run.err, "temporary"), 0) << run.err;
    EXPECT_EQ(Count(run.err, "progress is kept in"), 0) << run.err;
}

struct RefusedCase {
    const char* name;
    std::vector<std::string> args;  ///< after "--headless --frames 3 --size 64x64"
    int exitCode;
    const char* says;
    std::string file = {};  ///< written to $T/file first, when not empty
};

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
