// The start, frames and finish that the desktop's main and the browser's share: the scene a run
// opens with and the progress it has there, the pause told to the world, and the run's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_loop.h"
#include "command_line.h"
#include "content/art.h"
#include "game/scene_numbers.h"
#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "platform/data_folders.h"
#include "platform/player_data.h"
#include "platform/preferences.h"
#include "platform/render_device.h"
#include "platform/world.h"
#include "scenes/scenes.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"
#include "support/log_capture.h"

namespace {

Options Parsed(const std::vector<std::string>& args) {
    std::string error;
    const std::optional<Options> options = ParseCommandLine(args, error);
    EXPECT_TRUE(options) << error;
    return options.value_or(Options{});
}

TEST(StartScene, TheEditorFlagOutranksTheNamedSceneAndOnlyStartUpLoadsItsOwnProgress) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::optional<StartScene> start;  ///< nullopt: refused
    } cases[] = {
        {"nothing named", {}, StartScene{0, false}},
        {"start-up by number", {"--scene", "0"}, StartScene{0, false}},
        {"start-up by name", {"--scene", "Startup"}, StartScene{0, false}},
        {"the menu by number", {"--scene", "1"}, StartScene{scene::kMenu, true}},
        {"the game by name", {"--scene", "Game"}, StartScene{scene::kGame, true}},
        {"the showcase by name", {"--scene", "Showcase"}, StartScene{scene::kShowcase, true}},
        // Named as a scene it is one like any other, with the player's progress at hand.
        {"the editor by name", {"--scene", "Editor"}, StartScene{kEditorScene, true}},
        {"the editor", {"--editor"}, StartScene{kEditorScene, false}},
        {"the editor over a named scene",
         {"--editor", "--scene", "Menu"},
         StartScene{kEditorScene, false}},
        {"the editor with a mistyped scene", {"--editor", "--scene", "Mneu"}, std::nullopt},
        {"a mistyped scene", {"--scene", "Mneu"}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::optional<StartScene> start = ChooseStartScene(Parsed(c.args), error);
        ASSERT_EQ(start.has_value(), c.start.has_value()) << error;
        if (!start) {
            EXPECT_EQ(error.rfind("unknown scene \"Mneu\"; the scenes are 0 (Startup)", 0), 0u)
                << error;
            continue;
        }
        EXPECT_EQ(start->number, c.start->number);
        EXPECT_EQ(start->loadProgress, c.start->loadProgress);
    }
}

class AppLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing_support::QuietDiagnostics();
        folder_ = testing_support::MakeTempFolder();
        engine::SetPersistentDataFolderOverride(folder_);
        engine::SetAppDataFolderOverride(folder_ + "/app");
        testing_support::ResetInstalledServices();
        device_ = engine::RenderDevice::CreateOffscreen(90, 160);
    }
    void TearDown() override {
        loop_.reset();
        engine::ClosePlayerData();
        testing_support::ResetInstalledServices();
        testing_support::FreshPreferences();
        content::UsePictures("", 1);
        engine::SetPersistentDataFolderOverride("");
        engine::SetAppDataFolderOverride("");
        testing_support::RemoveFolder(folder_);
    }

    AppLoop& Open(const std::vector<std::string>& args) {
        options_ = Parsed(args);
        loop_ = std::make_unique<AppLoop>(
            AppLoop::Setup{.device = *device_, .options = options_, .seed = 7, .sound = false});
        return *loop_;
    }

    std::string folder_;
    std::unique_ptr<engine::RenderDevice> device_;
    Options options_;
    std::unique_ptr<AppLoop> loop_;
};

