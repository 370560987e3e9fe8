// Whole runs of the game scene: the built-in player through the real pointer path, and a real
// key press under a display server.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/engine.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/physics.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/hud.h"
#include "play/perfect_multiplier.h"
#include "play/rod.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "scenes/scenes.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"
#include "support/processes.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class AutoplayRun : public testing_support::HeadlessTest {
  protected:
    void StartGame() {
        RegisterScenes(world());
        TwirlixGame::LoadData();
        world().LoadSceneNow(2);
    }
    void Play(Autoplay& player, int frames, const std::function<void()>& watch = {}) {
        for (int i = 0; i < frames && TwirlixGame::GameState() == 0; ++i) {
            player.Tick(eng().ui);
            Step(1, kFrame);
            if (watch) watch();
        }
    }
};

TEST_F(AutoplayRun, PlaysAWholeLevelWithoutAMiss) {
    StartGame();
    Autoplay player;
    Play(player, 3000);
    EXPECT_EQ(Rod::Tally().misses, 0);
    EXPECT_EQ(TwirlixGame::GameState(), 0);
    EXPECT_GE(TwirlixGame::CurrentLevel(), 2);
    EXPECT_GT(Rod::Tally().taps, 30);
    EXPECT_GT(Rod::Tally().perfectTaps, 0);
}

TEST_F(AutoplayRun, PlannedMissEndsTheRunOnThatTap) {
    StartGame();
    Autoplay player(12);
    Play(player, 6000);
    ASSERT_EQ(TwirlixGame::GameState(), 1);
    EXPECT_EQ(Rod::Tally().taps, 12);
    EXPECT_EQ(Rod::Tally().misses, 1);
    Step(45, kFrame);  // the card comes in once the break has been seen
    HUD* hud = game().parts.hud.get();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->restartButton->ActiveSelf());
    EXPECT_TRUE(hud->highScoreText->object().ActiveSelf());
    EXPECT_EQ(hud->scoreText->text.back(), '!');
}

// On this seed's route a gap comes up where the rod, pinned on the near gap tile's first half,
// cannot reach the far one: the player has to plan its landings across it rather than take the
// first tile in reach, or it swings there for ever.
TEST_F(AutoplayRun, CrossesGapsOnASeededRoute) {
    Random::Seed(17);
    StartGame();
    Autoplay player;
    std::set<int> passedGapTiles;
    Play(player, 4000, [&] {
        for (RoutePlatform* tile : world().FindAll<RoutePlatform>())
            if (tile->IsInitialized() && tile->platformType == PlatformType::gap &&
                tile->Index() < game().run.lastCountedTile)
                passedGapTiles.insert(tile->Index());
    });
    EXPECT_EQ(Rod::Tally().misses, 0);
    EXPECT_EQ(TwirlixGame::GameState(), 0);
    EXPECT_GE(passedGapTiles.size(), 2u) << "the rod counted tiles beyond a gap";
    EXPECT_GE(TwirlixGame::CurrentLevel(), 5);
}

// Level-start tiles come back from the pool from the fourth level on; each must show its number
// as clearly as a freshly made one, and so must the glowing line of a reused perfect tile.
TEST_F(AutoplayRun, ReusedTilesLookFreshThroughSixLevels) {
    Random::Seed(17);
    StartGame();
    Autoplay player;
    std::map<const NewLevelPlatform*, std::set<int>> levelsShown;
    std::vector<std::string> faults;
    auto settled = [](const RoutePlatform& tile) {
        const Object* body = tile.object().FindChild("sprite");
        const auto* sr = body ? body->Get<SpriteRenderer>() : nullptr;
        return tile.IsInitialized() && sr && sr->color.a == 1.0f;
    };
    for (int i = 0; i < 12000 && TwirlixGame::CurrentLevel() < 7 && TwirlixGame::GameState() == 0;
         ++i) {
        player.Tick(eng().ui);
        Step(1, kFrame);
        for (const RoutePlatform* tile : world().FindAll<RoutePlatform>()) {
            if (!settled(*tile)) continue;
            if (const auto* pad = dynamic_cast<const NewLevelPlatform*>(tile)) {
                const Text* label = pad->text.get();
                ASSERT_NE(label, nullptr);
                if (label->text != std::to_string(pad->level) || label->DrawnAlpha() != 1.0f)
                    faults.push_back("level " + std::to_string(pad->level) + " shows \"" +
                                     label->text + "\" at alpha " +
                                     std::to_string(label->DrawnAlpha()));
                levelsShown[pad].insert(pad->level);
            } else if (tile->platformType == PlatformType::perfectStraight) {
                for (const SpriteRenderer* sr : tile->object().GetAllInChildren<SpriteRenderer>())
                    if (sr->object().name == "glow" && sr->color.a != 1.0f)
                        faults.push_back("a perfect tile's line at alpha " +
                                         std::to_string(sr->color.a));
            }
        }
        if (faults.size() > 5) break;
    }
    ASSERT_TRUE(faults.empty()) << faults.front();
    ASSERT_GE(TwirlixGame::CurrentLevel(), 7) << "the player did not get far enough";
    std::set<int> levels;
    bool reused = false;
    for (const auto& [pad, shown] : levelsShown) {
        levels.insert(shown.begin(), shown.end());
        reused = reused || shown.size() > 1;
    }
    EXPECT_GE(levels.size(), 6u);
    EXPECT_TRUE(reused) << "no level-start tile came back from the pool";
}

