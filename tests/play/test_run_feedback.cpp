// What the HUD adds over a run: plates that keep the counters readable, the popup of a perfect
// tap growing with the combo, a shield that takes a miss shown once per save, the level-up
// banner, and the bars towards the next level and the next free set.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/fade_destroyer.h"
#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/curve.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "play/camera_follow.h"
#include "play/counter_plate.h"
#include "play/game_scene.h"
#include "play/game_wiring.h"
#include "play/hud.h"
#include "play/level_progress.h"
#include "play/perfect_multiplier.h"
#include "play/perfect_popup.h"
#include "play/rod.h"
#include "play/rod_templates.h"
#include "play/run_feedback.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "support/headless_test.h"
#include "support/laid_tile.h"

using namespace engine;

namespace {

class RunFeedbackTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TwirlixGame::SetCurrentLevel(1);
    }
    /// The rod and the HUD on a first tile, wired as the game scene wires them, started.
    void Build() {
        world().CreateObject("FadeDestroyer").Add<FadeDestroyer>();
        Object& cam = world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.Add<Camera>();
        cam.Add<CameraFollow>();
        Object& pad = Tile({0, 0}, 0, {2.25f, 2.25f}, true);
        GameSceneRefs refs;
        refs.firstPlatform = Ref<NewLevelPlatform>(pad.Get<NewLevelPlatform>());
        BuildRodAndHud(world(), refs);
        WireGameScene(world(), refs);
        rod = refs.rod.get();
        hud = refs.hud.get();
        ASSERT_TRUE(rod && hud);
        save = hud->Get<ShieldSaveFlash>();
        banner = hud->Get<LevelUpBanner>();
        progress = hud->Get<LevelProgress>();
        ASSERT_TRUE(save && banner && progress);
        Step(1);
    }
    Object& Tile(Vec2 at, int index, Vec2 size = {0.75f, 0.75f}, bool levelStart = false) {
        return testing_support::AddLaidTile(world(), at, index, size, levelStart);
    }
    /// A new tile under the free ball with a perfect way across the ball's path, then the tap.
    void PerfectTap(int index) {
        Object& tile = Tile(rod->disabledEdge()->Position().xy(), index);
        Object& way = world().CreateObject("perfectway", &tile);
        way.layer = LayerIndex("Perfect Way");
        const Vec2 q = rod->disabledEdge()->Position().xy() - tile.Position().xy();
        way.Add<EdgeCollider2D>()->points = {{q.x - 0.5f, q.y}, {q.x + 0.5f, q.y}};
        rod->lastPosition = rod->disabledEdge()->Position() + Vec3{0, -0.05f, 0};
        rod->OnTap();
    }
    /// The popups of perfect taps still on screen, oldest first.
    std::vector<Object*> Popups() {
        std::vector<Object*> found;
        for (Object* o : world().Roots())
            if (o->name == "points popup" && !o->IsDestroyed()) found.push_back(o);
        return found;
    }
    void RaiseMultiplierTo(int m) {
        while (PerfectMultiplier::Multiplier() < m) PerfectMultiplier::PerfectTap();
    }
    int Rings() {
        int n = 0;
        for (Object* o : world().Roots())
            if (o->name == "shield save ring" && !o->IsDestroyed()) ++n;
        return n;
    }
    RectTransform& Rect(const std::string& name) {
        Object* o = world().Find(name);
        EXPECT_NE(o, nullptr) << name;
        return *o->Get<RectTransform>();
    }
    static float Left(const RectTransform& r) { return r.RectInCanvas()[0].x; }
    static float Right(const RectTransform& r) { return r.RectInCanvas()[2].x; }

    Rod* rod = nullptr;
    HUD* hud = nullptr;
    ShieldSaveFlash* save = nullptr;
    LevelUpBanner* banner = nullptr;
    LevelProgress* progress = nullptr;
};

