// A new player's first run: the route ahead shows before the first tap, a hint says when to tap
// until enough landings are kept, and the tile under the free ball lights exactly when a tap
// would land on it.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "platform/preferences.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/first_run_hint.h"
#include "play/landing_cue.h"
#include "play/rod.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "scenes/game_flow.h"
#include "scenes/scenes.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A tile's appearance takes half a second; the route ahead is whole well within this.
constexpr int kSettleFrames = 40;

class FirstRun : public testing_support::HeadlessTest {
  protected:
    void StartRun(int storedLandings = -1) {
        if (storedLandings >= 0) Prefs().SetInt("tutoriallandings", storedLandings);
        RegisterScenes(world());
        TwirlixGame::LoadData();
        world().LoadSceneNow(scene::kGame);
        Step(1, kFrame);
        rod = world().FindFirst<Rod>();
        cue = world().FindFirst<LandingCue>();
        hint = world().FindFirst<FirstRunHint>();
        pad = world().FindFirst<NewLevelPlatform>();
        ASSERT_TRUE(rod && cue && hint && pad);
    }
    Text& HintText() { return *hint->text.get(); }
    /// Steps until a tap would land (or miss, with `land` false), then taps; false if the
    /// swing never offered one.
    bool TapWhen(bool land) {
        for (int i = 0; i < 600; ++i) {
            if (rod->LandingUnderFreeBall().Good() == land) {
                rod->OnTap();
                return true;
            }
            Step(1, kFrame);
        }
        return false;
    }
    /// Turns the rod so that its free ball lies `degrees` counter-clockwise from straight up
    /// around the pinned ball, which stays where it is.
    void TurnFreeBallTo(float degrees) {
        const Vec2 pin = rod->PinnedBall()->Position().xy();
        const Vec2 along = rod->FreeBall()->Position().xy() - pin;
        const float reach = along.Length();
        const float a = degrees * kDegToRad;
        const Vec2 dir{-std::sin(a), std::cos(a)};
        Object& body = rod->object();
        // Ball 1 lies along the bar's +y, ball 0 along its -y.
        const float up = rod->PinnedBallIndex() == 0 ? degrees : degrees + 180;
        body.SetLocalEuler({0, 0, up});
        const Vec2 mid = pin + dir * (reach / 2);
        body.SetPosition({mid.x, mid.y, body.Position().z});
    }

    Rod* rod = nullptr;
    LandingCue* cue = nullptr;
    FirstRunHint* hint = nullptr;
    NewLevelPlatform* pad = nullptr;
};

TEST_F(FirstRun, TheRouteAheadIsLaidBeforeTheFirstTapAndNotAgainWhenTheLevelStarts) {
    StartRun();
    Step(kSettleFrames, kFrame);
    RouteGenerator* generator = game().parts.route.get();
    ASSERT_NE(generator, nullptr);
    EXPECT_FALSE(pad->IsUsed()) << "no tap yet";
    EXPECT_EQ(TwirlixGame::Score(), 0);
    const int laid = RouteGenerator::TilesLaid();
    EXPECT_GT(laid, 20) << "the level's tiles are laid one per frame from the first";
    // The lead-in, two steps above the start pad, shown whole.
    const RoutePlatform* leadIn = generator->platformsPool.front().get();
    ASSERT_NE(leadIn, nullptr);
    EXPECT_EQ(leadIn->Index(), 0);
    const Vec3 d = leadIn->object().Position() - pad->object().Position();
    EXPECT_NEAR(d.x, 0, 1e-4f);
    EXPECT_NEAR(d.y, 2 * RouteGenerator::kStep, 1e-4f);
    const Object* face = leadIn->object().FindChild("sprite");
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Get<SpriteRenderer>()->color.a, 1.0f);

    // The first landing on the pad starts the level on the route already there.
    ASSERT_TRUE(TapWhen(true));
    ASSERT_TRUE(rod->isGood);
    EXPECT_EQ(rod->routePlatform, pad) << "the free ball swings over the pad first";
    EXPECT_TRUE(pad->IsUsed());
    const int plan = static_cast<int>(generator->level.directions.size());
    Step(plan + kSettleFrames, kFrame);
    // Lead-in, one tile per step, the next level's start: laid once, each in its own place.
    EXPECT_EQ(RouteGenerator::TilesLaid(), plan + 2);
    std::set<std::pair<long, long>> places;
    for (const auto& ref : generator->platformsPool)
        if (const RoutePlatform* tile = ref.get(); tile && tile->object().ActiveInHierarchy()) {
            const Vec3 p = tile->object().Position();
            EXPECT_TRUE(places.insert({std::lround(p.x * 100), std::lround(p.y * 100)}).second)
                << "two tiles at " << p.x << "," << p.y;
        }
    EXPECT_EQ(Prefs().GetString("leveldetails"), generator->level.ToJson())
        << "the plan laid is the level's stored plan";
}