// What is on the disk at the end of any frame is what a kill then leaves: the level stored
// there must never be ahead of the crystals that reaching it paid.
TEST_F(AutoplayRun, TheStoredLevelNeverGetsAheadOfItsCrystals) {
    StartGame();
    const int startLevel = TwirlixGame::CurrentLevel();
    const int startCrystals = TwirlixGame::Crystals();
    Autoplay player;
    int checked = 0;
    Play(player, 3000, [&] {
        const std::optional<std::string> text = ReadWholeFile(dataFolder + "/preferences.json");
        if (!text) return;
        Preferences disk;
        ASSERT_TRUE(disk.LoadText(*text));
        const int level = disk.GetInt("level");
        if (level <= startLevel) return;
        ++checked;
        ASSERT_GE(disk.GetInt("crystals"), startCrystals + 10 * (level - startLevel))
            << "level " << level << " is stored without its bonus";
        ASSERT_GE(disk.GetInt("travelled"), 1);
    });
    EXPECT_GT(checked, 0) << "the run never reached a new level";
    EXPECT_GE(TwirlixGame::CurrentLevel(), startLevel + 1);
}

// Needs a display server and xdotool: without a display it starts its own Xvfb.
TEST(KeyboardTap, SpaceKeyPinsTheFreeBall) {
    if (!testing_support::HaveTool("xdotool")) GTEST_SKIP() << "no xdotool";
    testing_support::Child xvfb;
    const std::string xvfbFolder = testing_support::MakeTempFolder();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::optional<std::string> started = testing_support::StartXvfb(xvfb, xvfbFolder);
        if (!started) GTEST_SKIP() << "no display server and no Xvfb";
        setenv("DISPLAY", started->c_str(), 1);
    }
    if (!HasDisplay()) GTEST_SKIP() << "no display server";
    std::string why;
    WindowOptions options;
    options.title = "Twirlix key test";
    options.width = 270;
    options.height = 480;
    options.vsync = false;
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateWindow(options, &why);
    if (!device) GTEST_SKIP() << "no window: " << why;

    testing_support::ResetInstalledServices();
    const std::string folder = testing_support::MakeTempFolder();
    SetPersistentDataFolderOverride(folder);
    Prefs().Open(folder + "/preferences.json");
    {
        EngineOptions eo;
        eo.device = device.get();
        GameContext game;
        Engine eng(std::move(eo));
        eng.world.SetContext(&game);
        RegisterScenes(eng.world);
        TwirlixGame::LoadData();
        eng.world.LoadSceneNow(2);
        EventPump pump(*device, eng.ui);
        auto frame = [&] {
            pump.Pump();
            eng.world.Frame(kFrame);
            eng.draw.Present();
        };
        Rod* rod = eng.world.FindFirst<Rod>();
        ASSERT_NE(rod, nullptr);
        // Wait until the free ball is deep inside a corner of the first tile.
        int waited = 0;
        for (;; ++waited) {
            ASSERT_LT(waited, 600) << "the free ball never came over the first tile";
            frame();
            const Vec2 d =
                rod->disabledEdge()->Position().xy() - rod->currentEdge()->Position().xy();
            if (std::fabs(std::fabs(d.x) - std::fabs(d.y)) < 0.1f) break;
        }
        ASSERT_EQ(rod->currentEdgeIndex, 0);
        ASSERT_EQ(std::system("xdotool search --sync --name 'Twirlix key test' windowfocus --sync "
                              "key space >/dev/null 2>&1"),
                  0);
        for (int i = 0; i < 30 && rod->currentEdgeIndex == 0; ++i) frame();
        EXPECT_EQ(rod->currentEdgeIndex, 1) << "the key press tapped and pinned ball 1";
        EXPECT_TRUE(rod->isGood);
        eng.world.DestroyEverything();
    }
    testing_support::ResetInstalledServices();
    testing_support::FreshPreferences();
    SetPersistentDataFolderOverride("");
    testing_support::RemoveFolder(folder);
    testing_support::RemoveFolder(xvfbFolder);
}

}  // namespace
