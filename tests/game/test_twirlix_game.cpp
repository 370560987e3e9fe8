/*
 * Exercises the run state that TwirlixGame keeps behind static calls: the rules of its setters,
 * the events they raise, the daily roll price, the paint set lookup, and the start and end of a
 * run. The fixture opens an empty store in a temporary folder and sets the clock before it makes a
 * fresh game. Table tests that need a clean slate call FreshGame again for each row, because
 * values such as the score cannot be lowered by their setter. Tests that need a started scene
 * build a LiveGame, which makes its own world current until it is destroyed; the rest call the
 * statics with no game component present.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "platform/curve.h"
#include "platform/data_folders.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "platform/sound_source.h"
#include "platform/world.h"
#include "play/game_scene.h"
#include "play/game_wiring.h"
#include "route/route_platform.h"
#include "support/bare_game.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"

using engine::Prefs;

using testing_support::LocalNoon;

namespace {

// Every test gets its own data folder and preference file and starts from process-start state.
class TwirlixGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string and is copied to folder_ only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "twirlix-game-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        engine::SetPersistentDataFolderOverride(folder_);
        // The store and the date come before FreshGame, so whatever the new game reads while it is
        // made comes from this test's folder and day.
        Prefs().Open(folder_ + "/prefs.json");
        clock_.Set(LocalNoon(2026, 3, 10));
        testing_support::FreshGame();
    }
    void TearDown() override {
        // The game goes first, while its store is still open, and the folder goes last, once the
        // store has been closed.
        testing_support::DropGame();
        Prefs().Close();
        engine::SetPersistentDataFolderOverride("");
        std::filesystem::remove_all(folder_);
    }

    // Builds separate set objects of eleven equal colours each. Entry i has red 0.1 * i, so
    // Presets(3) holds reds 0, 0.1 and 0.2.
    static PaintSetList Presets(int count) {
        PaintSetList sets;
        for (int i = 0; i < count; ++i) {
            sets.push_back(std::make_shared<RodPaintSet>(
                std::vector<engine::Color>(11, engine::Color(0.1f * i, 0, 0, 1)),
                PaintSetRarity::common));
        }
        return sets;
    }

    std::string folder_;
    testing_support::TestClock clock_;
    testing_support::LogCapture log_;
};

// A game scene with one live TwirlixGame, wired to its first tile as the game scene is, that
// has run its start.
struct LiveGame {
    engine::World world;
    TwirlixGame* game = nullptr;
    NewLevelPlatform* platform = nullptr;
    engine::SoundSource* sound = nullptr;

    explicit LiveGame(engine::Curve curve = engine::Curve::Constant(1)) {
        world.SetContext(&testing_support::CurrentBareGame()->game);
        // The world shares the bare game's context, so the static calls in a test and the
        // components in this scene work on the same state.
        engine::World::SetCurrent(&world);
        engine::Object& root = world.CreateObject("Game");
        platform = world.CreateObject("FirstPlatform").Add<NewLevelPlatform>();
        sound = root.Add<engine::SoundSource>();
        game = root.Add<TwirlixGame>();
        game->audioSource = sound;
        game->levelPaintSetsCurve = std::move(curve);
        GameSceneRefs refs;
        refs.firstPlatform = engine::Ref<NewLevelPlatform>(platform);
        refs.game = engine::Ref<TwirlixGame>(game);
        WireGameScene(world, refs);
        // This frame runs the component starts, so the curve, the sound and the tile wiring must
        // be in place before it. Values a test sets ahead of the constructor are subject to the
        // start's reset; values set afterwards belong to the run.
        world.Frame(0.02);
    }
    // The body runs before the members are destroyed, so the current world is switched back while
    // this one still exists. The bare game is looked up at that moment, so a LiveGame has to go
    // out of scope before the next FreshGame, as it does in the loops below.
    ~LiveGame() { engine::World::SetCurrent(&testing_support::CurrentBareGame()->world); }
};

TEST_F(TwirlixGameTest, PropertyWritesFollowTheirRules) {
    struct Case {
        const char* name;
        std::function<void(int)> set;
        std::function<int()> get;
        int before;
        int written;
        int after;
    };
    const std::vector<Case> cases = {
        {"score lower", TwirlixGame::SetScore, TwirlixGame::Score, 7, 5, 7},
        {"score equal", TwirlixGame::SetScore, TwirlixGame::Score, 7, 7, 7},
        {"score higher", TwirlixGame::SetScore, TwirlixGame::Score, 7, 9, 9},
        {"highscore lower", TwirlixGame::SetHighscore, TwirlixGame::Highscore, 50, 49, 50},
        {"highscore higher", TwirlixGame::SetHighscore, TwirlixGame::Highscore, 50, 51, 51},
        {"crystals negative", TwirlixGame::SetCrystals, TwirlixGame::Crystals, 12, -1, 12},
        {"crystals zero", TwirlixGame::SetCrystals, TwirlixGame::Crystals, 12, 0, 0},
        {"crystals lower", TwirlixGame::SetCrystals, TwirlixGame::Crystals, 12, 3, 3},
        {"level any", TwirlixGame::SetCurrentLevel, TwirlixGame::CurrentLevel, 4, 2, 2},
        {"travelled any", TwirlixGame::SetTravelled, TwirlixGame::Travelled, 90, 10, 10},
        {"paint set any", TwirlixGame::SetCurrentPaintSet, TwirlixGame::CurrentPaintSet, 0, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a fresh game a score of 9 left by one row would refuse the run-up to 7 in
        // another.
        testing_support::FreshGame();
        // Crystals start at 0 and only the raise-only writes need a run-up.
        c.set(c.before);
        // Confirms that the run-up took effect, so a refused write is told apart from a starting
        // value that was never there.
        ASSERT_EQ(c.get(), c.before);
        c.set(c.written);
        EXPECT_EQ(c.get(), c.after);
    }
}

// What the HUD counts towards reaches it as the context's events, raised where the value
// changes and only then.
TEST_F(TwirlixGameTest, ChangesOfScoreDistanceAndCrystalsAreRaised) {
    using engine::IntEvent;
    struct Case {
        const char* name;
        std::function<void()> runUp;
        std::function<void()> act;
        // A pointer to member names the event without tying the row to one context, since each row
        // listens on the new context that FreshGame returns.
        IntEvent GameContext::*event;
        std::vector<int> raised;
    };
    const auto set = [](void (*setter)(int), int value) { return [=] { setter(value); }; };
    const std::vector<Case> cases = {
        {"score higher",
         set(TwirlixGame::SetScore, 7),
         set(TwirlixGame::SetScore, 9),
         &GameContext::onScoreChanged,
         {9}},
        {"score equal",
         set(TwirlixGame::SetScore, 7),
         set(TwirlixGame::SetScore, 7),
         &GameContext::onScoreChanged,
         {}},
        {"score lower",
         set(TwirlixGame::SetScore, 7),
         set(TwirlixGame::SetScore, 5),
         &GameContext::onScoreChanged,
         {}},
        {"crystals lower",
         set(TwirlixGame::SetCrystals, 12),
         set(TwirlixGame::SetCrystals, 3),
         &GameContext::onCrystalsChanged,
         {3}},
        {"crystals equal",
         set(TwirlixGame::SetCrystals, 12),
         set(TwirlixGame::SetCrystals, 12),
         &GameContext::onCrystalsChanged,
         {}},
        {"crystals negative",
         set(TwirlixGame::SetCrystals, 12),
         set(TwirlixGame::SetCrystals, -1),
         &GameContext::onCrystalsChanged,
         {}},
        {"distance",
         set(TwirlixGame::SetTravelled, 90),
         set(TwirlixGame::SetTravelled, 94),
         &GameContext::onTravelledChanged,
         {94}},
        {"distance equal",
         set(TwirlixGame::SetTravelled, 90),
         set(TwirlixGame::SetTravelled, 90),
         &GameContext::onTravelledChanged,
         {}},
        {"a new level's bonus",
         [] {
             // Level 2 lies above the current level 1, so starting it adds 10 to the 5 held. The
             // event carries the new total, 15, and not the gain.
             TwirlixGame::SetCurrentLevel(1);
             TwirlixGame::SetCrystals(5);
         },
         [] { TwirlixGame::StartLevel(2); },
         &GameContext::onCrystalsChanged,
         {15}},
        {"a level reached before",
         set(TwirlixGame::SetCurrentLevel, 3),
         [] { TwirlixGame::StartLevel(2); },
         &GameContext::onCrystalsChanged,
         {}},
        {"the doubled reward",
         set(TwirlixGame::SetCrystals, 30),
         TwirlixGame::DoubleReward,
         &GameContext::onCrystalsChanged,
         {60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameContext& game = testing_support::FreshGame();
        c.runUp();
        // Listening begins after the run-up, so the run-up's own event is not recorded. Comparing
        // the whole list also catches an event raised twice.
        std::vector<int> seen;
        (game.*c.event).AddListener([&seen](int value) { seen.push_back(value); });
        c.act();
        EXPECT_EQ(seen, c.raised);
    }
}

TEST_F(TwirlixGameTest, FreeSetsPropertyFallsBackToTheStore) {
    // This write goes past the setter. The property's own count is still 0, which makes the getter
    // ask the store and return 3.
    Prefs().SetInt("freesetsavailable", 3);
    EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), 3);

    // The setter has to write the store as well: if the 3 stayed there, a count brought down to 0
    // would read as 3 again.
    TwirlixGame::SetFreeSetsAvailable(2);
    EXPECT_EQ(Prefs().GetInt("freesetsavailable"), 2);
    EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), 2);

    // Taking the last set leaves 0, which reads the store again (now also 0).
    TwirlixGame::SetFreeSetsAvailable(0);
    EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), 0);
}

TEST_F(TwirlixGameTest, RollPriceRisesWithTodaysRolls) {
    EXPECT_EQ(TwirlixGame::RandomPaintCost(), 40);
    TwirlixGame::SetRollsToday(3);
    EXPECT_EQ(Prefs().GetInt("rollstoday"), 3);
    EXPECT_EQ(TwirlixGame::RollsToday(), 3);
    // Three rolls lift the price from 40 to 70, which is 10 for each roll.
    EXPECT_EQ(TwirlixGame::RandomPaintCost(), 70);

    // Only the clock moves here. The three rolls belong to the day before, so the count reads 0
    // and the price is back at 40.
    clock_.Set(LocalNoon(2026, 3, 11));
    EXPECT_EQ(TwirlixGame::RollsToday(), 0);
    EXPECT_EQ(TwirlixGame::RandomPaintCost(), 40);
}

// Reading the count or the price on a day the counter does not count yet gives the new day's
// figures and leaves the store alone: only the day check writes it.
TEST_F(TwirlixGameTest, ReadingTheRollCountOrPriceOnANewDayWritesNothing) {
    struct Case {
        const char* name;
        std::function<int()> read;
        int expected;
    };
    const Case cases[] = {
        {"the count", TwirlixGame::RollsToday, 0},
        {"the price", TwirlixGame::RandomPaintCost, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row left the clock on the 11th, so it is put back before the rolls are
        // recorded.
        clock_.Set(LocalNoon(2026, 3, 10));
        testing_support::FreshGame();
        TwirlixGame::SetRollsToday(3);
        // Flushing clears the dirty state left by SetRollsToday, so a dirty store after the read
        // can only come from the read itself.
        ASSERT_TRUE(Prefs().Flush());
        const std::string march10 = Prefs().GetString("lastsignin");

        clock_.Set(LocalNoon(2026, 3, 11));
        EXPECT_EQ(c.read(), c.expected);
        EXPECT_FALSE(Prefs().IsDirty());
        EXPECT_EQ(Prefs().GetInt("rollstoday"), 3);
        EXPECT_EQ(Prefs().GetString("lastsignin"), march10);

        // The day check changes both entries together: the count goes to 0 and the stored date
        // becomes the new day.
        TwirlixGame::CheckDate();
        EXPECT_EQ(Prefs().GetInt("rollstoday"), 0);
        EXPECT_EQ(Prefs().GetString("lastsignin"), engine::FormatDateTime(engine::Today()));
    }
}

// Indexes from 0 up pick from the presets, and negative ones pick from the random sets starting at
// -1. The expected entries fit a wrap at one more than the list size, followed by a clamp to the
// last entry. With three presets, 7 wraps at 4 to 3 and clamps to 2, while 8 wraps to 0. With two
// random sets, -3 stands for position 2 and clamps to 1, while -4 stands for 3 and wraps to 0.
TEST_F(TwirlixGameTest, CurrentSetIndexEncodingWrapsAndClamps) {
    TwirlixGame::SetPresetPaints(Presets(3));
    TwirlixGame::SetRandomPaints(Presets(2));
    struct Case {
        int index;
        bool preset;
        int entry;
    };
    const Case cases[] = {
        {0, true, 0},   {1, true, 1},   {2, true, 2},   {3, true, 2},
        {4, true, 0},   {7, true, 2},   {8, true, 0},   {-1, false, 0},
        {-2, false, 1}, {-3, false, 1}, {-4, false, 0}, {-5, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        TwirlixGame::SetCurrentPaintSet(c.index);
        const PaintSetList& list =
            c.preset ? TwirlixGame::PresetPaints() : TwirlixGame::RandomPaints();
        // Compares the shared pointers, not the colours. The first two entries of both lists have
        // equal colours, so only identity shows which list the set came from.
        EXPECT_EQ(TwirlixGame::GetCurrentSet(), list[c.entry]);
    }
}

TEST_F(TwirlixGameTest, CurrentSetFromAnEmptyListIsADefaultSet) {
    // With no random sets stored, -1 has no entry to pick. The lookup still returns a set that can
    // be dereferenced, compared here by value because there is no list entry to match.
    TwirlixGame::SetCurrentPaintSet(-1);
    const auto set = TwirlixGame::GetCurrentSet();
    ASSERT_TRUE(set);
    EXPECT_TRUE(*set == RodPaintSet());
}

TEST_F(TwirlixGameTest, StartOfTheGameSceneBeginsARun) {
    // Stands for what an earlier run left behind. The start clears the score, which SetScore(0)
    // could not do after 40, and keeps the level and the distance.
    TwirlixGame::SetCurrentLevel(4);
    TwirlixGame::SetCrystals(25);
    TwirlixGame::SetScore(40);
    TwirlixGame::SetTravelled(300);
    {
        LiveGame live;
        EXPECT_EQ(Game().game.get(), live.game);
        EXPECT_EQ(TwirlixGame::GameState(), 0);
        EXPECT_EQ(TwirlixGame::Score(), 0);
        EXPECT_EQ(TwirlixGame::Travelled(), 300);
        // The gain is counted from the 25 crystals held at the start, so it is 0 and not 25.
        EXPECT_EQ(TwirlixGame::CrystalsThisSession(), 0);
        EXPECT_EQ(live.platform->level, 4);

        // A second component in the same scene leaves the registration alone.
        auto* second = live.world.CreateObject("Other").Add<TwirlixGame>();
        // A further frame is needed for the second component's start to run, since it was added
        // after the first frame.
        live.world.Frame(0.02);
        EXPECT_EQ(Game().game.get(), live.game);
        EXPECT_NE(second, live.game);
    }
    // Leaving the block destroyed the registered component, and the reference now reads as empty.
    // That frees the place for the next scene, as a registration still in force is not replaced.
    EXPECT_FALSE(Game().game);
    // The next game scene registers its own component.
    LiveGame next;
    EXPECT_EQ(Game().game.get(), next.game);
}

// A component the scene makes before the game component, as the HUD is, starts on the new run,
// not on the last one's game over and score.
TEST_F(TwirlixGameTest, EveryComponentOfTheSceneStartsOnTheNewRun) {
    // Copies the run state during its own start. The -1 defaults match none of the expected
    // values, so a start that never ran fails the test.
    struct Reader : engine::Component {
        int state = -1, score = -1, gained = -1;
        void OnStart() override {
            state = TwirlixGame::GameState();
            score = TwirlixGame::Score();
            gained = TwirlixGame::CrystalsThisSession();
        }
    };
    TwirlixGame::SetScore(50);
    TwirlixGame::SetCrystals(30);
    TwirlixGame::GameOver();
    ASSERT_EQ(TwirlixGame::GameState(), 1);
    // The scene is built by hand because LiveGame offers no way to put a component ahead of the
    // game component. With a reader on each side, the reset must be complete before the first of
    // the three starts runs.
    engine::World world;
    auto* before = world.CreateObject("Before").Add<Reader>();
    world.CreateObject("Game").Add<TwirlixGame>();
    auto* after = world.CreateObject("After").Add<Reader>();
    world.Frame(0.02);
    for (const Reader* reader : {before, after}) {
        EXPECT_EQ(reader->state, 0);
        EXPECT_EQ(reader->score, 0);
        EXPECT_EQ(reader->gained, 0);
    }
}

TEST_F(TwirlixGameTest, OnlyANewLevelPaysTheBonus) {
    TwirlixGame::SetCurrentLevel(1);
    TwirlixGame::SetCrystals(5);
    // Level 1 is already current and pays nothing. Level 2 is above it and pays 10, from 5 to 15,
    // and starting it again finds it current and pays nothing more.
    TwirlixGame::StartLevel(1);
    EXPECT_EQ(TwirlixGame::Crystals(), 5);
    TwirlixGame::StartLevel(2);
    EXPECT_EQ(TwirlixGame::Crystals(), 15);
    EXPECT_EQ(TwirlixGame::CurrentLevel(), 2);
    TwirlixGame::StartLevel(2);
    EXPECT_EQ(TwirlixGame::Crystals(), 15);
    // Starting a lower level moves back without pay.
    TwirlixGame::StartLevel(1);
    EXPECT_EQ(TwirlixGame::Crystals(), 15);
    EXPECT_EQ(TwirlixGame::CurrentLevel(), 1);
}

TEST_F(TwirlixGameTest, GameOverCountsFreeSetsDueByLevel) {
    struct Case {
        float curveValue;
        int pendingBefore;
        int pendingAfter;
    };
    // The sets due are the curve value cut to a whole number, less the presets owned: 5.9 becomes
    // 5, and 5 - 3 leaves 2. When that difference is zero or negative, the pending count stays as
    // it was.
    const Case cases[] = {
        {5.9f, 0, 2},  // truncated to 5, three owned
        {5.9f, 7, 2},  // worked out afresh, not added
        {3.0f, 1, 1},  // as many due as owned: unchanged
        {2.5f, 0, 0},  // fewer due than owned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.curveValue);
        testing_support::FreshGame();
        TwirlixGame::SetCurrentLevel(6);
        TwirlixGame::SetPresetPaints(Presets(3));
        TwirlixGame::SetFreeSetsAvailable(c.pendingBefore);
        // A constant curve gives the same value at whatever level it is read, so level 6 has no
        // part in the expected counts.
        LiveGame live(engine::Curve::Constant(c.curveValue));
        TwirlixGame::GameOver();
        EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), c.pendingAfter);
        // What is waiting is in the store, so a relaunch finds it.
        EXPECT_EQ(Prefs().GetInt("freesetsavailable"), c.pendingAfter);
    }
}

TEST_F(TwirlixGameTest, GameOverEndsTheRunAndSaves) {
    struct Case {
        int score;
        int highscoreBefore;
        int highscoreAfter;
    };
    // A score above, equal to and below the high score; only the first raises it.
    const Case cases[] = {{120, 100, 120}, {100, 100, 100}, {80, 100, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        testing_support::FreshGame();
        // The log capture lasts for the whole test, so earlier rows' save lines are dropped before
        // this row counts its own.
        log_.debug.clear();
        TwirlixGame::SetHighscore(c.highscoreBefore);
        LiveGame live;
        // The score is set after the scene has started, because the start puts it back to 0.
        TwirlixGame::SetScore(c.score);
        TwirlixGame::GameOver();
        EXPECT_EQ(TwirlixGame::GameState(), 1);
        EXPECT_EQ(TwirlixGame::Highscore(), c.highscoreAfter);
        EXPECT_EQ(Prefs().GetInt("highscore"), c.highscoreAfter);
        EXPECT_EQ(live.sound->PlayCount(), 1);
        // Pending saves are finished before the log is counted, so the result does not depend on
        // when the save completes.
        ASSERT_TRUE(engine::Saves().Finish());
        EXPECT_EQ(log_.CountDebug("Data Saved"), 1);
    }
}

TEST_F(TwirlixGameTest, GameOverWithoutAGameSceneStillEndsTheRun) {
    // With no game component there is no curve to work out sets from, so the one waiting set must
    // survive, while the high score still rises to 3.
    TwirlixGame::SetFreeSetsAvailable(1);
    TwirlixGame::SetScore(3);
    TwirlixGame::GameOver();
    EXPECT_EQ(TwirlixGame::GameState(), 1);
    EXPECT_EQ(TwirlixGame::Highscore(), 3);
    EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), 1);
}

TEST_F(TwirlixGameTest, DoubleRewardDoublesTheRunsCrystals) {
    TwirlixGame::SetCrystals(100);
    // The start fixes 100 as the run's opening balance. Going to 130 makes a gain of 30, which is
    // paid once more to reach 160, and the gain then reads 60. The 100 held before is not doubled.
    LiveGame live;
    TwirlixGame::SetCrystals(130);
    TwirlixGame::DoubleReward();
    EXPECT_EQ(TwirlixGame::Crystals(), 160);
    EXPECT_EQ(TwirlixGame::CrystalsThisSession(), 60);
}

}  // namespace
