// Drop shadows, pinning, the random kick and the destroy event.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "content/art.h"
#include "effects/small_effects.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, kEps);
    EXPECT_NEAR(actual.y, expected.y, kEps);
    EXPECT_NEAR(actual.z, expected.z, kEps);
}

class SmallEffectsTest : public testing_support::HeadlessTest {
  protected:
    /// A rotated, scaled caster with a shadow, after its first frame.
    SpriteShadow& MakeCaster() {
        Object& o = world().CreateObject("caster");
        o.SetLocalPosition({1, 2, 0});
        o.SetLocalEuler({0, 0, 30});
        o.SetLocalScale({2, 2, 2});
        auto* renderer = o.Add<SpriteRenderer>();
        renderer->sprite = Sprite{content::Art(content::Pic::Circle), "circle"};
        renderer->size = {0.5f, 0.5f};
        renderer->color = Color(1, 0, 0, 1);
        auto* shadow = o.Add<SpriteShadow>();
        // Set before the first frame, in which the shadow object is made.
        shadow->offsets = {0.25f, -0.5f, 1};
        Step();
        return *shadow;
    }
};

TEST_F(SmallEffectsTest, ShadowSitsAtTheCasterPlusWorldOffsetAndTurnsWithIt) {
    SpriteShadow& caster = MakeCaster();
    ASSERT_TRUE(caster.shadowSprite);
    Object& shade = caster.shadowSprite->object();
    EXPECT_EQ(shade.name, "shadow");
    // The shadow is a root object, so the caster's 30 degrees and scale of 2 do not bend or
    // stretch the offset: x is 1 + 0.25, y is 2 - 0.5 and z is 0 + 1.
    EXPECT_EQ(shade.Parent(), nullptr);
    ExpectNear(shade.Position(), {1.25f, 1.5f, 1});
    EXPECT_NEAR(shade.Rotation().ZAngle(), 30, 1e-3);
    // The caster's scale times its renderer size: 2 * 0.5 = 1.
    ExpectNear(shade.LossyScale(), {1, 1, 1});
    EXPECT_EQ(caster.shadowSprite->sprite, caster.Get<SpriteRenderer>()->sprite);
    EXPECT_EQ(caster.shadowSprite->color, Color(0, 0, 0, 0.125f));

    caster.object().SetPosition({-3, 0, 2});
    caster.object().SetLocalEuler({0, 0, -45});
    // Place and turn are followed in each frame, not just set once: the offset is added to the new
    // position, giving -3 + 0.25 = -2.75 for x.
    Step();
    ExpectNear(shade.Position(), {-2.75f, -0.5f, 3});
    EXPECT_NEAR(shade.Rotation().ZAngle(), -45, 1e-3);
}

TEST_F(SmallEffectsTest, ShadowKeepsTheSpriteItStartedWith) {
    SpriteShadow& caster = MakeCaster();
    // A copy, so that it still holds the circle after the caster's own sprite is replaced.
    const Sprite first = caster.shadowSprite->sprite;
    caster.Get<SpriteRenderer>()->sprite = Sprite{content::Art(content::Pic::Pixel), "pixel"};
    caster.Get<SpriteRenderer>()->color = Color(0, 1, 0, 1);
    Step();
    EXPECT_EQ(caster.shadowSprite->sprite, first);
    EXPECT_EQ(caster.shadowSprite->color, Color(0, 0, 0, 0.125f));
}

TEST_F(SmallEffectsTest, ShadowFollowsTheComponentsEnabledStateAndGoesWithIt) {
    SpriteShadow& caster = MakeCaster();
    // Held as a Ref because the shadow is destroyed at the end of the test, and the Ref then turns
    // false.
    Ref<Object> shade(&caster.shadowSprite->object());

    // No frame is run between these switches: the shadow has to follow within the call itself.
    caster.SetEnabled(false);
    EXPECT_FALSE(shade->ActiveSelf());
    caster.SetEnabled(true);
    EXPECT_TRUE(shade->ActiveSelf());
    caster.object().SetActive(false);
    EXPECT_FALSE(shade->ActiveSelf()) << "a hidden caster hides its shadow";
    caster.object().SetActive(true);
    EXPECT_TRUE(shade->ActiveSelf());

    // Only the component is destroyed here, not its object. The shadow has no parent that would
    // take it along, so the component has to remove it.
    world().Destroy(&caster);
    Step();
    EXPECT_FALSE(shade);
}

TEST_F(SmallEffectsTest, PinKeepsTheWorldOffsetAndLeavesRotationAlone) {
    Object& target = world().CreateObject("target");
    target.SetLocalPosition({3, 4, 5});
    target.SetLocalEuler({0, 0, 90});
    Object& follower = world().CreateObject("follower");
    follower.SetLocalEuler({0, 0, 10});
    auto* pin = follower.Add<Pin>();
    pin->pinTo = Ref<Object>(&target);
    pin->offset = {1, 0, -1};
    Step();
    // The offset is added in world axes: (3 + 1, 4 + 0, 5 - 1). Turned by the target's 90 degrees
    // it would end at (3, 5, 4) instead.
    ExpectNear(follower.Position(), {4, 4, 4});
    EXPECT_NEAR(follower.Rotation().ZAngle(), 10, 1e-3);

    target.SetPosition({0, 0, 0});
    Step();
    ExpectNear(follower.Position(), {1, 0, -1});

    // With its target gone the follower stays where it was last put and does not jump to the bare
    // offset of a missing target or to the origin by mistake.
    world().Destroy(&target);
    Step(2);
    ExpectNear(follower.Position(), {1, 0, -1});
}