// Each plate holds its whole number, keeps to the side its text is set against, and grows with
// the number: a left-set distance grows to the right, the right-set balance to the left, the
// centred score both ways.
TEST_F(RunFeedbackTest, CounterPlatesHugTheirNumbersFromTheTextsSide) {
    Build();
    enum class Side { Left, Right, Middle };
    struct Case {
        std::string counter;
        std::string shortText, longText;
        Side kept;
    };
    const Case cases[] = {
        {"distance", "0m", "123456m", Side::Left},
        {"crystals", "7", "98765", Side::Right},
        {"score", "3", "4567", Side::Middle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counter);
        Text& text = *world().Find(c.counter)->Get<Text>();
        RectTransform& plate = Rect(c.counter + " plate");
        text.text = c.shortText;
        Step(1);
        const float left = Left(plate), right = Right(plate);
        text.text = c.longText;
        Step(1);
        EXPECT_GT(Right(plate) - Left(plate), right - left + 60) << "the plate grew";
        switch (c.kept) {
            case Side::Left:
                EXPECT_NEAR(Left(plate), left, 0.5f);
                break;
            case Side::Right:
                EXPECT_NEAR(Right(plate), right, 0.5f);
                break;
            case Side::Middle:
                EXPECT_NEAR(Left(plate) + Right(plate), left + right, 1.0f);
                break;
        }
        // The plate reaches past the number's first and last glyphs on its own side.
        const RectTransform& box = *text.Get<RectTransform>();
        if (c.kept == Side::Left) {
            EXPECT_LT(Left(plate), Left(box));
        }
        if (c.kept == Side::Right) {
            EXPECT_GE(Right(plate), Right(box));
        }
    }
}

// A plate is laid out again when anything its width comes from moves, not only the words: the
// same number drawn smaller narrows it, and back at its old size and words it is as before.
TEST_F(RunFeedbackTest, CounterPlateFollowsItsTextsSizeAsWellAsItsWords) {
    Build();
    Text& text = *world().Find("distance")->Get<Text>();
    RectTransform& plate = Rect("distance plate");
    text.text = "123456m";
    Step(1);
    const float wide = Right(plate) - Left(plate);
    const int size = text.settings.fontSize;
    text.settings.bestFit = false;
    text.SetFontSize(size / 2);
    Step(1);
    EXPECT_LT(Right(plate) - Left(plate), wide - 60) << "the smaller number's plate narrowed";
    text.SetFontSize(size);
    text.text = "0m";
    Step(1);
    text.text = "123456m";
    Step(1);
    EXPECT_NEAR(Right(plate) - Left(plate), wide, 0.5f);
}

// At x1 the multiplier's plate holds its star alone; as the count fades in from x2 the plate
// opens to hold it too, so the badge never shows a plate half empty or a count off its plate.
TEST_F(RunFeedbackTest, MultiplierBadgeOpensItsPlateToTheCount) {
    Build();
    PerfectMultiplier& badge = *game().parts.multiplier;
    const RectTransform& plate = *badge.mainOutline->Get<RectTransform>();
    const RectTransform& star = *badge.mainImage->Get<RectTransform>();
    PerfectMultiplier::PerfectTap();
    Step(30);
    ASSERT_EQ(badge.multiplierText->Alpha(), 0);
    const float closed = Right(plate) - Left(plate);
    EXPECT_LT(Left(plate), Left(star));
    EXPECT_GT(Right(plate), Right(star));
    EXPECT_LT(Right(plate) - Right(star), 40) << "no room kept for a count not shown";

    PerfectMultiplier::PerfectTap();
    Step(40);  // the count has faded in
    ASSERT_EQ(badge.multiplierText->Alpha(), 1);
    EXPECT_GT(Right(plate) - Left(plate), closed + 50);
    EXPECT_LT(Left(plate), Left(star));
    const RectTransform& count = *badge.multiplierText->Get<RectTransform>();
    EXPECT_GT(Right(plate), Left(count) + 60) << "the plate reaches past the count's glyphs";
}

