// The rod on small hand-made tiles: taps, the hinge swap, perfect taps and their reward, the
// length easing and zoom, the shield and the break.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/sounds.h"
#include "effects/fade_destroyer.h"
#include "game/twirlix_game.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/camera_follow.h"
#include "play/fire_effect.h"
#include "play/game_scene.h"
#include "play/perfect_multiplier.h"
#include "play/rod.h"
#include "play/rod_parts.h"
#include "play/rod_templates.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "support/case_names.h"
#include "support/headless_test.h"
#include "support/laid_tile.h"

using namespace engine;

namespace {

// Builds a small world by hand: a camera, one wide start tile at the origin and the rod with its
// HUD. The tests lay tiles where the free ball is at that moment, call OnTap directly instead of
// going through input, then read the rod's own fields and the run's score and multiplier. A tile
// only fits the ball until the next Step, so laying and tapping belong on the same frame.
class RodTest : public testing_support::HeadlessTest {
  protected:
    // The camera and the first tile are made before BuildRodAndHud, which takes the tile through
    // refs and hands the rod back in the same struct. The closing Step lets one frame run, so
    // every test starts on a rod that has already begun to swing.
    void SetUp() override {
        HeadlessTest::SetUp();
        world().CreateObject("FadeDestroyer").Add<FadeDestroyer>();
        Object& cam = world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.SetPosition({0, 2, -10});
        camera = cam.Add<Camera>();
        follow = cam.Add<CameraFollow>();

        pad = &Tile({0, 0}, 0, Vec2{2.25f, 2.25f}, true);
        GameSceneRefs refs;
        refs.firstPlatform = Ref<NewLevelPlatform>(pad->Get<NewLevelPlatform>());
        BuildRodAndHud(world(), refs);
        rod = refs.rod.get();
        ASSERT_NE(rod, nullptr);
        Step(1);
    }

    // The index is what scoring goes by: from a fresh run, landing on index 4 earns 4 points,
    // while an index at or below run.lastCountedTile earns none.
    Object& Tile(Vec2 at, int index, Vec2 size = {0.75f, 0.75f}, bool levelStart = false) {
        return testing_support::AddLaidTile(world(), at, index, size, levelStart);
    }
    /// A tile right under the free ball.
    Object& TileUnderFreeBall(int index) {
        return Tile(rod->disabledEdge()->Position().xy(), index);
    }
    /// A perfect way across the free ball's path, as the route's perfect tiles carry.
    void PerfectWayUnderFreeBall(Object& tile) {
        // The way is a child of the tile, so its points are offsets from the tile's centre. For a
        // tile laid right under the ball q is about (0, 0), which gives a level line from (-0.5,
        // 0) to (0.5, 0). This assumes an unturned, unscaled tile.
        Object& way = world().CreateObject("perfectway", &tile);
        way.layer = LayerIndex("Perfect Way");
        const Vec2 q = rod->disabledEdge()->Position().xy() - tile.Position().xy();
        // The rod test looks along the ball's travel; give it one straight across the way.
        auto* edge = way.Add<EdgeCollider2D>();
        edge->points = {{q.x - 0.5f, q.y}, {q.x + 0.5f, q.y}};
        // Pretends the ball was 0.05 lower a moment ago, so its travel runs straight up through
        // the level line. Tap without stepping in between, or the ball leaves this spot.
        rod->lastPosition = rod->disabledEdge()->Position() + Vec3{0, -0.05f, 0};
    }
    // Looks the index up on each call, so after a good tap it gives the hinge of the newly pinned
    // ball.
    HingeJoint2D& PinnedHinge() { return *rod->hinges[rod->currentEdgeIndex]; }
    // The motor speed expected of hinge 0; hinge 1 gets the same value negated.
    float Speed(int multiplier) { return RodSpeedCurve().Evaluate(static_cast<float>(multiplier)); }
    // Climbs through real perfect taps instead of setting a number, so the rod reacts on the way
    // and has its shield on reaching 3. It cannot lower the multiplier: a target at or below the
    // current one does nothing.
    void RaiseMultiplierTo(int m) {
        while (PerfectMultiplier::Multiplier() < m) PerfectMultiplier::PerfectTap();
    }
    // Counts top-level objects only, and skips those already destroyed but still listed among the
    // roots.
    int CountRoots(const std::string& name) {
        int n = 0;
        for (Object* o : world().Roots())
            if (o->name == name && !o->IsDestroyed()) ++n;
        return n;
    }

