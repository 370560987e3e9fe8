/*
 * Runs a route generator in a headless world and checks the route it lays. A level's plan holds
 * headings, tight and perfect stretches and gaps, and it either comes from the preferences or is
 * drawn from the random source. SetLevel obtains the plan and lays the first tiles at once, and
 * the frames the tests step through add one more each until the plan or the view runs out. Tests
 * set curves, preferences and scripted draws before SetLevel, because the plan and its first tiles
 * are settled inside that call. They then read back the pools, the run's tile count, the
 * preferences, the sound and burst counts and the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "effects/fade_destroyer.h"
#include "effects/level_burst.h"
#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/sound_source.h"
#include "play/game_scene.h"
#include "play/game_wiring.h"
#include "route/crystal.h"
#include "route/route_generator.h"
#include "route/route_templates.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"
#include "support/log_capture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Shared fixture: a camera at the origin, a starting pad and one tuned generator. Nothing is laid
// until a test calls SetLevel, NewPlatform or the pad's Use, so each test can still replace curves
// or preferences.
class RouteGeneratorTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        World& w = world();
        w.CreateObject("FadeDestroyer").Add<FadeDestroyer>();
        Object& camObject = w.CreateObject("Main Camera");
        camObject.tag = "MainCamera";
        camObject.SetPosition({0, 0, -10});
        cam = camObject.Add<Camera>();
        Object& padObject = w.CreateObject("pad");
        BuildRouteTile(padObject, PlatformType::newLevel);
        pad = padObject.Get<NewLevelPlatform>();
        Object& genObject = w.CreateObject("RouteGenerator");
        sound = genObject.Add<SoundSource>();
        burst = genObject.Add<LevelBurst>();
        gen = genObject.Add<RouteGenerator>();
        // The route continues from this block. With the pad at the origin the lead-in lands at y
        // 1.5, two steps of 0.75 away, and the steps after it at 2.25, 3.0 and so on.
        gen->lastBlock = Ref<RoutePlatform>(pad);
        gen->platformTemplates.push_back(MakeRouteTiles());
        gen->crystalTemplate = MakeCrystalTemplate();
        gen->ps = Ref<LevelBurst>(burst);
        // Sets the curves that plans are drawn from. Tests that need known lengths or odds
        // overwrite single curves after this, so it has to run here and not later.
        TuneRoute(*gen);
        // Levels reach the generator as they do in the game scene.
        GameSceneRefs refs;
        refs.generator = Ref<RouteGenerator>(gen);
        WireGameScene(w, refs);
        Step(1);
    }

    // Stores a plan the generator will accept as its own: both the level and the build must match
    // for SetLevel to reuse it, otherwise it draws a new one. Call it before SetLevel.
    void StorePlan(int level, const LevelProperties& plan) {
        Prefs().SetInt("level", level);
        Prefs().SetInt("build", TwirlixGame::Build);
        Prefs().SetString("leveldetails", plan.ToJson());
    }

    /// Tiles in laying order (by index).
    std::vector<RoutePlatform*> Laid() const {
        // Pool order is not laying order, since a hidden tile is reused in its old slot under a
        // new index. Sorting by index restores the route; empty entries and hidden tiles are left
        // out.
        std::vector<RoutePlatform*> out;
        for (auto& ref : gen->platformsPool)
            if (ref && ref->object().ActiveInHierarchy()) out.push_back(ref.get());
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->Index() < b->Index(); });
        return out;
    }

    /// Feeds the shared source from a list; counts what was drawn.
    void Script(std::vector<float> values) {
        script = std::deque<float>(values.begin(), values.end());
        draws = 0;
        // The source reads the list and the counter through this fixture, so both are reset before
        // it is installed. Once the list is used up each draw gives 0.5 and is still counted, so
        // an extra draw shows in the count.
        random_.emplace([this] {
            ++draws;
            if (script.empty()) return 0.5f;
            float v = script.front();
            script.pop_front();
            return v;
        });
    }

    Camera* cam = nullptr;
    NewLevelPlatform* pad = nullptr;
    SoundSource* sound = nullptr;
    LevelBurst* burst = nullptr;
    // The world owns this and the other objects pointed to here. A test that destroys the
    // generator must not touch the pointer afterwards.
    RouteGenerator* gen = nullptr;
    std::deque<float> script;
    int draws = 0;
    // Declared after the list and the counter it uses, so it is destroyed before them.
    std::optional<testing_support::RandomScript> random_;
};

// Where one tile of the route must be, in world units, and which way its block is turned.
struct ExpectedTile {
    PlatformType type;
    float x, y;
    float zAngle;  ///< of the block, degrees in [0, 360)
};

struct LayingCase {
    const char* name;
    LevelProperties plan;
    std::vector<ExpectedTile> tiles;  ///< lead-in first, level-start tile last
};

class RouteLaying : public RouteGeneratorTest, public ::testing::WithParamInterface<LayingCase> {};

// Headings are 0 for up, 1 for right and -1 for left. The other three lists hold the step numbers
// at which a stretch or a gap starts: a perfect zone of {0} begins with the first heading, a gap
// of {3} with the fourth.
LevelProperties Plan(std::vector<int> d, std::vector<int> tight, std::vector<int> perfect,
                     std::vector<int> gaps) {
    LevelProperties p;
    p.directions = std::move(d);
    p.tightZones = std::move(tight);
    p.perfectZones = std::move(perfect);
    p.gaps = std::move(gaps);
    return p;
}

using PT = PlatformType;

// A tile is placed along the heading before it, and its own entry is the heading out of it. In
// TwelveHeadings entry 2 is the first right, so that corner sits at (0, 3.75) and only the next
// tile moves to x 0.75. A gap takes two tiles 1.5 apart and hides the perfect stretch it falls in,
// as at steps 3 and 4.
TEST_P(RouteLaying, FollowsTheTileChoiceTable) {
    const LayingCase& c = GetParam();
    // The level-start tile takes its number from the current level, 4 + 1 = 5, and not from the 1
    // passed to SetLevel, which only has to match the stored plan.
    TwirlixGame::SetCurrentLevel(4);
    StorePlan(1, c.plan);
    Script({});  // 0.5 every time: never a crystal
    gen->SetLevel(1);
    // The lead-in and step 0 are laid inside SetLevel and each later tile takes a frame. Twelve
    // headings make 14 tiles, 12 of them still to come, so 14 frames are enough.
    Step(static_cast<int>(c.plan.directions.size()) + 2);
    const std::vector<RoutePlatform*> laid = Laid();
    // One tile for each heading plus the lead-in and the level-start tile. It must stop the test
    // on a mismatch, as the loop indexes the expected tiles by the laid ones and back() needs a
    // tile.
    ASSERT_EQ(laid.size(), c.tiles.size());
    for (size_t i = 0; i < laid.size(); ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        const ExpectedTile& e = c.tiles[i];
        EXPECT_EQ(laid[i]->platformType, e.type);
        // Numbering starts at 0 with the lead-in; the pad takes no number.
        EXPECT_EQ(laid[i]->Index(), static_cast<int>(i));
        const Vec3 p = laid[i]->object().Position();
        EXPECT_NEAR(p.x, e.x, 1e-4f);
        EXPECT_NEAR(p.y, e.y, 1e-4f);
        const float z = laid[i]->block->LocalRotation().ZAngle();
        // The small shift lets an angle just under a full turn count as 0: 359.9995 against 0
        // becomes 360.0005, which wraps to 0.0005. Without it the remainder would be 359.9995 and
        // the check would fail.
        const float dz = std::fmod(std::fabs(z - e.zAngle) + 1e-3f, 360.0f);
        EXPECT_LT(dz, 0.01f) << "block turned to " << z;
    }
    auto* next = dynamic_cast<NewLevelPlatform*>(laid.back());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->level, 5);
    EXPECT_EQ(gen->lastBlock.get(), laid.back());
    // The heading is back to up after the level-start tile, whatever the plan turned to, so the
    // next level leaves it upwards.
    EXPECT_EQ(gen->direction, 0);
}

// Perfect stretches last 5 steps and tight ones 3 at level 1; the gap template starts turned
// by 180, which the expected block angles include.
INSTANTIATE_TEST_SUITE_P(
    Plans, RouteLaying,
    ::testing::Values(LayingCase{"TwelveHeadings",
                                 Plan({0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, {}, {0}, {3}),
                                 {{PT::defaultStraight, 0, 1.5f, 0},
                                  {PT::perfectStraight, 0, 2.25f, 0},
                                  {PT::perfectStraight, 0, 3.0f, 0},
                                  {PT::perfectRight, 0, 3.75f, 0},
                                  {PT::gap, 0.75f, 3.75f, 270},
                                  {PT::gap, 2.25f, 3.75f, 90},
                                  {PT::defaultLeft, 3.0f, 3.75f, 270},
                                  {PT::defaultStraight, 3.0f, 4.5f, 0},
                                  {PT::defaultStraight, 3.0f, 5.25f, 0},
                                  {PT::defaultStraight, 3.0f, 6.0f, 0},
                                  {PT::defaultStraight, 3.0f, 6.75f, 0},
                                  {PT::defaultStraight, 3.0f, 7.5f, 0},
                                  {PT::defaultStraight, 3.0f, 8.25f, 0},
                                  {PT::newLevel, 3.0f, 9.75f, 0}}},
                      LayingCase{"GapAfterALeftRun",
                                 Plan({0, 0, -1, -1, -1, -1, 0, 0, 0, 0, 0}, {0}, {}, {4}),
                                 {{PT::defaultStraight, 0, 1.5f, 0},
                                  {PT::tightStraight, 0, 2.25f, 0},
                                  {PT::tightStraight, 0, 3.0f, 0},
                                  {PT::tightLeft, 0, 3.75f, 0},
                                  {PT::defaultStraight, -0.75f, 3.75f, 90},
                                  {PT::gap, -1.5f, 3.75f, 90},
                                  {PT::gap, -3.0f, 3.75f, 270},
                                  {PT::defaultRight, -3.75f, 3.75f, 90},
                                  {PT::defaultStraight, -3.75f, 4.5f, 0},
                                  {PT::defaultStraight, -3.75f, 5.25f, 0},
                                  {PT::defaultStraight, -3.75f, 6.0f, 0},
                                  {PT::defaultStraight, -3.75f, 6.75f, 0},
                                  {PT::newLevel, -3.75f, 8.25f, 0}}},
                      LayingCase{"PerfectHidesTightAcrossATurn",
                                 Plan({0, 0, 0, 1, 1, 1, 0, 0}, {0}, {1}, {}),
                                 {{PT::defaultStraight, 0, 1.5f, 0},
                                  {PT::tightStraight, 0, 2.25f, 0},
                                  {PT::perfectStraight, 0, 3.0f, 0},
                                  {PT::perfectStraight, 0, 3.75f, 0},
                                  {PT::perfectRight, 0, 4.5f, 0},
                                  {PT::perfectStraight, 0.75f, 4.5f, 270},
                                  {PT::perfectStraight, 1.5f, 4.5f, 270},
                                  {PT::defaultLeft, 2.25f, 4.5f, 270},
                                  {PT::defaultStraight, 2.25f, 5.25f, 0},
                                  {PT::newLevel, 2.25f, 6.75f, 0}}},
                      LayingCase{"EmptyPlan",
                                 Plan({}, {}, {}, {}),
                                 {{PT::defaultStraight, 0, 1.5f, 0}, {PT::newLevel, 0, 3.0f, 0}}}),
    [](const auto& c) { return std::string(c.param.name); });

// Laying runs up to its first wait within the call, which gives two tiles; the third comes with
// the next frame.
TEST_F(RouteGeneratorTest, TheFirstCallLaysTheLeadInAndStepZeroBeforeWaiting) {
    StorePlan(1, Plan({0, 0, 0, 0}, {}, {}, {}));
    Script({});
    gen->SetLevel(1);
    EXPECT_EQ(game().run.tilesLaid, 2);
    Step(1);
    EXPECT_EQ(game().run.tilesLaid, 3);
}

// The lead-in shifts tile numbers by one against steps. Draws 0.09 at step 1 and 0.0 at step 3
// win, so the crystals sit on tiles 2 and 4; the 0.1 at step 2 is not below a tenth and gives
// none.
TEST_F(RouteGeneratorTest, ACrystalFollowsATileWhenTheDrawIsBelowATenth) {
    StorePlan(1, Plan({0, 0, 1, 1, 1, 0, 0}, {}, {}, {}));
    // One draw per route step, none for the lead-in or the level-start tile.
    Script({0.5f, 0.09f, 0.1f, 0.0f, 0.5f, 0.5f, 0.5f});
    gen->SetLevel(1);
    Step(10);
    EXPECT_EQ(draws, 7);
    ASSERT_EQ(gen->crystalsPool.size(), 2u);
    const std::vector<RoutePlatform*> laid = Laid();
    for (int k = 0; k < 2; ++k) {
        const Vec3 tile = laid[k == 0 ? 2 : 4]->object().Position();
        const Vec3 crystal = gen->crystalsPool[k]->object().Position();
        EXPECT_NEAR(crystal.x, tile.x, 1e-5f);
        EXPECT_NEAR(crystal.y, tile.y, 1e-5f);
        // Slightly nearer than the tile to the camera, which looks from z -10.
        EXPECT_NEAR(crystal.z, tile.z - 0.1f, 1e-5f);
    }
}

// ---------------------------------------------------------------- the plan loop

struct PlanLoopCase {
    const char* name;
    float tightLength;
    std::vector<int> tightZones;
};

// Runs the same draws with two tight lengths, so that only the spacing rule can change the result.
class PlanLoop : public RouteGeneratorTest, public ::testing::WithParamInterface<PlanLoopCase> {};

// Two passes of 3 and 4 entries reach the length of 7 and end the loop. Two ups before and two
// after them make 11 headings. A zone is recorded as the number of entries drawn before its pass,
// without the opening ups: 0 in the first pass, 3 in the second.
TEST_P(PlanLoop, DrawsInTheFixedOrderAndKeepsTheZoneRules) {
    gen->lengthCurve = Curve::Constant(7);
    gen->straightCurve = Curve::Constant(5);  // runs of 3 (draw < 0.5) or 4 entries
    // A draw below the odds wins, so 0.1 records a zone and 0.9 does not.
    gen->tightOddsCurve = Curve::Constant(0.5f);
    gen->tightLengthsCurve = Curve::Constant(GetParam().tightLength);
    gen->perfectOddsCurve = Curve::Constant(0.5f);
    gen->perfectLengthCurve = Curve::Constant(10);
    gen->gapOddsCurve = Curve::Constant(0.5f);
    Script({// pass 1: tight wins, perfect loses, heading right, a run of 3
            0.1f, 0.9f, 0.9f, 0.0f, 0.0f, 0.0f, 0.0f,
            // pass 2: tight, perfect and gap win, run of 4 going up
            0.1f, 0.1f, 0.1f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f});
    gen->SetLevel(1);
    EXPECT_EQ(draws, 15 + 1);  // and one crystal draw for the tile of step 0
    EXPECT_EQ(gen->level.directions, (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gen->level.tightZones, GetParam().tightZones);
    // The perfect list was empty, so the draw records at once; the spacing is never tested.
    EXPECT_EQ(gen->level.perfectZones, (std::vector<int>{3}));
    EXPECT_EQ(gen->level.gaps, (std::vector<int>{3}));
}

// A new tight zone must start strictly beyond the last start plus the length. The second pass
// offers 3: against 0 + 2 it is recorded, against 0 + 3 it is dropped.
INSTANTIATE_TEST_SUITE_P(Spacing, PlanLoop,
                         ::testing::Values(PlanLoopCase{"BeyondTheLastStretch", 2.0f, {0, 3}},
                                           PlanLoopCase{"EqualIsNotEnough", 3.0f, {0}}),
                         [](const auto& c) { return std::string(c.param.name); });

// With no length to fill, no pass runs, and only the two opening and two closing ups remain.
TEST_F(RouteGeneratorTest, ALevelOfNoLengthIsFourUpsWithoutDraws) {
    gen->lengthCurve = Curve::Constant(0);
    Script({});
    gen->SetLevel(1);
    EXPECT_EQ(gen->level, Plan({0, 0, 0, 0}, {}, {}, {}));
    EXPECT_EQ(draws, 1);  // the crystal draw of step 0 only
}

TEST_F(RouteGeneratorTest, DrawnPlansKeepTheirShapeAtEveryLevel) {
    for (int level : {1, 2, 3, 10, 50, 100}) {
        SCOPED_TRACE("level " + std::to_string(level));
        // No level matches -1, so the plan is drawn afresh each time instead of being read back.
        Prefs().SetInt("level", -1);
        gen->SetLevel(level);
        // Only the plan matters here; laying is stopped so that it does not run on into the next
        // level's turn.
        gen->StopAllRoutines();
        const auto& d = gen->level.directions;
        ASSERT_GE(d.size(), 4u);
        EXPECT_EQ(d[0], 0);
        EXPECT_EQ(d[1], 0);
        EXPECT_EQ(d[d.size() - 1], 0);
        EXPECT_EQ(d[d.size() - 2], 0);
        // The four fixed ups are taken off first. The last run is added whole, so the rest may be
        // longer than the length asked for but not shorter.
        EXPECT_GE(static_cast<int>(d.size()) - 4, RouteGenerator::GetLengthAtIndex(level));
        for (size_t i = 1; i < d.size(); ++i) {
            // Sideways runs must be parted by an up: a 1 followed directly by a -1 would lead the
            // route back over itself.
            if (d[i] != 0 && d[i - 1] != 0) {
                EXPECT_EQ(d[i], d[i - 1]) << "two turns in a row";
            }
        }
        if (level <= 2) {
            EXPECT_TRUE(gen->level.gaps.empty());
        }
    }
}

TEST_F(RouteGeneratorTest, LengthIsTruncatedAndZeroWithoutAGenerator) {
    // Both ends show truncation towards zero: 41.9 gives 41, and -0.5 gives 0 where rounding down
    // would give -1.
    gen->lengthCurve = Curve::Linear({{1, 41.9f}, {2, -0.5f}});
    EXPECT_EQ(RouteGenerator::GetLengthAtIndex(1), 41);
    EXPECT_EQ(RouteGenerator::GetLengthAtIndex(2), 0);
    world().Destroy(&gen->object());
    Step(1);
    EXPECT_EQ(RouteGenerator::GetLengthAtIndex(1), 0);
}

TEST_F(RouteGeneratorTest, LevelOneLasts25To35StepsWithoutGaps) {
    EXPECT_GE(RouteGenerator::GetLengthAtIndex(1), 25);
    EXPECT_LE(RouteGenerator::GetLengthAtIndex(1), 35);
    for (int level = 1; level <= 200; ++level) {
        EXPECT_GT(gen->straightCurve.Evaluate(static_cast<float>(level)), 3.0f);
        if (level <= 2) {
            // Odds of zero or less can't be beaten by a draw, so the first two levels get no gap;
            // the curve may dip below zero there.
            EXPECT_LE(gen->gapOddsCurve.Evaluate(static_cast<float>(level)), 0.0f);
        }
    }
}

// ---------------------------------------------------------------- the stored plan

TEST_F(RouteGeneratorTest, AFreshFirstLevelIsStoredWithoutTheLevelCue) {
    gen->SetLevel(1);
    EXPECT_EQ(Prefs().GetInt("level"), 1);
    EXPECT_EQ(Prefs().GetInt("build"), TwirlixGame::Build);
    EXPECT_EQ(Prefs().GetString("leveldetails"), gen->level.ToJson());
    EXPECT_EQ(sound->PlayCount(), 0);
    EXPECT_EQ(burst->EmittedCount(), 0);
}

TEST_F(RouteGeneratorTest, AReplayedLevelReusesItsPlanSilently) {
    const LevelProperties plan = Plan({0, 0, -1, -1, -1, 0, 0, 0, 0, 0}, {2}, {}, {});
    StorePlan(5, plan);
    // The whole preferences text is compared, so a replay that rewrote even one key would show.
    const std::string before = Prefs().SaveText();
    gen->SetLevel(5);
    EXPECT_EQ(gen->level, plan);
    EXPECT_EQ(Prefs().SaveText(), before);
    EXPECT_EQ(sound->PlayCount(), 0);
    EXPECT_EQ(burst->EmittedCount(), 0);
}

TEST_F(RouteGeneratorTest, ANewLevelRecordsItselfAndGivesTheCue) {
    // The stored level is one behind the level asked for, which is what makes level 5 new and
    // earns the sound and the burst.
    StorePlan(4, Plan({0, 0, 0, 0}, {}, {}, {}));
    gen->SetLevel(5);
    EXPECT_EQ(Prefs().GetInt("level"), 5);
    EXPECT_EQ(Prefs().GetInt("build"), TwirlixGame::Build);
    EXPECT_EQ(Prefs().GetString("leveldetails"), gen->level.ToJson());
    EXPECT_EQ(sound->PlayCount(), 1);
    EXPECT_EQ(burst->EmittedCount(), 50);
}

TEST_F(RouteGeneratorTest, AnotherBuildsPlanIsDrawnAfresh) {
    StorePlan(5, Plan({0, 0, 0, 0}, {}, {}, {}));
    Prefs().SetInt("build", TwirlixGame::Build - 1);
    gen->SetLevel(5);
    EXPECT_EQ(Prefs().GetInt("build"), TwirlixGame::Build);
    // The stored plan has exactly four headings, so a longer one proves that it was not reused.
    EXPECT_GT(gen->level.directions.size(), 4u);
}

TEST_F(RouteGeneratorTest, AnUnreadableStoredPlanIsReplacedWithOneDiagnostic) {
    Prefs().SetInt("level", 3);
    Prefs().SetInt("build", TwirlixGame::Build);
    // Cut off in the middle of the list, while level and build match, so the generator does try to
    // read it and must recover by drawing and storing a new plan.
    Prefs().SetString("leveldetails", R"({"directions":[0,0,1,)");
    LogCapture log;
    gen->SetLevel(3);
    ASSERT_EQ(log.diagnostics.size(), 1u);
    EXPECT_NE(log.diagnostics[0].find("level 3"), std::string::npos);
    EXPECT_TRUE(log.debug.empty());
    EXPECT_GT(gen->level.directions.size(), 4u);
    auto stored = LevelProperties::FromJson(Prefs().GetString("leveldetails"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, gen->level);
}

// ---------------------------------------------------------------- after the game is over

TEST_F(RouteGeneratorTest, AfterGameOverLayingStopsAtTheTopOfTheView) {
    std::vector<int> ups(40, 0);
    TwirlixGame::GameOver();  // saves the progress, "level" included, so the plan goes in after
    StorePlan(1, Plan(ups, {}, {}, {}));
    Script({});
    gen->SetLevel(1);
    Step(60);
    // The view reaches y = 5; laying stops once the last tile is at 4.5 or above.
    const int laid = game().run.tilesLaid;
    const float top = gen->lastBlock->object().Position().y;
    // The limit is the view's top of 5 less a margin of 0.5. Tiles go to 1.5, 2.25, 3.0, 3.75 and
    // 4.5, and the last one reaches it; the second check shows that the tile before was still
    // below.
    EXPECT_GE(top, 4.5f);
    EXPECT_LT(top - 0.75f, 4.5f);
    Step(30);
    EXPECT_EQ(game().run.tilesLaid, laid);
    // Moving the view on lets the same step be laid next.
    cam->object().SetPosition({0, 3, -10});
    Step(1);
    EXPECT_EQ(game().run.tilesLaid, laid + 1);
    EXPECT_NEAR(gen->lastBlock->object().Position().y, top + 0.75f, 1e-4f);
    // With the game over, a plan that runs out gets no level-start tile.
    cam->object().SetPosition({0, 100, -10});
    Step(60);
    // The lead-in and 40 steps make 41; a level-start tile would have made it 42.
    EXPECT_EQ(game().run.tilesLaid, 41);
    EXPECT_EQ(gen->lastBlock->platformType, PlatformType::defaultStraight);
}

TEST_F(RouteGeneratorTest, AfterGameOverLayingStopsAtTheSideOfTheView) {
    std::vector<int> plan = {0, 0, 1};
    // Pads the plan with rights up to 40 entries, far more than the view can hold. The corner is
    // at y 3.75, below the 4.5 limit, so the side stops the route and not the top.
    plan.resize(40, 1);
    TwirlixGame::GameOver();
    StorePlan(1, Plan(plan, {}, {}, {}));
    Script({});
    gen->SetLevel(1);
    Step(60);
    // Half the view's width is 5 * 9/16 = 2.8125; the margin is 0.5.
    const float x = gen->lastBlock->object().Position().x;
    // From the corner x goes 0.75, 1.5, 2.25 and 3.0. At 2.25 the route is still inside 2.3125, so
    // one more tile is laid and laying stops at 3.0.
    EXPECT_GE(x, 2.3125f);
    EXPECT_LT(x - 0.75f, 2.3125f);
}

// ---------------------------------------------------------------- pools

TEST_F(RouteGeneratorTest, PoolsReuseOnlyHiddenObjectsOfTheSameKind) {
    RoutePlatform* a = gen->NewPlatform(PlatformType::tightStraight, {0, 0, 0});
    ASSERT_NE(a, nullptr);
    // The first tile is still showing, so a second of the same kind has to be made.
    EXPECT_EQ(gen->NewPlatform(PlatformType::tightStraight, {1, 0, 0}) == a, false);
    a->object().SetActive(false);
    RoutePlatform* other = gen->NewPlatform(PlatformType::defaultStraight, {2, 0, 0});
    EXPECT_NE(other, a);
    EXPECT_FALSE(a->object().ActiveSelf());
    const int before = game().run.tilesLaid;
    RoutePlatform* again = gen->NewPlatform(PlatformType::tightStraight, {3, 4, 0});
    EXPECT_EQ(again, a);
    EXPECT_TRUE(a->object().ActiveInHierarchy());
    EXPECT_EQ(a->object().Position(), Vec3(3, 4, 0));
    EXPECT_EQ(a->Index(), before);  // a reused tile takes a new number
    // Two tight tiles and one straight: the reused tile added no entry.
    EXPECT_EQ(gen->platformsPool.size(), 3u);

    Crystal* c = gen->NewCrystal({0, 0, 0});
    ASSERT_NE(c, nullptr);
    c->object().SetActive(false);
    EXPECT_EQ(gen->NewCrystal({1, 1, 0}), c);
    EXPECT_NE(gen->NewCrystal({2, 2, 0}), c);
    EXPECT_EQ(gen->crystalsPool.size(), 2u);
}

// An empty entry is reported and passed over, and the call still returns an object.
TEST_F(RouteGeneratorTest, MissingPoolEntriesAreLoggedAndSkipped) {
    gen->platformsPool.emplace_back(nullptr);
    gen->crystalsPool.emplace_back(nullptr);
    LogCapture log;
    EXPECT_NE(gen->NewPlatform(PlatformType::gap, {0, 0, 0}), nullptr);
    EXPECT_NE(gen->NewCrystal({0, 0, 0}), nullptr);
    EXPECT_EQ(log.debug, (std::vector<std::string>{"nullPlatform", "nullCrystal"}));
}

// Plays 50 levels and compares each pool with the highest number of its objects showing at once. A
// pool that grew with the number of levels would break the bound.
TEST_F(RouteGeneratorTest, FiftyLevelsInARowKeepThePoolsAsSmallAsTheMostInUse) {
    std::map<PlatformType, int> mostInUse;
    int mostCrystals = 0;
    TwirlixGame::SetCurrentLevel(1);
    pad->Use();  // the rod's first landing starts level 1
    int frames = 0;
    // The frame limit ends the loop if the route ever stalls; the level check after it then fails
    // instead of the test hanging.
    while (TwirlixGame::CurrentLevel() < 50 && frames < 20000) {
        // The rod lands a couple of tiles behind the newest one.
        game().run.lastCountedTile = std::max(game().run.lastCountedTile, game().run.tilesLaid - 3);
        Step(1);
        ++frames;
        auto* next = dynamic_cast<NewLevelPlatform*>(gen->lastBlock.get());
        // Landing on the level-start tile begins the next level, so the loop keeps going without a
        // rod. The tile is used only once it is initialized.
        if (next && next->IsInitialized()) next->Use();
        std::map<PlatformType, int> inUse;
        for (auto& t : gen->platformsPool)
            if (t->object().ActiveInHierarchy()) ++inUse[t->platformType];
        // Peaks are kept per kind because a hidden tile is reused only for its own kind; one total
        // would hide a kind that grew.
        for (auto [type, n] : inUse) mostInUse[type] = std::max(mostInUse[type], n);
        int crystals = 0;
        for (auto& c : gen->crystalsPool) crystals += c->object().ActiveInHierarchy() ? 1 : 0;
        mostCrystals = std::max(mostCrystals, crystals);
    }
    ASSERT_EQ(TwirlixGame::CurrentLevel(), 50);
    std::map<PlatformType, int> pooled;
    for (auto& t : gen->platformsPool) ++pooled[t->platformType];
    for (auto [type, n] : pooled) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(type)));
        // A tile can be hidden in the same frame in which a new one had to be made.
        EXPECT_LE(n, mostInUse[type] + 1);
    }
    EXPECT_LE(static_cast<int>(gen->crystalsPool.size()), mostCrystals + 1);
}

}  // namespace