// A run that skips start-up, which loads the progress, must find it loaded all the same; the
// editor works on the designers' file and leaves the player's progress alone.
TEST_F(AppLoopTest, EveryFirstSceneButTheEditorPlaysWithTheStoredProgress) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        int crystals;  ///< after the first frame
    } cases[] = {
        {"start-up", {}, 77},
        {"the menu", {"--scene", "Menu"}, 77},
        {"the game", {"--scene", "2"}, 77},
        {"the editor", {"--editor"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Prefs().Open(folder_ + "/" + engine::kPreferencesFileName);
        engine::Prefs().SetInt(stored::kCrystals.key, 77);
        ASSERT_TRUE(engine::Prefs().Flush());
        engine::Prefs().Close();
        testing_support::ResetInstalledServices();

        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--fixed-delta", "0.02"});
        AppLoop& loop = Open(args);
        std::string error;
        loop.LoadFirstScene(ChooseStartScene(options_, error).value());
        loop.PumpInput();
        loop.RunFrame(0);
        EXPECT_EQ(TwirlixGame::Crystals(), c.crystals);
        loop_.reset();
        engine::ClosePlayerData();
    }
}

struct PauseWatch : engine::WorldSystem {
    std::vector<bool> told;
    void OnAppPaused(bool paused) override { told.push_back(paused); }
};

// The desktop asks again every frame (and every 50 ms while minimised), the browser at every
// frame and every change of the tab's visibility: the world hears of changes only, since each
// pause it hears of saves the progress.
TEST_F(AppLoopTest, ThePauseReachesTheWorldOnceForEachChange) {
    AppLoop& loop = Open({});
    PauseWatch watch;
    loop.Engine().world.AddSystem(&watch);
    std::vector<bool> changed;
    for (bool paused : {false, true, true, false, false, true})
        changed.push_back(loop.SetPaused(paused));
    loop.Engine().world.RemoveSystem(&watch);
    EXPECT_EQ(changed, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(watch.told, (std::vector<bool>{true, false, true}));
    EXPECT_TRUE(loop.Paused());
}

// A watched best run keeps to its record only on the frames it was played on, whatever the
// clock says; the quit puts the player's own store back before it saves.
TEST_F(AppLoopTest, AWatchedRunPlaysOnItsRecordsFramesAndTheQuitEndsIt) {
    const struct {
        const char* name;
        double recorded;  ///< the record's frame delta, 0 for the real clock
        double played;    ///< the world's delta while it is watched
    } cases[] = {
        {"played on a fixed delta", 0.02, 0.02},
        {"played on the real clock", 0, 1.0 / 60.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppLoop& loop = Open({});
        engine::Preferences* own = &engine::Prefs();
        RunRecord record;
        record.frameDelta = c.recorded;
        watching::Begin(loop.Game(), record, scene::kMenu);
        EXPECT_NE(&engine::Prefs(), own) << "the watched run has a store of its own";
        loop.RestartClock(10);
        for (double now : {10.05, 10.06, 10.11}) {
            loop.RunFrame(now);
            EXPECT_NEAR(loop.Engine().world.Time().unscaledDelta, c.played, 1e-6);
        }
        EXPECT_TRUE(loop.Finish());
        EXPECT_EQ(loop.Game().watching, nullptr);
        EXPECT_EQ(&engine::Prefs(), own);
        loop.RunFrame(10.15);
        EXPECT_NEAR(loop.Engine().world.Time().unscaledDelta, 0.04, 1e-6) << "the clock again";
        loop_.reset();
        engine::ClosePlayerData();
    }
}

// --frames ends the run after exactly that many frames, and --screenshot is the last of them.
TEST_F(AppLoopTest, TheRunEndsAtItsLastFrameWithItsPictureAndItsCount) {
    const std::string picture = folder_ + "/last.png";
    AppLoop& loop = Open({"--fixed-delta", "0.02", "--frames", "3", "--screenshot", picture});
    loop.LoadFirstScene({});
    std::vector<bool> last;
    for (int i = 0; i < 3; ++i) {
        loop.PumpInput();
        last.push_back(loop.RunFrame(0));
        if (i < 2) {
            EXPECT_FALSE(std::filesystem::exists(picture)) << "after frame " << i + 1;
        }
    }
    EXPECT_EQ(last, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(std::filesystem::exists(picture));
    EXPECT_EQ(loop.ExitStatus(), 0);
    EXPECT_TRUE(loop.Finish());
    const std::string summary = loop.Summary(1, false);
    EXPECT_NE(summary.find("\"seed\":7,\"frames\":3,\"gameSeconds\":0.06"), std::string::npos)
        << summary;
    EXPECT_EQ(summary.find("worstFrames"), std::string::npos) << summary;
}

}  // namespace
