// The fade-out service: sprites fade in game time and only ever get fainter, UI graphics fade in
// real time, the object is hidden or destroyed on the first frame past the fade time, colliders
// are disabled for pools or destroyed for good, and nothing happens without a live service.
#include <gtest/gtest.h>

#include "effects/fade_destroyer.h"
#include "platform/physics.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "support/case_names.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Tests build a small object, ask the service to fade it, and then step frames of a chosen length,
// so that alpha, scale and collider state can be worked out from the elapsed time. The service
// lives in the test world and has to run one frame before it takes requests, which the set-up sees
// to. The last test does without this fixture, because it needs a world where the service has not
// started.
class FadeDestroyerTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        world().CreateObject("Fade Service").Add<FadeDestroyer>();
        Step();  // the service registers when it starts
    }
    // The sprite is on the object and the collider on a child, so a fade has to look below the
    // object to find the collider.
    Object& Faded(float spriteAlpha = 1) {
        Object& o = world().CreateObject("thing");
        // A starting scale other than 1 shows whether the fade multiplies the object's scale or
        // replaces it.
        o.SetLocalScale({2, 2, 2});
        o.Add<SpriteRenderer>()->color = Color(1, 0.5f, 0.25f, spriteAlpha);
        Object& child = world().CreateObject("child", &o);
        child.Add<CircleCollider2D>();
        return o;
    }
};

TEST_F(FadeDestroyerTest, SpritesFadeLinearlyAndTheScaleFollows) {
    Object& o = Faded();
    // The arguments are the fade time in seconds, the scale factor at the end, whether colliders
    // are dealt with, and whether the object is hidden instead of destroyed.
    FadeDestroyer::DestroyObject(&o, 1.0f, 0.5f, false, true);
    auto* sr = o.Get<SpriteRenderer>();
    EXPECT_FLOAT_EQ(sr->color.a, 1) << "nothing changes before the next frame";
    Step(1, 0.25);
    EXPECT_NEAR(sr->color.a, 0.75f, 1e-5);
    // A quarter of the way to the factor 0.5 is 1 - 0.5 * 0.25 = 0.875, times the starting 2 gives
    // 1.75.
    EXPECT_NEAR(o.LocalScale().x, 2 * (1 - 0.5f * 0.25f), 1e-5);
    EXPECT_FLOAT_EQ(sr->color.r, 1) << "only the alpha changes";
}

TEST_F(FadeDestroyerTest, AlphasAreOnlyLowered) {
    Object& o = Faded(0.5f);
    FadeDestroyer::DestroyObject(&o, 1.0f, 1, false, true);
    auto* sr = o.Get<SpriteRenderer>();
    Step(1, 0.25);  // the fade's own alpha is 0.75: the fainter sprite keeps 0.5
    EXPECT_FLOAT_EQ(sr->color.a, 0.5f);
    // Two more frames bring the elapsed time to 0.75, where the fade's alpha of 0.25 is finally
    // below the sprite's 0.5.
    Step(2, 0.25);  // now 0.25
    EXPECT_NEAR(sr->color.a, 0.25f, 1e-5);
}

// The first two flags go into the request and the other three are what it should lead to. When the
// collider is expected to be gone, colliderEnabledDuring is not looked at.
struct EndCase {
    const char* name;
    bool destroyColliders, setInactive;
    bool colliderEnabledDuring, colliderExistsDuring, objectExistsAfter;
};

class FadeEnds : public FadeDestroyerTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(FadeEnds, CollidersAndTheEnd) {
    const EndCase& c = GetParam();
    Object& o = Faded();
    // The Ref turns empty once the object is destroyed, whereas `o` would dangle; after the last
    // frame only the Ref may be used.
    Ref<Object> ref(&o);
    FadeDestroyer::DestroyObject(&o, 0.5f, 1, c.destroyColliders, c.setInactive);
    Step(1, 0.1);
    // Looked up after the first frame, with true so that a disabled collider can still be found
    // and told from a destroyed one.
    Ref<CircleCollider2D> collider(o.GetInChildren<CircleCollider2D>(true));
    EXPECT_EQ(static_cast<bool>(collider), c.colliderExistsDuring) << c.name;
    if (collider) {
        EXPECT_EQ(collider->enabled(), c.colliderEnabledDuring) << c.name;
    }
    Step(4, 0.1);  // elapsed 0.5: not yet past the fade time
    // An ASSERT, since the next line goes through the Ref.
    ASSERT_TRUE(ref);
    EXPECT_TRUE(ref->ActiveSelf()) << c.name << ": never earlier than the first frame past";
    // The sixth frame takes the elapsed time to 0.6, the first value beyond the fade time of 0.5.
    Step(1, 0.1);  // past it
    EXPECT_EQ(static_cast<bool>(ref), c.objectExistsAfter) << c.name;
    if (ref) {
        EXPECT_FALSE(ref->ActiveSelf()) << c.name;
    }
}

