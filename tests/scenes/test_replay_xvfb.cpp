// A run played in a real (virtual) X window by an --input script, on a fixed frame delta, keeps
// a record that --replay plays again to the same summary. The script's taps are those of a run
// the built-in player made headless, put at the frames their steps fell in, so the scripted run
// lands on tiles for a while before it misses. Skipped where Xvfb is missing; the window runs in
// real time, so its end is waited for with a generous bound.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

using namespace testing_support;
using nlohmann::json;

constexpr const char* kSize = "360x640";
constexpr const char* kDelta = "0.0166667";
constexpr int kFrames = 1500;
// Fixed steps of 0.02 s on frames of 1/60 s: the steps run after frame k.
constexpr double kStepsPerFrame = (1.0 / 60.0) / 0.02;

std::string ReadAll(const std::string& path) {
    return engine::ReadWholeFile(path).value_or("");
}

json GameFields(const json& from) {
    json fields = json::object();
    if (!from.is_object()) return fields;
    for (const char* key : {"level", "score", "distance", "crystals", "taps", "perfectTaps"})
        if (from.contains(key)) fields[key] = from[key];
    return fields;
}

std::optional<int> RunGame(const std::vector<std::string>& args,
                           const std::vector<std::string>& env, const std::string& folder,
                           const std::string& name) {
    std::vector<std::string> all = {TWIRLIX_BINARY};
    all.insert(all.end(), args.begin(), args.end());
    Child game;
    if (!game.Start(all, env, folder + "/" + name + ".out", folder + "/" + name + ".err"))
        return std::nullopt;
    // Bounded for a machine loaded three times over.
    return game.Wait(240);
}

TEST(ReplayXvfb, ARunPlayedByScriptedTapsInAWindowReplaysToTheSameSummary) {
    if (!HaveTool("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    const std::string folder = MakeTempFolder();
    struct Cleanup {
        std::string folder;
        ~Cleanup() { RemoveFolder(folder); }
    } cleanup{folder};
    const std::vector<std::string> quiet = {"XDG_DATA_HOME=" + folder + "/xdg",
                                            "HOME=" + folder + "/home", "TMPDIR=" + folder};

    // The taps of a run of the built-in player, headless.
    ASSERT_TRUE(engine::CreateFolder(folder + "/guide"));
    ASSERT_EQ(RunGame({"--headless", "--size", kSize, "--scene", "2", "--seed", "7",
                       "--fixed-delta", kDelta, "--autoplay", "--autoplay-miss", "25", "--frames",
                       std::to_string(kFrames), "--data-dir", folder + "/guide"},
                      quiet, folder, "guide"),
              0)
        << ReadAll(folder + "/guide.err");
    const json guide = json::parse(ReadAll(folder + "/guide/LastRun"), nullptr, false);
    ASSERT_TRUE(guide.is_object()) << "the guiding run kept no record";
    std::string script;
    for (long long step : guide["tapSteps"]) {
        int frame = 0;
        while (std::floor((frame + 1) * kStepsPerFrame + 1e-6) < static_cast<double>(step)) ++frame;
        script += std::to_string(frame) + " tap 180 450\n";
    }
    ASSERT_TRUE(engine::WriteFileAtomic(folder + "/taps.txt", script));

    Child xvfb;
    const std::optional<std::string> display = StartXvfb(xvfb, folder);
    ASSERT_TRUE(display) << "Xvfb did not come up: " << ReadAll(folder + "/xvfb.err");
    std::vector<std::string> windowEnv = quiet;
    windowEnv.push_back("DISPLAY=" + *display);
    ASSERT_TRUE(engine::CreateFolder(folder + "/window"));
    ASSERT_EQ(RunGame({"--size", kSize, "--scene", "2", "--seed", "7", "--fixed-delta", kDelta,
                       "--input", folder + "/taps.txt", "--frames", std::to_string(kFrames),
                       "--data-dir", folder + "/window"},
                      windowEnv, folder, "window"),
              0)
        << ReadAll(folder + "/window.err");
    xvfb.Stop(SIGTERM, 3);

    const std::string kept = folder + "/window/LastRun";
    const json played = json::parse(ReadAll(kept), nullptr, false);
    ASSERT_TRUE(played.is_object()) << "the window's run kept no record";
    EXPECT_GE(played["result"]["taps"].get<int>(), 5) << "the scripted taps made a run";

    ASSERT_EQ(RunGame({"--headless", "--size", kSize, "--replay", kept}, quiet, folder, "replay"),
              0)
        << ReadAll(folder + "/replay.err");
    const json summary = json::parse(ReadAll(folder + "/replay.out"), nullptr, false);
    EXPECT_EQ(GameFields(summary), GameFields(played["result"]));
}

}  // namespace