TEST_F(RunFeedbackTest, PerfectPopupGrowsWithTheComboAndStopsGrowing) {
    Build();
    std::vector<float> scales;
    for (int tap = 1; tap <= 4; ++tap) {
        Step(6);
        PerfectTap(tap);
        ASSERT_EQ(PerfectMultiplier::Multiplier(), tap);
        const std::vector<Object*> popups = Popups();
        ASSERT_FALSE(popups.empty());
        Object& popup = *popups.back();
        EXPECT_EQ(popup.GetInChildren<Text>()->text, "+" + std::to_string(tap));
        EXPECT_EQ(popup.FindChild("perfect")->Get<Text>()->text, "PERFECT");
        scales.push_back(popup.LocalScale().x);
    }
    // The template's own scale maps its canvas units to the world's.
    Object& plain = MakeRodTemplates().numbersPopup->Clone(world(), {}, Quat::Identity());
    const float own = plain.LocalScale().x;
    world().Destroy(&plain);
    EXPECT_FLOAT_EQ(scales.front(), own) << "a first perfect tap shows the popup at its own size";
    for (size_t i = 1; i < scales.size(); ++i)
        EXPECT_GT(scales[i], scales[i - 1]) << "tap " << i + 1;

    // A long combo: the popup holds at its largest instead of filling the view.
    RaiseMultiplierTo(40);
    Step(6);
    PerfectTap(10);
    EXPECT_FLOAT_EQ(Popups().back()->LocalScale().x, own * PerfectPopup::kLargest);
}