    Camera* camera = nullptr;
    CameraFollow* follow = nullptr;
    Object* pad = nullptr;
    // Stays readable after a break, which deactivates the rod's object; the break tests rely on
    // that for ball positions.
    Rod* rod = nullptr;
};

// The balls and hinges come from the scene; a tap on a rod missing one stops the test, naming
// it, instead of a tap that silently does nothing.
TEST_F(RodTest, ATapOnARodMissingAPartStopsNamingIt) {
    // In this style the death test runs in a freshly started process that repeats the set-up. The
    // parts reset below are lost only there, so the second check starts from a whole rod again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TileUnderFreeBall(1);
            rod->hinges[rod->disabledEdgeIndex()].reset();
            rod->OnTap();
        },
        "the free ball's hinge is missing");
    EXPECT_DEATH(
        {
            rod->edges[rod->disabledEdgeIndex()].reset();
            rod->OnTap();
        },
        "the rod's free ball is missing");
}

TEST_F(RodTest, StartsWithBallZeroPinnedToTheFirstTile) {
    EXPECT_EQ(rod->currentEdgeIndex, 0);
    EXPECT_TRUE(rod->hinges[0]->enabled());
    EXPECT_FALSE(rod->hinges[1]->enabled());
    EXPECT_EQ(rod->hinges[0]->ConnectedBody(), pad->Get<Rigidbody2D>());
    // The tolerance leaves room for the one frame of swing that SetUp has already run.
    EXPECT_NEAR((rod->edges[0]->Position().xy() - pad->Position().xy()).Length(), 0, 0.02f);
}

TEST_F(RodTest, EveryGoodTapHandsThePinToTheBallThatWasFree) {
    for (int tap = 1; tap <= 6; ++tap) {
        // Lets the free ball swing on, so that each tile is laid at a new place.
        Step(7);
        // Read before the tap, because OnTap swaps the two indices. On the first tap ball 1 is
        // free, so afterwards hinge 1 must be on and hinge 0 off.
        const std::uint8_t wasFree = rod->disabledEdgeIndex();
        Object& tile = TileUnderFreeBall(tap);
        rod->OnTap();
        ASSERT_TRUE(rod->isGood) << "tap " << tap;
        EXPECT_EQ(rod->currentEdgeIndex, wasFree) << "tap " << tap;
        EXPECT_TRUE(rod->hinges[wasFree]->enabled()) << "tap " << tap;
        EXPECT_FALSE(rod->hinges[1 - wasFree]->enabled()) << "tap " << tap;
        EXPECT_EQ(rod->hinges[wasFree]->ConnectedBody(), tile.Get<Rigidbody2D>());
        EXPECT_EQ(follow->Target(), tile.FindChild("sprite")) << "the camera follows the tile";
        // Both motors keep their opposite signs whichever ball is pinned, so the swing changes
        // direction with each swap. Without perfect taps the multiplier, and with it the speed,
        // stays at that of 0.
        EXPECT_EQ(rod->hinges[0]->motorSpeed, Speed(0));
        EXPECT_EQ(rod->hinges[1]->motorSpeed, -Speed(0));
    }
    EXPECT_EQ(game().run.lastCountedTile, 6);
    EXPECT_EQ(TwirlixGame::Score(), 6);
}

TEST_F(RodTest, TapOntoACountedTileIsGoodButEarnsNothing) {
    // Tile 3 lies behind the last counted tile, 5, so landing there moves the pin but leaves score
    // and multiplier alone.
    game().run.lastCountedTile = 5;
    TwirlixGame::SetScore(5);
    Object& tile = TileUnderFreeBall(3);
    PerfectWayUnderFreeBall(tile);  // a perfect way does not matter on a counted tile
    rod->OnTap();
    EXPECT_TRUE(rod->isGood);
    EXPECT_FALSE(rod->isNew);
    EXPECT_EQ(rod->currentEdgeIndex, 1);
    EXPECT_EQ(TwirlixGame::Score(), 5);
    EXPECT_EQ(PerfectMultiplier::Multiplier(), 0);
    EXPECT_EQ(rod->audioSource->LastPlayedClip(), content::Sounds().tap.get());
    EXPECT_FLOAT_EQ(rod->audioSource->Pitch(), 1);
    EXPECT_EQ(Rod::Tally().taps, 1);
    EXPECT_EQ(Rod::Tally().perfectTaps, 0);
    EXPECT_EQ(Rod::Tally().misses, 0);
}

