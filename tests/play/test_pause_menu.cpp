// Pausing and leaving a run in the real game scene: Escape, focus loss and the pause button stop
// game time behind a panel that no press or tap key gets through; Menu, and home on the
// game-over card, end the run like a miss does before leaving. A miss shows the break before
// the card.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "game/twirlix_game.h"
#include "kit/screen_button.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/save_writer.h"
#include "platform/ui.h"
#include "play/pause_menu.h"
#include "play/rod.h"
#include "scenes/scenes.h"
#include "support/headless_test.h"
#include "support/log_capture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

class PauseTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Input::Reset();
        RegisterScenes(world());
        TwirlixGame::LoadData();
        NewRun();
    }
    void NewRun() {
        taps = 0;
        world().LoadSceneNow(2);
        Step(2);
        pause = Ref<PauseMenu>(world().FindFirst<PauseMenu>());
        rod = world().FindFirst<Rod>();
        ASSERT_TRUE(pause);
        ASSERT_NE(rod, nullptr);
        ScreenButton* area = world().FindFirst<ScreenButton>();
        ASSERT_NE(area, nullptr);
        area->onTap.AddListener([this] { ++taps; });
    }
    void TearDown() override {
        Input::Reset();
        HeadlessTest::TearDown();
    }
    void Key(engine::Key k) {
        Input::NewFrame();
        Input::KeyEvent(k, true);
        Step(1);
        Input::NewFrame();
        Input::KeyEvent(k, false);
    }
    /// A finger pressed and lifted at a screen point.
    void Press(Vec2 at) {
        eng().ui.QueuePointer(PointerEvent::Kind::Down, 1, at);
        eng().ui.QueuePointer(PointerEvent::Kind::Up, 1, at);
        Step(1);
    }
    Vec2 MiddleOf(const char* name) {
        Object* o = world().Find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        const auto corners = o->Get<RectTransform>()->ScreenCorners();
        return ((*corners)[0] + (*corners)[2]) * 0.5f;
    }
    bool PanelShown() const { return pause->panel && pause->panel->ActiveInHierarchy(); }
    bool Shown(const char* name) {
        Object* o = world().Find(name);
        return o && o->ActiveInHierarchy();
    }
    /// The free ball's offset from the pinned one.
    Vec2 Reach() const {
        return rod->disabledEdge()->Position().xy() - rod->currentEdge()->Position().xy();
    }
    /// Steps until the free ball is over the middle of the wide first tile.
    bool SwingUntilOverTheTile() {
        auto there = [&] {
            const Vec2 d = Reach();
            return std::fabs(d.x) < 1.0f && std::fabs(d.y) < 1.0f;
        };
        for (int i = 0; i < 600 && !there(); ++i) Step(1);
        return there();
    }
    /// Steps until a tap would find no tile under the free ball.
    bool SwingUntilClearOfEveryTile() {
        for (int i = 0; i < 600 && rod->LandingUnderFreeBall().Good(); ++i) Step(1);
        return !rod->LandingUnderFreeBall().Good();
    }
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames && !done(); ++i) Step(1);
        return done();
    }

    /// Empty once the scene that held it is gone.
    Ref<PauseMenu> pause;
    Rod* rod = nullptr;
    int taps = 0;
};

TEST_F(PauseTest, EscapeStopsGameTimeBehindThePanelAndEscapeAgainResumes) {
    Key(Key::Escape);
    ASSERT_TRUE(pause->IsPaused());
    EXPECT_TRUE(PanelShown());
    const double time = world().Time().time;
    const float angle = rod->object().Rotation().ZAngle();
    Step(30);
    EXPECT_EQ(world().Time().time, time) << "game time stands still";
    EXPECT_EQ(rod->object().Rotation().ZAngle(), angle) << "the rod stands still";

    Key(Key::Escape);
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_FALSE(PanelShown());
    Step(30);
    EXPECT_GT(world().Time().time, time);
    EXPECT_NE(rod->object().Rotation().ZAngle(), angle) << "the rod swings again";
    EXPECT_EQ(TwirlixGame::GameState(), 0);
}

