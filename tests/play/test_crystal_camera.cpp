/*
 * Checks crystal pickup and the camera's glide on a headless engine that the tests step by hand.
 * The crystal cases share a fixture with one route tile, a crystal at its middle and a "Player"
 * ball parked aside; a case moves the ball onto the crystal, steps, and reads the crystal count
 * and the object's state. The camera cases run from a table: the components start on a zero-length
 * step, get their target, and take one step of 0.02 s before the position is compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "effects/fade_destroyer.h"
#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "play/camera_follow.h"
#include "route/crystal.h"
#include "route/route_generator.h"
#include "route/route_templates.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

class CrystalTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        world().CreateObject("FadeDestroyer").Add<FadeDestroyer>();
        Object& tileObject = world().CreateObject("tile");
        BuildRouteTile(tileObject, PlatformType::defaultStraight);
        tile = tileObject.Get<RoutePlatform>();
        tile->Reset();
        crystal = MakeCrystalTemplate().Clone(world(), {0, 0, -0.1f});
        // A ball of the rod: a "Player" circle on a dynamic body, parked away from the route.
        Object& ballObject = world().CreateObject("ball");
        ballObject.SetPosition({4, 0, 0});
        ball = ballObject.Add<Rigidbody2D>();
        auto* circle = ballObject.Add<CircleCollider2D>();
        circle->radius = 0.15f;
        // A trigger, so the tile under it never pushes it about.
        circle->isTrigger = true;
        ballObject.tag = "Player";
        Step(2);
    }

    // The ball is placed by hand, so the contact and what it sets off show only once the world has
    // stepped.
    void Touch(Vec2 at) {
        ball->object().SetPosition({at.x, at.y, 0});
        Step(2);
    }

    RoutePlatform* tile = nullptr;
    Crystal* crystal = nullptr;
    Rigidbody2D* ball = nullptr;
};

TEST_F(CrystalTest, ThePlayerPicksItUpForOneCrystalAndItHidesAfterTheFade) {
    ASSERT_NE(crystal, nullptr);
    // Starting from 5 tells adding one apart from setting the count to one.
    TwirlixGame::SetCrystals(5);
    Touch({0, 0});
    EXPECT_EQ(TwirlixGame::Crystals(), 6);
    EXPECT_EQ(crystal->audioSource->PlayCount(), 1);
    EXPECT_TRUE(crystal->Get<Collider2D>()->enabled());  // stays on during the fade
    EXPECT_TRUE(crystal->object().ActiveSelf());
    // The ball stays on the crystal through the whole fade, so the count still being 6 afterwards
    // shows that a lasting contact counts once.
    Step(30);
    EXPECT_FALSE(crystal->object().ActiveSelf());
    EXPECT_EQ(TwirlixGame::Crystals(), 6);
}

TEST_F(CrystalTest, ASecondPlayerColliderDuringTheFadeCountsAgain) {
    Touch({0, 0});
    Object& other = world().CreateObject("other ball");
    other.SetPosition({0.05f, 0, 0});
    other.tag = "Player";
    other.Add<Rigidbody2D>();
    auto* circle = other.Add<CircleCollider2D>();
    circle->radius = 0.15f;
    circle->isTrigger = true;
    // Both balls now overlap the crystal, 0.05 apart, and the count goes from 0 to 2. The second
    // ball has to arrive while the collider is still on, so keep the steps before this few.
    Step(2);
    EXPECT_EQ(TwirlixGame::Crystals(), 2);
}

TEST_F(CrystalTest, ItVanishesWithItsTileWithoutCounting) {
    // Puts the tile three behind the last counted one, which starts its fade-out; for a tile of
    // index 0 the value is 3.
    game().run.lastCountedTile = tile->Index() + 3;
    Step(1);  // the tile's fade-out disables its colliders, which ends the contact
    Step(2);
    EXPECT_FALSE(crystal->Get<Collider2D>()->enabled());
    Step(10);
    EXPECT_FALSE(crystal->object().ActiveSelf());
    EXPECT_EQ(TwirlixGame::Crystals(), 0);
}

TEST_F(CrystalTest, AReusedCrystalComesBackFresh) {
    Touch({0, 0});
    Step(30);
    ASSERT_FALSE(crystal->object().ActiveSelf());
    // The ball has to leave first, or the crystal would come back underneath it and could be
    // picked up again.
    ball->object().SetPosition({4, 0, 0});
    crystal->object().SetActive(true);
    EXPECT_EQ(crystal->Reset(), crystal);
    EXPECT_EQ(crystal->object().LocalScale(), Vec3(1, 1, 1));
    EXPECT_TRUE(crystal->Get<Collider2D>()->enabled());
    for (SpriteRenderer* sr : crystal->object().GetAllInChildren<SpriteRenderer>())
        EXPECT_EQ(sr->color, Color::White());
}

TEST_F(CrystalTest, TheFirstChildSpinsThirtyDegreesPerSecond) {
    Object* gem = crystal->effect.get();
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem, crystal->object().Children().front());
    const float before = gem->LocalRotation().ZAngle();
    // Thirty steps of 1/60 s are half a second, and 30 degrees per second over that time gives the
    // 15 expected below.
    Step(30, 1.0 / 60);
    EXPECT_NEAR(gem->LocalRotation().ZAngle() - before, 15, 0.01f);
}

// The goal is the target's (4, 6) plus the offset (0, 2), that is (4, 8), and each axis covers its
// own share of the way: 0.5 * 4 = 2 and 0.25 * 8 = 2 in the "PerAxis" case.
struct GlideCase {
    const char* name;
    Vec2 lerp;
    Vec2 expected;  ///< camera x, y after one physics step from (0, 0), target (4, 8) + (0, 2)
};

class CameraGlide : public testing_support::HeadlessTest,
                    public ::testing::WithParamInterface<GlideCase> {};

TEST_P(CameraGlide, MovesAShareOfTheWayEachPhysicsStep) {
    Object& camObject = world().CreateObject("Main Camera");
    camObject.SetPosition({0, 0, -10});
    camObject.Add<Camera>();
    auto* follow = camObject.Add<CameraFollow>();
    follow->lerp = GetParam().lerp;
    follow->offset = {0, 2};
    Object& target = world().CreateObject("target");
    target.SetPosition({4, 6, 0});
    Step(1, 0.0);  // starts the components without a physics step
    // The target is given only after the start step, so exactly one step of movement is measured.
    follow->SetTarget(&target);
    Step(1, 0.02);
    const Vec3 p = camObject.Position();
    EXPECT_FLOAT_EQ(p.x, GetParam().expected.x);
    EXPECT_FLOAT_EQ(p.y, GetParam().expected.y);
    EXPECT_FLOAT_EQ(p.z, -10);
    // Without a target the camera stays where it is.
    follow->SetTarget(nullptr);
    Step(3, 0.02);
    EXPECT_EQ(camObject.Position(), p);
}

// Shares above one must not overshoot: unclamped, {2, 3} would carry the camera to (8, 24) instead
// of (4, 8).
INSTANTIATE_TEST_SUITE_P(Shares, CameraGlide,
                         ::testing::Values(GlideCase{"Whole", {1, 1}, {4, 8}},
                                           GlideCase{"None", {0, 0}, {0, 0}},
                                           GlideCase{"AboveOneActsAsOne", {2, 3}, {4, 8}},
                                           GlideCase{"PerAxis", {0.5f, 0.25f}, {2, 2}}),
                         [](const auto& c) { return std::string(c.param.name); });

}  // namespace