// A save is a miss the shield takes; a shield lost to the multiplier running down saves nothing,
// and a miss without a shield ends the run unmarked.
TEST_F(RunFeedbackTest, ShieldSaveShowsOncePerMissTheShieldTakes) {
    struct Case {
        std::string name;
        int multiplier;
        bool decayInstead;  // no tap: the multiplier runs down below the shield
        int misses;
        int saves;
    };
    const Case cases[] = {
        {"miss at x3", 3, false, 1, 1},
        {"miss at x2", 2, false, 1, 0},
        {"decay from x3", 3, true, 0, 0},
        {"two saves", 3, false, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Build();
        // As a landscape screen sizes the line: the pop must settle back on that size.
        Text& line = *save->label;
        line.object().SetLocalScale({0.8f, 0.8f, 1});
        for (int miss = 0; miss < c.misses; ++miss) {
            RaiseMultiplierTo(c.multiplier);
            rod->OnTap();  // nothing under the free ball
            Step(1);
        }
        if (c.decayInstead) {
            RaiseMultiplierTo(c.multiplier);
            Step(125);  // a little over two seconds: one decay step, the shield cracks
            ASSERT_FALSE(rod->hasShield);
        }
        EXPECT_EQ(save->Saves(), c.saves);
        EXPECT_EQ(Rings(), c.saves) << "a ring bursts from the rod at each save";
        if (c.saves > 0) {
            EXPECT_EQ(line.text, ShieldSaveFlash::kText);
            EXPECT_FLOAT_EQ(line.Alpha(), 1);
            EXPECT_GT(save->flash->Alpha(), 0.5f) << "the flash is seen at once";
            EXPECT_EQ(TwirlixGame::GameState(), 0) << "the run goes on";
        } else {
            EXPECT_EQ(line.Alpha(), 0);
            EXPECT_EQ(save->flash->Alpha(), 0);
        }
        Step(120);  // two seconds: the ring has burst, the flash and the line have faded
        EXPECT_FLOAT_EQ(line.object().LocalScale().x, 0.8f);
        EXPECT_EQ(Rings(), 0);
        EXPECT_EQ(line.Alpha(), 0);
        EXPECT_EQ(save->flash->Alpha(), 0);
    }
}

TEST_F(RunFeedbackTest, LevelUpBannerPlaysForALevelNotReachedBefore) {
    struct Case {
        int from, to;
        bool banner;
    };
    for (const Case& c : {Case{4, 5, true}, Case{5, 5, false}, Case{6, 3, false}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        TearDown();
        SetUp();
        TwirlixGame::SetCurrentLevel(c.from);
        Build();
        EXPECT_FALSE(banner->Showing()) << "no banner as the run opens";
        TwirlixGame::StartLevel(c.to);
        Step(20);  // a third of a second: popped in
        EXPECT_EQ(banner->Showing(), c.banner);
        if (!c.banner) continue;
        EXPECT_EQ(banner->title->text, "LEVEL " + std::to_string(c.to));
        EXPECT_FLOAT_EQ(banner->group->alpha, 1);
        Step(60);
        EXPECT_TRUE(banner->Showing()) << "held for a moment";
        Step(60);  // past two seconds in all
        EXPECT_FALSE(banner->Showing());
        EXPECT_FALSE(banner->banner->ActiveSelf()) << "hidden, not merely transparent";
    }
}

TEST_F(RunFeedbackTest, LevelBarFillsWithTheTilesLandedOnAndEmptiesAtANewLevel) {
    Build();
    progress->levelTiles = [](int) { return 20; };
    game().run.lastCountedTile = 4;  // tiles counted before this level began
    TwirlixGame::SetCurrentLevel(2);
    Step(1);
    struct Case {
        int counted;
        float fill;
    };
    for (const Case& c : {Case{4, 0}, Case{9, 0.25f}, Case{24, 1}, Case{30, 1}}) {
        SCOPED_TRACE(c.counted);
        game().run.lastCountedTile = c.counted;
        Step(40);
        EXPECT_FLOAT_EQ(progress->LevelFill(), c.fill);
        EXPECT_NEAR(progress->levelFill->anchorMax.x, c.fill, 0.005f) << "the bar drawn there";
    }
    TwirlixGame::SetCurrentLevel(3);
    Step(1);
    EXPECT_FLOAT_EQ(progress->LevelFill(), 0) << "the next level starts from its own first tile";
    game().run.lastCountedTile = 35;
    Step(1);
    EXPECT_FLOAT_EQ(progress->LevelFill(), 0.25f);
}

// The free set's level is the game's own, worked out at a save from the sets owned; the bar
// counts the levels from the one the set before was due at.
TEST_F(RunFeedbackTest, FreeSetLineShowsTheLevelThatEarnsTheNextSetAndTheWayThere) {
    struct Case {
        int presetsOwned, level, counted;
        bool shown;
        std::string text;
        float fill;
    };
    const Case cases[] = {
        // Two sets owned: the third is due at level 10, the second was at 5; half of level 7.
        {2, 7, 10, true, "LEVEL 10", (7 - 5 + 0.5f) / 5},
        {1, 2, 0, true, "LEVEL 5", (2 - 1) / 4.0f},
        {9, 12, 0, false, "", 0},  // every set the levels give is owned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        PaintSetList owned;
        for (int i = 0; i < c.presetsOwned; ++i) owned.push_back(std::make_shared<RodPaintSet>());
        TwirlixGame::SetPresetPaints(owned);
        TwirlixGame::SetCurrentLevel(c.level);
        Build();
        Object& gameObject = world().CreateObject("Game");
        auto* game = gameObject.Add<TwirlixGame>();
        game->levelPaintSetsCurve = Curve::Linear({{1, 1}, {5, 2}, {10, 3}, {15, 4}, {40, 9}});
        Step(1);
        TwirlixGame::SaveData(SaveReason::LevelStart);
        progress->levelTiles = [](int) { return 20; };
        HeadlessTest::game().run.lastCountedTile = c.counted;
        Step(40);
        EXPECT_EQ(progress->freeSet->ActiveSelf(), c.shown);
        if (!c.shown) continue;
        EXPECT_EQ(progress->freeSetText->text, c.text);
        EXPECT_NEAR(progress->FreeSetFill(), c.fill, 1e-5f);
        EXPECT_NEAR(progress->freeSetFill->anchorMax.x, c.fill, 0.005f);
    }
}

TEST_F(RunFeedbackTest, FreeSetLineSaysEarnedOnceItsLevelIsReached) {
    TwirlixGame::SetPresetPaints(
        {std::make_shared<RodPaintSet>(), std::make_shared<RodPaintSet>()});
    TwirlixGame::SetCurrentLevel(9);
    Build();
    auto* game = world().CreateObject("Game").Add<TwirlixGame>();
    game->levelPaintSetsCurve = Curve::Linear({{1, 1}, {5, 2}, {10, 3}, {40, 9}});
    Step(1);
    TwirlixGame::SaveData(SaveReason::LevelStart);
    Step(1);
    ASSERT_EQ(progress->freeSetText->text, "LEVEL 10");
    TwirlixGame::StartLevel(10);  // the set is counted at the game over; the line says so now
    Step(40);
    EXPECT_EQ(progress->freeSetText->text, "EARNED");
    EXPECT_FLOAT_EQ(progress->FreeSetFill(), 1);
}

}  // namespace

namespace {

// On every shape the HUD a run shows stays off the rod's swing and the four tiles straight
// ahead of the tile it is pinned to: the camera frames the route below the counters in portrait
// and between them in landscape.
class HudClearOfTheRoute : public testing_support::HeadlessTest,
                           public ::testing::WithParamInterface<Vec2> {};

TEST_P(HudClearOfTheRoute, CountersAndBadgeLeaveTheSwingAndTheTilesAheadFree) {
    const Vec2 screen = GetParam();
    EnableDrawing(static_cast<int>(screen.x), static_cast<int>(screen.y));
    TwirlixGame::SetCurrentLevel(1);
    BuildGameScene(world());
    Step(60);
    TwirlixGame::SaveData(
        SaveReason::LevelStart);  // works out the next free set, which shows its line
    Step(2);
    const Camera* camera = Camera::Main();
    const Rod* rod = world().FindFirst<Rod>();
    ASSERT_TRUE(camera && rod && rod->PinnedBall());
    const Vec3 pin = rod->PinnedBall()->Position();
    const float reach = Rod::kBaseLength + 2 * Rod::kBallOffset + 0.25f;  // the free ball's rim
    const float ahead = 4 * RouteGenerator::kStep + RouteGenerator::kStep / 2;
    const Vec2 a = camera->WorldToScreen({pin.x - reach, pin.y + std::max(reach, ahead), pin.z});
    const Vec2 b = camera->WorldToScreen({pin.x + reach, pin.y - reach, pin.z});
    const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
    const float top = std::min(a.y, b.y), bottom = std::max(a.y, b.y);
    for (const char* part :
         {"score plate", "level plate", "level bar", "distance plate", "crystals plate",
          "crystal icon", "free set", "multiplier holder", "pause"}) {
        SCOPED_TRACE(part);
        Object* o = world().Find(part);
        ASSERT_NE(o, nullptr);
        const auto corners = o->Get<RectTransform>()->ScreenCorners();
        ASSERT_TRUE(corners);
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (Vec2 c : *corners) {
            x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
            y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
        }
        const bool apart = x1 <= left || x0 >= right || y1 <= top || y0 >= bottom;
        EXPECT_TRUE(apart) << "[" << x0 << ", " << x1 << "] x [" << y0 << ", " << y1
                           << "] against the route's [" << left << ", " << right << "] x [" << top
                           << ", " << bottom << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HudClearOfTheRoute,
                         ::testing::Values(Vec2{1080, 1920}, Vec2{1920, 1080}, Vec2{480, 480},
                                           Vec2{720, 1280}, Vec2{2560, 1080}));

}  // namespace