TEST_F(PauseTest, NoPressOrTapKeyReachesTheRodThroughThePanel) {
    Key(Key::Escape);
    ASSERT_TRUE(pause->IsPaused());
    const Vec2 screen = Camera::ScreenSize();
    Press({screen.x * 0.1f, screen.y * 0.1f});  // on the backdrop, beside the card
    Press({screen.x * 0.5f, screen.y * 0.9f});
    Key(Key::Space);
    Key(Key::Enter);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(rod->currentEdgeIndex, 0);
    // The press on Resume resumes and is not also a tap on the rod.
    Press(MiddleOf("resume"));
    EXPECT_FALSE(pause->IsPaused());
    Step(2);
    EXPECT_EQ(taps, 0);
    Key(Key::Space);
    EXPECT_EQ(taps, 1) << "taps arrive again once the panel is gone";
}

TEST_F(PauseTest, FocusLossPausesAndComingBackWaitsForThePlayer) {
    world().NotifyAppPaused(true);
    Step(1);
    EXPECT_TRUE(pause->IsPaused());
    EXPECT_TRUE(PanelShown());
    world().NotifyAppPaused(false);
    Step(5);
    EXPECT_TRUE(pause->IsPaused()) << "the run resumes when the player says so";
}

TEST_F(PauseTest, MenuEndsTheRunLikeAMissThenLeavesForTheMenu) {
    TwirlixGame::SetScore(25);
    LogCapture log;
    Key(Key::Escape);
    ASSERT_TRUE(pause->IsPaused());
    Press(MiddleOf("menu"));
    EXPECT_EQ(TwirlixGame::GameState(), 1);
    EXPECT_EQ(TwirlixGame::Highscore(), 25);
    ASSERT_TRUE(Saves().Finish());
    EXPECT_EQ(log.CountDebug("Data Saved"), 1);
    EXPECT_EQ(world().Time().timeScale, 1.0f) << "game time is not left stopped";
    Step(2);
    EXPECT_EQ(world().CurrentScene(), 1);
}

TEST_F(PauseTest, AfterTheRunEscapeGoesStraightToTheMenu) {
    TwirlixGame::GameOver();
    Key(Key::Escape);
    // The menu may already have replaced the game scene, pause panel and all.
    EXPECT_TRUE(!pause || !pause->IsPaused());
    Step(2);
    EXPECT_EQ(world().CurrentScene(), 1);
}

// A tap while the free ball is over the wide first tile pins it, until the run is over: then
// the tap area still takes the press, but the game keeps it from the rod.
TEST_F(PauseTest, AfterTheRunTapsNoLongerReachTheRod) {
    // Until the free ball swings over a corner of the tile, away from its middle.
    auto overTheTile = [&] {
        const Vec2 d = rod->disabledEdge()->Position().xy() - rod->currentEdge()->Position().xy();
        return std::fabs(d.x) < 1.0f && std::fabs(d.y) < 1.0f;
    };
    for (int i = 0; i < 600 && !overTheTile(); ++i) Step(1);
    ASSERT_TRUE(overTheTile());
    Key(Key::Space);
    ASSERT_EQ(taps, 1);
    ASSERT_EQ(rod->currentEdgeIndex, 1) << "a tap during the run pins the free ball";
    TwirlixGame::GameOver();
    const Vec2 screen = Camera::ScreenSize();
    Press({screen.x * 0.1f, screen.y * 0.35f});
    Key(Key::Space);
    EXPECT_EQ(taps, 3) << "the tap area still takes them";
    EXPECT_EQ(rod->currentEdgeIndex, 1) << "but the rod does not";
    EXPECT_EQ(TwirlixGame::GameState(), 1);
}

TEST_F(PauseTest, ThePauseButtonPausesWithoutATapAndResumeGoesOn) {
    ASSERT_TRUE(Shown("pause"));
    Press(MiddleOf("pause"));
    ASSERT_TRUE(pause->IsPaused());
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(taps, 0) << "the press on the button is not a tap on the rod";
    EXPECT_EQ(rod->currentEdgeIndex, 0);
    const double time = world().Time().time;
    const float angle = rod->object().Rotation().ZAngle();
    Step(30);
    EXPECT_EQ(world().Time().time, time) << "game time stands still";
    EXPECT_EQ(rod->object().Rotation().ZAngle(), angle);

    Press(MiddleOf("resume"));
    EXPECT_FALSE(pause->IsPaused());
    EXPECT_FALSE(PanelShown());
    Step(30);
    EXPECT_GT(world().Time().time, time);
    EXPECT_NE(rod->object().Rotation().ZAngle(), angle) << "the rod swings again";
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(TwirlixGame::GameState(), 0);
}