// The two flags work together: with both set, colliders are only disabled, so a pooled object can
// be used again; destroyColliders without setInactive removes them. With destroyColliders off they
// stay enabled, however the fade ends.
INSTANTIATE_TEST_SUITE_P(
    Table, FadeEnds,
    ::testing::Values(
        EndCase{"crystal picked up: colliders stay on, hidden", false, true, true, true, true},
        EndCase{"tile left behind: colliders disabled for the pool", true, true, false, true, true},
        EndCase{"popup: colliders destroyed, object destroyed", true, false, false, false, false},
        EndCase{"shield fragments: destroyed at the end", false, false, true, true, false}),
    [](const auto& p) { return testing_support::CaseName(p.param.name); });

TEST_F(FadeDestroyerTest, ScaleOneIsNeverTouchedAndScaleZeroShrinksToNothing) {
    Object& keep = Faded();
    Object& shrink = Faded();
    keep.SetLocalScale({1.5f, 1.5f, 1.5f});
    FadeDestroyer::DestroyObject(&keep, 0.4f, 1, false, true);
    FadeDestroyer::DestroyObject(&shrink, 0.4f, 0, false, true);
    // The elapsed time equals the fade time, so the fade has reached its end values but the
    // objects are not hidden yet.
    Step(4, 0.1);  // elapsed 0.4
    // Compared exactly: a factor of 1 must leave the scale without even a rounding error.
    EXPECT_EQ(keep.LocalScale(), Vec3(1.5f, 1.5f, 1.5f));
    EXPECT_NEAR(shrink.LocalScale().x, 0, 1e-5);
}

TEST_F(FadeDestroyerTest, UiGraphicsFadeInRealTime) {
    Object& canvas = world().CreateObject("canvas");
    canvas.Add<Canvas>();
    Object& label = world().CreateObject("label", &canvas);
    auto* text = label.Add<Text>();
    world().SetTimeScale(0.5f);
    FadeDestroyer::DestroyObject(&label, 1.0f, 1, false, true);
    // At half speed this frame is 0.25 s of game time, which would leave the alpha at 0.75; the
    // expected 0.5 tells the two clocks apart.
    Step(1, 0.5);  // half a real second
    EXPECT_NEAR(text->Alpha(), 0.5f, 1e-4);
}

TEST_F(FadeDestroyerTest, AnObjectDestroyedMeanwhileEndsTheFadeQuietly) {
    Object& o = Faded();
    FadeDestroyer::DestroyObject(&o, 1.0f, 2, false, true);
    Step(1, 0.1);
    world().Destroy(&o);
    Step(3, 0.1);
    // The fade's routine must have ended with its object instead of running on without a target.
    EXPECT_EQ(world().RunningRoutineCount(), 0);
}

TEST(FadeDestroyerWithoutService, ARequestChangesNothing) {
    // Services installed by earlier tests outlive their worlds, so they are dropped first; a
    // leftover one could answer the request.
    testing_support::ResetInstalledServices();
    GameContext game;
    World world;
    world.SetContext(&game);
    World::SetCurrent(&world);
    PhysicsSystem physics(world);
    world.AddSystem(&physics);
    Object& o = world.CreateObject("thing");
    auto* sr = o.Add<SpriteRenderer>();
    auto* collider = o.Add<BoxCollider2D>();
    // Adding the component does not start it; that takes a frame, and none has run when the
    // request is made.
    world.CreateObject("late service").Add<FadeDestroyer>();  // not started yet
    FadeDestroyer::DestroyObject(&o, 0.1f, 0, true, true);
    // Ten frames make 0.5 s, five times the fade time, and the service starts during them, so a
    // request that had been kept for later would show.
    for (int i = 0; i < 10; ++i) world.Frame(0.05);
    EXPECT_TRUE(o.ActiveSelf());
    EXPECT_TRUE(collider->enabled());
    EXPECT_FLOAT_EQ(sr->color.a, 1);
    // Objects go while the physics system still exists, and the current-world pointer is cleared
    // before the local world ends.
    world.DestroyEverything();
    World::SetCurrent(nullptr);
}

}  // namespace