// Switches its body to simulated during its first frame, as code that clones fragments does.
class SimulateInFirstFrame : public Component {
  public:
    void OnFrame() override {
        if (auto* body = Get<Rigidbody2D>(); body && !done) body->SetSimulated(true);
        // Set even when no body was found, so only the first frame can switch it on.
        done = true;
    }
    bool done = false;
};

class RigidbodyRandomTest : public SmallEffectsTest {
  protected:
    /// A body with a kick of `force`, added once the body has been through the physics step
    /// (as a cloned template's body has); the script answers the draws in order.
    Rigidbody2D& MakeBody(Vec2 force, bool simulated, std::vector<float> script,
                          bool simulateInFirstFrame = false) {
        Object& o = world().CreateObject("body");
        auto* body = o.Add<Rigidbody2D>();
        body->mass = 1;
        body->linearDamping = 0;
        body->angularDamping = 0;
        body->SetSimulated(simulated);
        o.Add<CircleCollider2D>()->radius = 0.25f;
        // These frames run before the script is installed and the kick is added, so they use up
        // none of the scripted draws.
        Step(2);
        EXPECT_EQ(body->Velocity(), Vec2(0, 0));

        // The function given to RandomScript outlives this call, so it shares ownership of the
        // values and of the position in them.
        auto values = std::make_shared<std::vector<float>>(std::move(script));
        auto next = std::make_shared<size_t>(0);
        // emplace destroys the previous script before it builds the new one, which keeps the two
        // from overlapping when a test makes several bodies. Once the values run out each draw is
        // 0.5.
        random_.emplace(
            [values, next] { return *next < values->size() ? (*values)[(*next)++] : 0.5f; });
        // Added ahead of the kick, and the kick looks at the body only at the end of its first
        // frame, so the switch comes in time.
        if (simulateInFirstFrame) o.Add<SimulateInFirstFrame>();
        o.Add<RigidbodyRandom>()->force = force;
        return *body;
    }
    std::optional<testing_support::RandomScript> random_;
};

TEST_F(RigidbodyRandomTest, ABodyNotSimulatedAtTheEndOfItsFirstFrameIsNeverKicked) {
    // Both draws are 1, the strongest kick and spin, so a kick that came late could not be missed.
    Rigidbody2D& body = MakeBody({0, 5}, false, {1, 1});
    Step();
    // The first frame is over by now. Switching the body on afterwards must not bring the kick
    // back.
    body.SetSimulated(true);
    Step(30);
    EXPECT_EQ(body.Velocity(), Vec2(0, 0));
    EXPECT_EQ(body.AngularVelocity(), 0);
    ExpectNear(body.object().Position(), {0, 0, 0});
}

TEST_F(RigidbodyRandomTest, ABodySwitchedOnInItsFirstFrameIsKicked) {
    Rigidbody2D& body = MakeBody({0, 5}, false, {1, 1}, true);
    Step();
    EXPECT_GT(body.Velocity().y, 0);
    EXPECT_GT(body.AngularVelocity(), 0);
}

TEST_F(RigidbodyRandomTest, ForceUpKicksStraightUpByAFractionOfIt) {
    // Draws: first the spin in [-10, 10], then the fraction of `force`.
    struct Case {
        float spinDraw, fraction;
    };
    std::vector<float> speeds;
    for (Case c : {Case{0.5f, 0}, Case{0.5f, 0.5f}, Case{0.5f, 1}}) {
        // The spin is -10 + 20 * draw, so 0.5 gives none. The fractions 0, 0.5 and 1 of a force of
        // 5 give speeds of 0, 2.5 and 5 on a mass of 1.
        Rigidbody2D& body = MakeBody({0, 5}, true, {c.spinDraw, c.fraction});
        Step();
        const Vec2 v = body.Velocity();
        EXPECT_NEAR(v.x, 0, kEps) << c.fraction;
        EXPECT_GE(v.y, 0) << c.fraction;
        EXPECT_NEAR(body.AngularVelocity(), 0, kEps) << "a draw of 0.5 is no spin";
        speeds.push_back(v.y);
        world().Destroy(&body.object());
        Step();
    }
    EXPECT_EQ(speeds[0], 0);
    EXPECT_NEAR(speeds[2], 2 * speeds[1], 1e-3);
    EXPECT_NEAR(speeds[2], 5.0f, 1e-3) << "the whole force on a body of mass 1";
}

TEST_F(RigidbodyRandomTest, SpinDrawsCoverMinusTenToTen) {
    // No force, so only the spin is left: a draw of 0 stands for -10 and a draw of 1 for 10.
    Rigidbody2D& left = MakeBody({0, 0}, true, {0, 0});
    Step();
    const float spinLeft = left.AngularVelocity();
    world().Destroy(&left.object());
    Step();
    Rigidbody2D& right = MakeBody({0, 0}, true, {1, 0});
    Step();
    EXPECT_LT(spinLeft, 0);
    // Checks that both ends are equally strong. The speed itself is not compared with 10, as the
    // draw is not taken to be the resulting angular speed.
    EXPECT_NEAR(right.AngularVelocity(), -spinLeft, 1e-2);
}

TEST_F(SmallEffectsTest, DestroyEventCallsItsListenersInOrderOnce) {
    Object& o = world().CreateObject("doomed");
    auto* event = o.Add<DestroyEvent>();
    std::vector<int> calls;
    event->onDestroy.AddListener([&] { calls.push_back(1); });
    event->onDestroy.AddListener([&] { calls.push_back(2); });
    Step();
    EXPECT_TRUE(calls.empty());
    world().Destroy(&o);
    // The second frame would show a listener being called twice.
    Step(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

}  // namespace