// Around the buttons the play field is the rod's: a press there pins the free ball.
TEST_F(PauseTest, APressOnThePlayFieldStillPinsTheBall) {
    const Vec2 screen = Camera::ScreenSize();
    const Vec2 button = MiddleOf("pause");
    for (const Vec2 at : {Vec2{screen.x * 0.5f, screen.y * 0.5f}, Vec2{button.x, screen.y * 0.5f},
                          Vec2{screen.x * 0.8f, screen.y * 0.8f}}) {
        SCOPED_TRACE(testing::Message() << "press at " << at.x << "," << at.y);
        ASSERT_NO_FATAL_FAILURE(NewRun());
        ASSERT_TRUE(SwingUntilOverTheTile());
        Press(at);
        EXPECT_EQ(taps, 1);
        EXPECT_EQ(rod->currentEdgeIndex, 1) << "the free ball is pinned";
        EXPECT_FALSE(pause->IsPaused());
        EXPECT_EQ(TwirlixGame::GameState(), 0);
    }
}

TEST_F(PauseTest, ThePauseButtonGoesWithTheRunAndHomeComesWithTheCard) {
    EXPECT_FALSE(Shown("home")) << "no way home during the run";
    TwirlixGame::GameOver();
    Step(1);
    EXPECT_FALSE(Shown("pause")) << "nothing left to pause";
    ASSERT_TRUE(StepUntil([&] { return Shown("home"); }, 120));
    EXPECT_TRUE(Shown("restart"));
}

TEST_F(PauseTest, HomeOnTheGameOverCardGoesToTheMenuWithoutATap) {
    TwirlixGame::SetScore(25);
    TwirlixGame::GameOver();
    ASSERT_TRUE(StepUntil([&] { return Shown("home"); }, 120));
    ASSERT_TRUE(Saves().Finish());
    LogCapture log;
    Press(MiddleOf("home"));
    EXPECT_EQ(taps, 0) << "the press on the button is not a tap";
    EXPECT_TRUE(StepUntil([&] { return world().CurrentScene() == 1; }, 120));
    EXPECT_EQ(TwirlixGame::Highscore(), 25);
    EXPECT_EQ(log.CountDebug("Data Saved"), 0) << "the run was saved at its end, not again";
}

// The run ends at the miss, as it always did; only the card waits for the break to be seen.
TEST_F(PauseTest, AMissEndsTheRunAtOnceAndTheCardComesInAfterTheBreak) {
    TwirlixGame::SetScore(25);
    ASSERT_TRUE(SwingUntilClearOfEveryTile());
    LogCapture log;
    rod->OnTap();  // the tap the game hands on, judged on this very frame
    ASSERT_EQ(Rod::Tally().misses, 1);
    EXPECT_EQ(TwirlixGame::GameState(), 1) << "the miss ends the run";
    EXPECT_EQ(TwirlixGame::Highscore(), 25);
    ASSERT_TRUE(Saves().Finish());
    EXPECT_EQ(log.CountDebug("Data Saved"), 1) << "and saves it";
    EXPECT_FALSE(Shown("restart")) << "the card waits for the break";
    EXPECT_FALSE(Shown("back"));
    EXPECT_FALSE(Shown("highscore"));
    EXPECT_LT(world().Time().timeScale, 1.0f) << "the break plays slowed down";
    EXPECT_FALSE(rod->object().ActiveSelf()) << "the rod is broken";
    Step(20);  // a third of a second
    EXPECT_FALSE(Shown("restart"));
    Step(22);  // 0.7 s after the miss
    EXPECT_TRUE(Shown("restart"));
    EXPECT_TRUE(Shown("back"));
    EXPECT_TRUE(Shown("highscore"));
    EXPECT_EQ(world().Time().timeScale, 1.0f);
}

TEST_F(PauseTest, LeavingDuringTheBreakGivesGameTimeBack) {
    TwirlixGame::GameOver();
    ASSERT_LT(world().Time().timeScale, 1.0f);
    Key(Key::Escape);
    ASSERT_TRUE(StepUntil([&] { return world().CurrentScene() == 1; }, 120));
    Step(1);
    EXPECT_EQ(world().Time().timeScale, 1.0f);
}

TEST_F(PauseTest, LeavingTheSceneWhilePausedGivesGameTimeBack) {
    Key(Key::Escape);
    ASSERT_EQ(world().Time().timeScale, 0.0f);
    world().LoadSceneNow(1);
    Step(1);
    EXPECT_EQ(world().Time().timeScale, 1.0f);
}

}  // namespace