TEST_F(FirstRun, AFirstLandingPastThePadLeavesTheNextLevelToStartAsEveryLevelDoes) {
    StartRun();
    Step(kSettleFrames, kFrame);
    RouteGenerator* generator = game().parts.route.get();
    ASSERT_NE(generator, nullptr);
    const RoutePlatform* leadIn = generator->platformsPool.front().get();
    for (int i = 0; i < 600 && rod->LandingUnderFreeBall().platform != leadIn; ++i) Step(1, kFrame);
    rod->OnTap();
    ASSERT_EQ(rod->routePlatform, leadIn);
    EXPECT_FALSE(pad->IsUsed()) << "the level was never started by its pad";
    const int plan = static_cast<int>(generator->level.directions.size());
    Step(plan + kSettleFrames, kFrame);
    ASSERT_EQ(RouteGenerator::TilesLaid(), plan + 2);
    auto* next = dynamic_cast<NewLevelPlatform*>(generator->lastBlock.get());
    ASSERT_NE(next, nullptr);
    ASSERT_TRUE(next->Use());
    EXPECT_EQ(TwirlixGame::CurrentLevel(), 2);
    Step(3, kFrame);
    EXPECT_GT(RouteGenerator::TilesLaid(), plan + 2) << "level 2 is laid on from its pad";
}

TEST_F(FirstRun, TheLevelCueOfAFreshPlanWaitsForTheLevelsStart) {
    // A player on level 3 whose stored plan was never written: the plan is drawn at the run's
    // start, and the level-up cue plays when the rod lands on the pad, not before.
    Prefs().SetInt("level", 3);
    StartRun();
    ASSERT_EQ(TwirlixGame::CurrentLevel(), 3);
    RouteGenerator* generator = game().parts.route.get();
    ASSERT_NE(generator, nullptr);
    SoundSource* cueSound = generator->audioSource.get();
    ASSERT_NE(cueSound, nullptr);
    Step(kSettleFrames, kFrame);
    EXPECT_FALSE(cueSound->IsPlaying());
    EXPECT_GT(RouteGenerator::TilesLaid(), 1);
    // Land on the pad itself.
    for (int i = 0; i < 600; ++i) {
        if (rod->LandingUnderFreeBall().platform == pad) break;
        Step(1, kFrame);
    }
    rod->OnTap();
    ASSERT_TRUE(pad->IsUsed());
    EXPECT_TRUE(cueSound->IsPlaying());
}

struct HintCase {
    int stored;  // landings kept from earlier runs; -1 for none at all
    bool shown;
};

class FirstRunHintShown : public FirstRun, public ::testing::WithParamInterface<HintCase> {};