TEST_F(RodTest, FirstPerfectTapRaisesTheMultiplierAndShowsThePoints) {
    Object& tile = TileUnderFreeBall(4);
    PerfectWayUnderFreeBall(tile);
    rod->OnTap();
    EXPECT_EQ(PerfectMultiplier::Multiplier(), 1);
    EXPECT_EQ(TwirlixGame::Score(), 4 + 1) << "the tile's own points plus the multiplier";
    EXPECT_EQ(rod->targetLength, Rod::kBaseLength);
    EXPECT_FALSE(rod->hasShield);
    EXPECT_EQ(rod->audioSource->LastPlayedClip(), content::Sounds().perfect.get());
    // The pitch rises by 0.02 with each multiplier step: 1.02 here, 1.06 at three, and plain 1 for
    // an ordinary tap.
    EXPECT_FLOAT_EQ(rod->audioSource->Pitch(), 1.02f);
    Object* popup = world().Find("points popup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetInChildren<Text>()->text, "+1");
    // The pin moved onto the way, and the way's tile holds it.
    EXPECT_EQ(PinnedHinge().ConnectedBody(), tile.Get<Rigidbody2D>());
    EXPECT_EQ(CountRoots("perfect burst"), 1);
    // Eight frames at 60 a second are about 0.13 s, just past the delay.
    Step(8);  // a tenth of a real second later comes the second burst
    EXPECT_EQ(CountRoots("perfect burst"), 2);
}

TEST_F(RodTest, ThirdPerfectTapGrantsTheShieldAndGrowsTheRod) {
    for (int tap = 1; tap <= 3; ++tap) {
        // Three short swings take 0.3 s together, well inside the roughly two seconds after which
        // the multiplier would decay.
        Step(6);
        Object& tile = TileUnderFreeBall(tap);
        PerfectWayUnderFreeBall(tile);
        rod->OnTap();
    }
    EXPECT_EQ(PerfectMultiplier::Multiplier(), 3);
    // Tiles 1 to 3 give one point each, and the perfect taps add the multiplier they reach, 1, 2
    // and 3: nine in all.
    EXPECT_EQ(TwirlixGame::Score(), 3 + 1 + 2 + 3);
    // Holds only before the next Step, while rodLength has not yet started easing toward the new
    // target.
    EXPECT_FLOAT_EQ(rod->targetLength, rod->rodLength + 0.01f);
    EXPECT_TRUE(rod->hasShield);
    EXPECT_FALSE(rod->defaultRodSprites[0]->ActiveSelf());
    EXPECT_TRUE(rod->shieldRodSprites[0]->ActiveSelf());
    EXPECT_EQ(rod->hinges[0]->motorSpeed, Speed(3));
    EXPECT_EQ(rod->hinges[1]->motorSpeed, -Speed(3));
    EXPECT_FLOAT_EQ(rod->audioSource->Pitch(), 1.06f);
    EXPECT_EQ(Rod::Tally().taps, 3);
    EXPECT_EQ(Rod::Tally().perfectTaps, 3);
    EXPECT_EQ(Rod::Tally().misses, 0);
}

// A multiplier at the moment of the miss, and whether that miss ends the run. The values 2 and 3
// sit on either side of the shield's threshold.
struct MissCase {
    int multiplier;
    bool breaks;
};

class RodMiss : public RodTest, public ::testing::WithParamInterface<MissCase> {};

TEST_P(RodMiss, ShieldDecidesBetweenBreakingAndCracking) {
    const MissCase c = GetParam();
    RaiseMultiplierTo(c.multiplier);
    const std::uint8_t pinned = rod->currentEdgeIndex;
    rod->OnTap();  // nothing under the free ball
    EXPECT_FALSE(rod->isGood);
    // The multiplier is lost either way; the shield saves the run, not the streak.
    EXPECT_EQ(PerfectMultiplier::Multiplier(), 0);
    EXPECT_EQ(TwirlixGame::GameState(), c.breaks ? 1 : 0);
    EXPECT_EQ(rod->object().ActiveSelf(), !c.breaks);
    EXPECT_EQ(rod->currentEdgeIndex, pinned) << "a miss never moves the pin";
    EXPECT_TRUE(rod->hinges[pinned]->enabled());
    EXPECT_FALSE(rod->hasShield);
    EXPECT_EQ(Rod::Tally().taps, 1);
    EXPECT_EQ(Rod::Tally().misses, 1) << "a cracked shield is a miss all the same";
    if (c.breaks) {
        EXPECT_EQ(CountRoots("bar shards"), 1);
        EXPECT_EQ(CountRoots("ball shards"), 2);
    } else {
        EXPECT_EQ(rod->audioSource->LastPlayedClip(), content::Sounds().shieldCrack.get());
        EXPECT_TRUE(rod->defaultRodSprites[0]->ActiveSelf());
        EXPECT_FALSE(rod->shieldRodSprites[0]->ActiveSelf());
        EXPECT_EQ(rod->targetLength, Rod::kBaseLength);
        EXPECT_EQ(rod->hinges[0]->motorSpeed, Speed(0));
        EXPECT_EQ(CountRoots("shield bar shards"), 1);
        EXPECT_EQ(CountRoots("shield ring shards 0") + CountRoots("shield ring shards 1"), 2);
        // 70 frames are about 1.17 s, enough for the one-second fade to end and the objects to be
        // removed.
        Step(70);  // the shards fade out over a second and go
        EXPECT_EQ(CountRoots("shield bar shards"), 0);
        EXPECT_TRUE(rod->object().ActiveSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Multipliers, RodMiss,
    ::testing::Values(MissCase{0, true}, MissCase{2, true}, MissCase{3, false}), [](const auto& p) {
        return testing_support::CaseName("multiplier " + std::to_string(p.param.multiplier) +
                                         (p.param.breaks ? " breaks" : " cracks the shield"));
    });

TEST_F(RodTest, DecayBelowThreeCracksTheShieldWithoutATap) {
    RaiseMultiplierTo(3);
    ASSERT_TRUE(rod->hasShield);
    // 125 frames are about 2.08 s, so the multiplier falls from 3 to 2 and no further. Losing the
    // shield this way costs speed but does not end the run.
    Step(125);  // a little over two seconds: one decay step
    EXPECT_EQ(PerfectMultiplier::Multiplier(), 2);
    EXPECT_FALSE(rod->hasShield);
    EXPECT_EQ(rod->audioSource->LastPlayedClip(), content::Sounds().shieldCrack.get());
    EXPECT_EQ(rod->hinges[0]->motorSpeed, Speed(2));
    EXPECT_EQ(TwirlixGame::GameState(), 0);
}

// Which ball is pinned when the rod breaks, and whether the bar's shards then lie half a turn from
// the bar they replace.
struct BreakCase {
    int pinned;
    bool barTurned;
};

class RodBreak : public RodTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(RodBreak, FreeBallShardsFlyThePinnedOnesStay) {
    const BreakCase c = GetParam();
    // A fresh rod has ball 0 pinned, so the other case first needs one good tap to swap the pin.
    if (c.pinned == 1) {
        Step(7);
        TileUnderFreeBall(1);
        rod->OnTap();
        ASSERT_EQ(rod->currentEdgeIndex, 1);
        // The free ball is back over the first tile; take that away to miss.
        pad->FindChild("sprite")->Get<BoxCollider2D>()->SetEnabled(false);
    }
    // Taken before the tap, since the break swaps the bar for its shards.
    const Quat barBefore = rod->defaultRodSprites[0]->Rotation();
    rod->OnTap();
    ASSERT_EQ(TwirlixGame::GameState(), 1);

    Object* bar = world().Find("bar shards");
    ASSERT_NE(bar, nullptr);
    // Adding 720 keeps the remainder positive, and the next line folds it into 0 to 180. A
    // difference of -0.2 becomes 359.8 and then 0.2, so it counts as unturned, not as a full
    // circle away.
    float turn = std::fmod(bar->Rotation().ZAngle() - barBefore.ZAngle() + 720.0f, 360.0f);
    turn = std::min(turn, 360 - turn);
    EXPECT_NEAR(turn, c.barTurned ? 180 : 0, 0.5f);

    for (int ball = 0; ball < 2; ++ball) {
        const Vec2 at = rod->edges[ball]->Position().xy();
        Object* shards = nullptr;
        // Both sets of shards share a name, so each is told apart by lying on its ball. That works
        // only on the frame of the break, before the loose shards move.
        for (Object* o : world().Roots())
            if (o->name == "ball shards" && (o->Position().xy() - at).Length() < 1e-3f) shards = o;
        ASSERT_NE(shards, nullptr) << "ball " << ball;
        EXPECT_EQ(shards->Rotation(), Quat::Identity()) << "upright";
        // Physics moves only simulated bodies: the free ball's shards fly, the pinned ball's hang
        // where they are.
        const bool simulated = shards->GetInChildren<Rigidbody2D>()->Simulated();
        EXPECT_EQ(simulated, ball != c.pinned) << "ball " << ball;
    }
    // The ball at entry 1 wears the ball-0 colours, the one at entry 0 the ball-1 colours.
    const RodPaintSet& set = *rod->paintSet;
    for (Object* o : world().Roots()) {
        if (o->name != "ball shards") continue;
        const bool entry1 = (o->Position().xy() - rod->edges[1]->Position().xy()).Length() < 1e-3f;
        const Color main = o->Get<RodParts>()->partsGroups[0].groupSprites[0]->color;
        EXPECT_EQ(main, entry1 ? set.Ball_0_Main() : set.Ball_1_Main());
    }
    EXPECT_FALSE(rod->object().ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(PinnedBall, RodBreak,
                         ::testing::Values(BreakCase{0, true}, BreakCase{1, false}),
                         [](const auto& p) {
                             return testing_support::CaseName(
                                 "ball " + std::to_string(p.param.pinned) + " pinned");
                         });

// Each frame leaves nine tenths of the gap, and the counts fit a snap once less than 0.01 is left.
// From 1.0 to 0.8 the gap is 0.0105 after 28 frames and 0.0094 after 29; from 0.8 to 0.81 it is
// 0.009 after one.
TEST_F(RodTest, LengthEasesATenthOfTheGapPerFrameAndSnaps) {
    struct Case {
        float from, to;
        int frames;
    };
    for (const Case c : {Case{0.8f, 0.81f, 1}, Case{1.0f, 0.8f, 29}}) {
        // Setting the target along with the length leaves no easing over from the previous case.
        rod->targetLength = c.from;
        rod->SetLength(c.from);
        rod->Length(c.to);
        int frames = 0;
        // The exact comparison can end because the length snaps onto its target; the cap of 100
        // turns an easing that never settles into a failed count instead of a hang.
        while (rod->rodLength != rod->targetLength && frames < 100) {
            Step(1);
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << c.from << " to " << c.to;
        EXPECT_EQ(rod->rodLength, c.to);
        const float y = rod->edges[1]->LocalPosition().y;
        EXPECT_FLOAT_EQ(y, c.to / 2 + Rod::kBallOffset);
        // The hinge turns about its anchor, so the anchor has to move out with the ball as the
        // length changes.
        EXPECT_FLOAT_EQ(rod->hinges[1]->anchor.y, y);
        EXPECT_FLOAT_EQ(rod->defaultRodSprites[0]->GetInChildren<SpriteRenderer>()->size.y, c.to);
    }
}

TEST_F(RodTest, CameraWidensOnceTheRodPassesHalfTheViewWidth) {
    // At this length the widening formula gives 2 * 9/16 * 4.44 = 5, the normal size, so the zoom
    // starts without a jump. A length of 6 gives 6.75.
    const float threshold = 5 / (9.0f / 16.0f) * 0.5f;  // about 4.44
    rod->targetLength = threshold - 0.05f;
    rod->SetLength(threshold - 0.05f);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5);
    rod->targetLength = threshold;
    rod->SetLength(threshold);
    EXPECT_NEAR(camera->orthographicSize, 2 * 9.0f / 16.0f * threshold, 1e-4f);
    rod->targetLength = 6;
    rod->SetLength(6);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 2 * 9.0f / 16.0f * 6);
    rod->targetLength = 1;
    rod->SetLength(1);
    EXPECT_FLOAT_EQ(camera->orthographicSize, 5) << "a short rod brings the normal zoom back";
}

// The flames as the scene builds them: ball 1's flame watches hinge 0, which swings it while
// ball 0 is pinned. From multiplier 4 the swing passes the flames' threshold.
TEST_F(RodTest, FlameBurnsTrailsAndSoundsOnlyWhileTheSwingIsFast) {
    Object* flameObject = rod->edges[1]->FindChild("fire");
    Object* idleObject = rod->edges[0]->FindChild("fire");
    ASSERT_TRUE(flameObject && idleObject);
    FireEffect* flame = flameObject->Get<FireEffect>();
    FireEffect* idle = idleObject->Get<FireEffect>();
    ASSERT_TRUE(flame && idle);
    Animator* looks = flameObject->Get<Animator>();
    SpriteRenderer* fire = flameObject->FindChild("flame")->Get<SpriteRenderer>();
    Step(30);
    EXPECT_FALSE(looks->GetBool("enabled")) << "the opening swing is slow";
    EXPECT_EQ(fire->color.a, 0.0f);

    // Five leaves room for a decay step during the 160 frames that follow, as 4 still passes the
    // threshold.
    RaiseMultiplierTo(5);
    Step(40);
    ASSERT_GT(flame->Velocity(), flame->velocity);
    EXPECT_TRUE(looks->GetBool("enabled"));
    EXPECT_FALSE(idleObject->Get<Animator>()->GetBool("enabled")) << "the pinned ball's flame";
    EXPECT_NEAR(fire->color.a, 0.9f, 0.02f) << "the flame flared up";
    SoundSource* sound = flame->SharedSound();
    EXPECT_EQ(idle->SharedSound(), sound) << "the two flames drive one sound";
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->IsPlaying());
    // Volume and pitch settle on values of the threshold, whatever the speed beyond it.
    Step(120);
    EXPECT_NEAR(sound->Volume(), flame->velocity / 300, 0.02f);
    EXPECT_NEAR(sound->Pitch(), flame->velocity / 265, 0.02f);

    // The flame's own x axis points back along the ball's path.
    const Vec3 before = rod->edges[1]->Position();
    Step(1);
    const Vec3 travel = rod->edges[1]->Position() - before;
    const Vec3 tail = flameObject->Rotation() * Vec3{1, 0, 0};
    // The tail has length one, so this is the cosine between tail and travel. Below -0.9 means
    // within about 26 degrees of straight backwards.
    EXPECT_LT((tail.x * travel.x + tail.y * travel.y) / travel.Length(), -0.9f);

    // Back to the slow swing: the flame dies down and the sound fades to silence.
    PerfectMultiplier::Reset();
    Step(60);
    ASSERT_LT(flame->Velocity(), flame->velocity);
    EXPECT_FALSE(looks->GetBool("enabled"));
    EXPECT_EQ(fire->color.a, 0.0f);
    EXPECT_EQ(sound->Volume(), 0.0f);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(RodTest, PaintSetColoursTheSlotsInOrder) {
    std::vector<Color> colors;
    // A different red for each slot, so a swapped pair would show.
    for (int i = 0; i < RodPaintSet::kSlotCount; ++i) colors.push_back(Color(0.05f * i, 0, 0, 1));
    rod->ChangePaintSet(RodPaintSet(colors, PaintSetRarity::rare));
    // Stops the test on a wrong count, because the loop below indexes this list.
    ASSERT_EQ(rod->allDefaultRodSprites.size(), 11u);
    for (int i = 0; i < RodPaintSet::kSlotCount; ++i)
        EXPECT_EQ(rod->allDefaultRodSprites[i]->color, colors[i]) << "slot " << i;
    // Ball 0 slots belong to the ball at entry 1.
    EXPECT_TRUE(rod->allDefaultRodSprites[3]->object().Parent() == rod->edges[1].get());
    // One colour repaints slot 0 only; the slots past the end of the set keep what the previous
    // set gave them.
    rod->ChangePaintSet(RodPaintSet({Color(1, 0, 0, 1)}, PaintSetRarity::custom));
    EXPECT_EQ(rod->allDefaultRodSprites[0]->color, Color(1, 0, 0, 1));
    EXPECT_EQ(rod->allDefaultRodSprites[1]->color, colors[1]) << "a short set stops early";
}

}  // namespace