TEST_P(FirstRunHintShown, FromTheFirstFrameOnlyWhileTooFewLandingsAreKept) {
    const HintCase c = GetParam();
    StartRun(c.stored);
    EXPECT_EQ(hint->Showing(), c.shown);
    EXPECT_EQ(HintText().text, FirstRunHint::kText);
    EXPECT_EQ(HintText().Alpha(), c.shown ? 1.0f : 0.0f);
    // The cue lights only while the player is being taught.
    bool everLit = false;
    for (int i = 0; i < 120; ++i) {
        Step(1, kFrame);
        everLit = everLit || cue->Lit();
    }
    EXPECT_EQ(everLit, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Stored, FirstRunHintShown,
                         ::testing::Values(HintCase{-1, true}, HintCase{0, true},
                                           HintCase{TwirlixGame::kTeachingLandings - 1, true},
                                           HintCase{TwirlixGame::kTeachingLandings, false},
                                           HintCase{1'000'000, false},
                                           // A hand-edited store: read as no landings yet.
                                           HintCase{-7, true}));

TEST_F(FirstRun, TheHintFadesAtTheLandingThatCompletesTheLesson) {
    StartRun(TwirlixGame::kTeachingLandings - 2);
    ASSERT_TRUE(TapWhen(true));
    Step(1, kFrame);
    EXPECT_TRUE(hint->Showing()) << "one landing short";
    ASSERT_TRUE(TapWhen(true));
    Step(1, kFrame);
    EXPECT_FALSE(hint->Showing());
    Step(60, kFrame);
    EXPECT_EQ(HintText().Alpha(), 0.0f);
    EXPECT_EQ(cue->Lit(), nullptr);
    EXPECT_EQ(TwirlixGame::TutorialLandings(), TwirlixGame::kTeachingLandings);
    ASSERT_TRUE(TapWhen(true));
    EXPECT_EQ(Prefs().GetInt("tutoriallandings"), TwirlixGame::kTeachingLandings)
        << "counting stops once the lesson is over";
}

TEST_F(FirstRun, AMissEndsTheHintAndPutsTheLitTileBack) {
    StartRun();
    Step(kSettleFrames, kFrame);
    // Wait for a lit tile, then for the ball to leave every tile, and miss there.
    for (int i = 0; i < 600 && !cue->Lit(); ++i) Step(1, kFrame);
    const SpriteRenderer* lit = cue->Lit();
    ASSERT_NE(lit, nullptr);
    ASSERT_TRUE(TapWhen(false));
    ASSERT_EQ(TwirlixGame::GameState(), 1);
    Step(1, kFrame);
    EXPECT_FALSE(hint->Showing());
    EXPECT_EQ(cue->Lit(), nullptr);
    // Every tile has its own colour again.
    for (const auto& ref : game().parts.route->platformsPool)
        if (const RoutePlatform* tile = ref.get())
            if (const Object* face = tile->object().FindChild("sprite")) {
                const Color c = face->Get<SpriteRenderer>()->color;
                EXPECT_NE(c.WithAlpha(1), LandingCue::kLit.WithAlpha(1));
            }
    const Color padColor = pad->object().FindChild("sprite")->Get<SpriteRenderer>()->color;
    EXPECT_NE(padColor.WithAlpha(1), LandingCue::kLit.WithAlpha(1));
}

struct SwingCase {
    float degrees;  // counter-clockwise from straight up
    const char* expected;
};

class FirstRunCue : public FirstRun, public ::testing::WithParamInterface<SwingCase> {};

TEST_P(FirstRunCue, LightsExactlyTheTileTheTapLandsOn) {
    const SwingCase c = GetParam();
    StartRun();
    Step(kSettleFrames, kFrame);
    TurnFreeBallTo(c.degrees);
    cue->OnAfterFrame();
    const SpriteRenderer* lit = cue->Lit();
    const int missesBefore = Rod::Tally().misses;
    rod->OnTap();
    const bool landed = Rod::Tally().misses == missesBefore;
    ASSERT_EQ(landed, rod->isGood);
    EXPECT_EQ(lit != nullptr, landed);
    if (landed) {
        EXPECT_EQ(lit, rod->collider->object().Get<SpriteRenderer>())
            << "the lit sprite is the tile the tap found";
    }
    const std::string where = !landed ? "miss" : rod->routePlatform == pad ? "pad" : "lead-in";
    EXPECT_EQ(where, c.expected);
}

// The pad spans 1.2 units each way from the pinned ball, the free ball swings 1.25 away: it is
// over the pad except near the sides and the bottom, and over the lead-in near the top.
INSTANTIATE_TEST_SUITE_P(Angles, FirstRunCue,
                         ::testing::Values(SwingCase{0, "lead-in"}, SwingCase{10, "lead-in"},
                                           SwingCase{350, "lead-in"}, SwingCase{25, "pad"},
                                           SwingCase{45, "pad"}, SwingCase{70, "pad"},
                                           SwingCase{85, "miss"}, SwingCase{90, "miss"},
                                           SwingCase{100, "miss"}, SwingCase{135, "pad"},
                                           SwingCase{180, "miss"}, SwingCase{190, "miss"},
                                           SwingCase{225, "pad"}, SwingCase{270, "miss"},
                                           SwingCase{315, "pad"}, SwingCase{335, "pad"}));

class FirstRunAcrossLaunches : public testing_support::GameFlow {
  protected:
    void HintShownNow(bool shown) {
        const FirstRunHint* hint = world().FindFirst<FirstRunHint>();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->Showing(), shown);
    }
};

TEST_F(FirstRunAcrossLaunches, TheLandingsKeptCarryTheLessonOverARelaunch) {
    Launch();
    PressPlay();
    HintShownNow(true);
    // The built-in player's third tap misses: two landings.
    ASSERT_TRUE(PlayRun(3).ended);
    EXPECT_EQ(TwirlixGame::TutorialLandings(), 2);
    Relaunch();
    EXPECT_EQ(TwirlixGame::TutorialLandings(), 2);
    PressPlay();
    HintShownNow(true);
    ASSERT_TRUE(PlayRun(6).ended);
    EXPECT_EQ(TwirlixGame::TutorialLandings(), TwirlixGame::kTeachingLandings);
    Relaunch();
    PressPlay();
    HintShownNow(false);
}

}  // namespace
