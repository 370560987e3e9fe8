/*
 * Drives PhysicsWorld directly through its body, collider and joint handles, with no scene objects
 * in between. Each test makes its own world, builds bodies and shapes with the small helpers,
 * advances time with Step and reads positions, speeds, hits or events back. Trigger events wait in
 * a queue that TakeTriggerEvents empties, so a test has to drain it before it can count what the
 * next action adds. Angles and spins pass through the interface in degrees. Expected values come
 * from plain geometry, with tolerances where the solver has a part in the result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/physics_world.h"
#include "support/case_names.h"
#include "support/log_capture.h"

namespace engine {
namespace {

using testing_support::LogCapture;

// Seconds per step. Turns in the tests follow from it: 20 steps at 90 degrees per second make 30
// degrees.
constexpr float kDt = 1.0f / 60.0f;

// Turns the local point by the body's angle first and then adds the body's position. A body at (1,
// 0) turned by 90 degrees carries local (1, 0) to (1, 1).
Vec2 WorldPoint(const PhysicsWorld& w, BodyId body, Vec2 local) {
    float a = w.BodyAngleDeg(body) * kDegToRad;
    Vec2 p = w.BodyPosition(body);
    return {p.x + std::cos(a) * local.x - std::sin(a) * local.y,
            p.y + std::sin(a) * local.x + std::cos(a) * local.y};
}

float Distance(Vec2 a, Vec2 b) {
    return (a - b).Length();
}

BodyId MakeBody(PhysicsWorld& w, BodyType type, Vec2 at = {}, float angleDeg = 0) {
    BodyDef def;
    def.type = type;
    def.position = at;
    def.angleDeg = angleDeg;
    return w.CreateBody(def);
}

// The size is the full width and height, so Box({2, 2}) reaches 1 to each side of its center. The
// angle turns the box within its body, on top of the body's own angle.
ShapeDef Box(Vec2 size, Vec2 center = {}, float angleDeg = 0) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Box;
    s.size = size;
    s.center = center;
    s.angleDeg = angleDeg;
    return s;
}

ShapeDef Circle(float radius, Vec2 center = {}) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Circle;
    s.radius = radius;
    s.center = center;
    return s;
}

// Points are joined in order into an open chain, so n points give n - 1 segments that can each be
// hit.
ShapeDef Edge(std::vector<Vec2> points) {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Edge;
    s.points = std::move(points);
    return s;
}

// Works on its own copy of the shape, so it can wrap Box, Circle or Edge in one expression. It
// sets the trigger flag too: leaving out the last argument makes the shape solid.
ShapeDef OnLayer(ShapeDef s, int layer, bool trigger = false) {
    s.layer = layer;
    s.trigger = trigger;
    return s;
}

/// A 2 m bar with a ball at each end, ends at local (-1, 0) and (1, 0).
BodyId MakeRod(PhysicsWorld& w, Vec2 at) {
    // The three colliders share one body, so destroying the rod removes them together; the handle
    // test counts on that number.
    BodyId rod = MakeBody(w, BodyType::Dynamic, at);
    w.AddCollider(rod, Box({2, 0.2f}));
    w.AddCollider(rod, Circle(0.25f, {-1, 0}));
    w.AddCollider(rod, Circle(0.25f, {1, 0}));
    return rod;
}

// ---------------------------------------------------------------- hinges

struct MotorCase {
    // Speed relative to the connected body, or to the world when the rod is pinned there.
    float motorDeg;
    bool worldPinned;        // no connected body: pinned to a world point
    float connectedSpinDeg;  // the connected body turns on its own (kinematic)
};

class HingeMotor : public ::testing::TestWithParam<MotorCase> {};

// Pins the rod's left end, lets the motor run for a third of a second, then checks the speed from
// both sides: as the joint sees it and as the world sees it.
TEST_P(HingeMotor, BodyTurnsAtMotorSpeedRelativeToConnected) {
    const MotorCase c = GetParam();
    auto w = PhysicsWorld::Create();
    BodyId base = kNone;
    if (!c.worldPinned) {
        // A static body cannot turn, so a base with a spin of its own has to be kinematic.
        base =
            MakeBody(*w, c.connectedSpinDeg != 0 ? BodyType::Kinematic : BodyType::Static, {3, 4});
        w->AddCollider(base, Box({1, 1}));
        w->SetVelocity(base, {}, c.connectedSpinDeg);
    }
    // With its centre at (4, 4) the rod has its left end at (3, 4), right on the pin, so the
    // solver has no starting error to pull in.
    BodyId rod = MakeRod(*w, {4, 4});
    HingeDef h;
    h.body = rod;
    h.connected = base;
    h.anchor = {-1, 0};
    // With no connected body the connected anchor is a world point. Otherwise it is local to the
    // base, and its centre serves as the pin.
    h.connectedAnchor = c.worldPinned ? Vec2{3, 4} : Vec2{};
    h.motorSpeedDeg = c.motorDeg;
    JointId joint = w->CreateHinge(h);
    ASSERT_NE(joint, kNone);

    for (int i = 0; i < 20; ++i) w->Step(kDt);

    EXPECT_NEAR(w->HingeAngularSpeedDeg(joint), c.motorDeg, 1.0f);
    // The spins add up in the world: a motor at 120 on a base turning at -60 leaves the rod
    // turning at 60.
    EXPECT_NEAR(w->AngularVelocityDeg(rod), c.motorDeg + c.connectedSpinDeg, 1.0f);
    EXPECT_FLOAT_EQ(w->HingeMotorSpeedDeg(joint), c.motorDeg);
    // For that same case the rod has turned by 20 degrees and the base by -20, so the difference
    // is 40. The largest turn here is 120 degrees, under half a turn, so its sign is clear.
    float turned = w->BodyAngleDeg(rod) - (c.worldPinned ? 0.0f : w->BodyAngleDeg(base));
    EXPECT_GT(turned * c.motorDeg, 0.0f) << "a positive speed turns counter-clockwise";
    // The pin holds: the anchored end stays on the connected anchor.
    Vec2 pin = c.worldPinned ? Vec2{3, 4} : w->BodyPosition(base);
    EXPECT_LT(Distance(WorldPoint(*w, rod, {-1, 0}), pin), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, HingeMotor,
                         ::testing::Values(MotorCase{90, false, 0}, MotorCase{-90, false, 0},
                                           MotorCase{360, false, 0}, MotorCase{-45, true, 0},
                                           MotorCase{120, false, -60}, MotorCase{-120, false, 60}),
                         [](const auto& p) {
                             const MotorCase& c = p.param;
                             // googletest accepts neither spaces nor minus signs in a case name,
                             // so the text goes through CaseName. The spin is part of the text
                             // because it tells more about a case than the motor speed alone.
                             return testing_support::CaseName(
                                 std::to_string(static_cast<int>(c.motorDeg)) + " deg per s" +
                                 (c.worldPinned ? " pinned to the world" : "") +
                                 (c.connectedSpinDeg != 0
                                      ? " tile turning " +
                                            std::to_string(static_cast<int>(c.connectedSpinDeg))
                                      : ""));
                         });

TEST(HingeMotorChange, NewSpeedAndReverseTakeHold) {
    auto w = PhysicsWorld::Create();
    BodyId tile = MakeBody(*w, BodyType::Static);
    BodyId rod = MakeRod(*w, {1, 0});
    HingeDef h;
    h.body = rod;
    h.connected = tile;
    h.anchor = {-1, 0};
    h.motorSpeedDeg = 100;
    JointId joint = w->CreateHinge(h);
    for (int i = 0; i < 10; ++i) w->Step(kDt);
    // The joint is already turning at 100, so the motor has to brake and reverse a moving rod
    // within the next ten steps.
    w->SetHingeMotor(joint, -250, 10000);
    for (int i = 0; i < 10; ++i) w->Step(kDt);
    EXPECT_NEAR(w->HingeAngularSpeedDeg(joint), -250, 1.0f);
}

class RodSwap : public ::testing::TestWithParam<float> {};

// Walks the rod one pivot onward: it swings around its left end, a second tile appears under the
// free end, and the hinges change over there. The new pivot must hold from the first step on.
TEST_P(RodSwap, FreeEndBecomesThePivot) {
    const float speed = GetParam();
    auto w = PhysicsWorld::Create();
    BodyId tileA = MakeBody(*w, BodyType::Static, {0, 0});
    // The tiles are triggers, so they do not push against the solid rod that sweeps over them.
    w->AddCollider(tileA, OnLayer(Box({1, 1}), 0, true));
    BodyId rod = MakeRod(*w, {1, 0});
    HingeDef h0;
    h0.body = rod;
    h0.connected = tileA;
    h0.anchor = {-1, 0};
    h0.motorSpeedDeg = speed;
    JointId hinge0 = w->CreateHinge(h0);

    for (int i = 0; i < 25; ++i) w->Step(kDt);
    // 25 steps at 180 turn the rod by 75 degrees, so the free end is near (0.52, 1.93). Both ends
    // are noted now because the checks after the swap compare against them.
    const Vec2 freeEnd = WorldPoint(*w, rod, {1, 0});
    const Vec2 oldPivot = WorldPoint(*w, rod, {-1, 0});
    EXPECT_LT(Distance(oldPivot, {0, 0}), 0.02f);

    BodyId tileB = MakeBody(*w, BodyType::Static, freeEnd);
    w->AddCollider(tileB, OnLayer(Box({1, 1}), 0, true));
    HingeDef h1;
    h1.body = rod;
    h1.connected = tileB;
    h1.anchor = {1, 0};
    h1.motorSpeedDeg = speed;
    // Made disabled, so that the second hinge exists beside the first without pinning the rod at
    // both ends.
    h1.enabled = false;
    JointId hinge1 = w->CreateHinge(h1);
    EXPECT_FALSE(w->IsHingeEnabled(hinge1));
    EXPECT_EQ(w->HingeAngularSpeedDeg(hinge1), 0.0f) << "a disabled hinge holds nothing";

    // No step runs between these two calls, so the solver never sees the rod pinned twice or not
    // at all.
    w->SetHingeEnabled(hinge1, true);
    w->SetHingeEnabled(hinge0, false);
    // Checked after each step, since a jump at the changeover could have settled again by the end.
    for (int i = 0; i < 30; ++i) {
        w->Step(kDt);
        ASSERT_LT(Distance(WorldPoint(*w, rod, {1, 0}), freeEnd), 0.02f) << "step " << i;
    }
    // Half a second turns the rod by 90 degrees, or 270 in the 540 case. Either way the old end, 2
    // m from the new pivot, lands about 2.83 m from where it was.
    EXPECT_GT(Distance(WorldPoint(*w, rod, {-1, 0}), oldPivot), 0.5f);
    EXPECT_NEAR(w->HingeAngularSpeedDeg(hinge1), speed, 1.0f);
    EXPECT_FALSE(w->IsHingeEnabled(hinge0));
    EXPECT_TRUE(w->IsHingeEnabled(hinge1));
}

INSTANTIATE_TEST_SUITE_P(BothWays, RodSwap, ::testing::Values(180.0f, -180.0f, 540.0f),
                         [](const auto& p) {
                             return testing_support::CaseName(
                                 std::to_string(static_cast<int>(p.param)) + " deg per s");
                         });

TEST(HingeConnectedGone, HoldsAtTheWorldPointItWasAt) {
    auto w = PhysicsWorld::Create();
    BodyId tile = MakeBody(*w, BodyType::Kinematic, {2, 3});
    BodyId rod = MakeRod(*w, {3, 3});
    HingeDef h;
    h.body = rod;
    h.connected = tile;
    h.anchor = {-1, 0};
    h.motorSpeedDeg = 90;
    JointId joint = w->CreateHinge(h);
    for (int i = 0; i < 5; ++i) w->Step(kDt);
    // The hinge outlives its connected body and keeps the anchor as a world point, here the tile's
    // centre (2, 3). Losing the body that owns the hinge is different: that takes the hinge with
    // it.
    w->DestroyBody(tile);
    for (int i = 0; i < 30; ++i) w->Step(kDt);
    EXPECT_LT(Distance(WorldPoint(*w, rod, {-1, 0}), {2, 3}), 0.02f);
    EXPECT_NEAR(w->HingeAngularSpeedDeg(joint), 90, 1.0f);
}

TEST(HingeReconnect, SetConnectedAndAnchorMoveThePivot) {
    auto w = PhysicsWorld::Create();
    BodyId tileA = MakeBody(*w, BodyType::Static, {0, 0});
    BodyId tileB = MakeBody(*w, BodyType::Static, {2, 0});
    BodyId rod = MakeRod(*w, {1, 0});
    HingeDef h;
    h.body = rod;
    h.connected = tileA;
    h.anchor = {-1, 0};
    h.motorSpeedDeg = 90;
    JointId joint = w->CreateHinge(h);
    for (int i = 0; i < 5; ++i) w->Step(kDt);
    Vec2 end = WorldPoint(*w, rod, {1, 0});
    // The connected anchor is local to tileB, which sits unturned at (2, 0), so subtracting that
    // position is enough. After 7.5 degrees the end is near (1.98, 0.26), which gives about
    // (-0.02, 0.26).
    w->SetHingeConnected(joint, tileB, end - Vec2{2, 0});
    // Has to come before the next step: until the rod's own anchor moves too, the hinge would drag
    // the left end to the new point.
    w->SetHingeAnchor(joint, {1, 0});
    for (int i = 0; i < 20; ++i) w->Step(kDt);
    EXPECT_LT(Distance(WorldPoint(*w, rod, {1, 0}), end), 0.02f);
}

// ---------------------------------------------------------------- triggers

int gTriggerTag, gOtherTag;

// A fixed trigger box around the origin and a solid circle that starts far away at x 10. The two
// user pointers are addresses of distinct globals, so an event can be checked for which side is
// which.
struct TriggerRig {
    std::unique_ptr<PhysicsWorld> w = PhysicsWorld::Create();
    BodyId tileBody = kNone, moverBody = kNone;
    ColliderId trigger = kNone, mover = kNone;

    explicit TriggerRig(BodyType moverType) {
        tileBody = MakeBody(*w, BodyType::Static, {0, 0});
        ShapeDef t = OnLayer(Box({2, 2}), 0, true);
        t.user = &gTriggerTag;
        trigger = w->AddCollider(tileBody, t);
        moverBody = MakeBody(*w, moverType, {10, 0});
        ShapeDef m = Circle(0.3f);
        m.user = &gOtherTag;
        mover = w->AddCollider(moverBody, m);
        // One step with the shapes apart lets the world take in the new colliders, so later events
        // come from what the test does.
        w->Step(kDt);
    }
    // The box reaches from -1 to 1 on both axes, so the circle's centre at (0.5, 0.5) is well
    // inside.
    void MoveIn() { w->SetBodyTransform(moverBody, {0.5f, 0.5f}, 0); }
    void MoveOut() { w->SetBodyTransform(moverBody, {10, 0}, 0); }
};

// Empties the queue as it checks, so a second call sees new events alone. A failed ASSERT here
// returns from this helper and not from the test that called it.
void ExpectOneEvent(PhysicsWorld& w, bool begin, ColliderId trigger, ColliderId other) {
    auto events = w.TakeTriggerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].begin, begin);
    EXPECT_EQ(events[0].trigger, trigger);
    EXPECT_EQ(events[0].other, other);
    EXPECT_EQ(events[0].triggerUser, &gTriggerTag);
    EXPECT_EQ(events[0].otherUser, &gOtherTag);
}

class TriggerMover : public ::testing::TestWithParam<BodyType> {};

TEST_P(TriggerMover, TeleportInAndOutBeginsAndEnds) {
    TriggerRig rig(GetParam());
    EXPECT_TRUE(rig.w->TakeTriggerEvents().empty());

    rig.MoveIn();
    rig.w->Step(kDt);
    ExpectOneEvent(*rig.w, true, rig.trigger, rig.mover);
    rig.w->Step(kDt);
    EXPECT_TRUE(rig.w->TakeTriggerEvents().empty()) << "staying inside reports nothing";

    rig.MoveOut();
    // Looks for overlap changes without moving time on, so a teleport can be reported before the
    // next step.
    rig.w->UpdateTriggers();
    ExpectOneEvent(*rig.w, false, rig.trigger, rig.mover);
}

// Box2D makes no contact between two static or kinematic bodies; the overlap tracking must.
INSTANTIATE_TEST_SUITE_P(BodyTypes, TriggerMover,
                         ::testing::Values(BodyType::Kinematic, BodyType::Static),
                         [](const auto& p) {
                             return std::string(p.param == BodyType::Kinematic ? "Kinematic"
                                                                               : "Static");
                         });

// The circle on b covers x from 0 to 1 and so lies over both boxes on a. That makes two pairs, and
// the boxes, which cover each other, must not add a third.
TEST(TriggerPair, TwoTriggersMakeOnePairAndSameBodyNone) {
    auto w = PhysicsWorld::Create();
    BodyId a = MakeBody(*w, BodyType::Static);
    BodyId b = MakeBody(*w, BodyType::Kinematic, {0.5f, 0});
    ColliderId ta = w->AddCollider(a, OnLayer(Box({2, 2}), 0, true));
    w->AddCollider(a, Box({2, 2}));  // same body: never a pair
    ColliderId tb = w->AddCollider(b, OnLayer(Circle(0.5f), 0, true));
    w->Step(kDt);
    auto events = w->TakeTriggerEvents();
    // tb overlaps ta (one pair for two triggers) and the solid box on a.
    ASSERT_EQ(events.size(), 2u);
    int triggerPairs = 0;
    for (const auto& e : events) {
        EXPECT_TRUE(e.begin);
        if (e.other == tb || e.trigger == tb) ++triggerPairs;
        if ((e.trigger == ta && e.other == tb) || (e.trigger == tb && e.other == ta)) {
            // When both sides are triggers either could be named first, so the smaller handle
            // takes the trigger side and the pair is reported once.
            EXPECT_EQ(e.trigger, std::min(ta, tb));
        }
    }
    EXPECT_EQ(triggerPairs, 2);
}

TEST(TriggerEdge, EdgeSegmentsOverlapTriggers) {
    auto w = PhysicsWorld::Create();
    BodyId tile = MakeBody(*w, BodyType::Static);
    ColliderId t = w->AddCollider(tile, OnLayer(Circle(0.5f), 0, true));
    BodyId wall = MakeBody(*w, BodyType::Static, {5, 0});
    ColliderId edge = w->AddCollider(wall, Edge({{-1, -1}, {-1, 1}, {1, 1}}));
    w->Step(kDt);
    EXPECT_TRUE(w->TakeTriggerEvents().empty());
    // The chain now runs (-0.8, -2), (-0.8, 0), (1.2, 0). Its first segment stays outside the
    // radius of 0.5, so the hit depends on testing the second one too.
    w->SetBodyTransform(wall, {0.2f, -1}, 0);  // the second segment now crosses the circle
    w->UpdateTriggers();
    auto events = w->TakeTriggerEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].begin);
    EXPECT_EQ(events[0].trigger, t);
    EXPECT_EQ(events[0].other, edge);
}

// One way to end an overlap. The lambdas in the table capture nothing, which lets them convert to
// this plain function pointer; what they need comes in through the rig.
struct EndCase {
    const char* name;
    void (*end)(TriggerRig&);
};

class TriggerEndsNow : public ::testing::TestWithParam<EndCase> {};

// The call that takes a side away has to queue the end itself. In the destroy cases the event must
// still carry the handles and user pointers of what is gone.
TEST_P(TriggerEndsNow, EndEventIsQueuedWithoutAStep) {
    TriggerRig rig(BodyType::Kinematic);
    rig.MoveIn();
    rig.w->Step(kDt);
    ExpectOneEvent(*rig.w, true, rig.trigger, rig.mover);

    GetParam().end(rig);
    ExpectOneEvent(*rig.w, false, rig.trigger, rig.mover);
    // The circle has not moved, so a step that still looked at the removed side would report the
    // overlap again.
    rig.w->Step(kDt);
    EXPECT_TRUE(rig.w->TakeTriggerEvents().empty()) << "no second end and no fresh begin";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerEndsNow,
    ::testing::Values(
        EndCase{"DisableOther", [](TriggerRig& r) { r.w->SetColliderEnabled(r.mover, false); }},
        EndCase{"DisableTrigger", [](TriggerRig& r) { r.w->SetColliderEnabled(r.trigger, false); }},
        EndCase{"DestroyOther", [](TriggerRig& r) { r.w->DestroyCollider(r.mover); }},
        EndCase{"DestroyOtherBody", [](TriggerRig& r) { r.w->DestroyBody(r.moverBody); }},
        EndCase{"DestroyTriggerBody", [](TriggerRig& r) { r.w->DestroyBody(r.tileBody); }},
        EndCase{"UnsimulateOther", [](TriggerRig& r) { r.w->SetSimulated(r.moverBody, false); }},
        EndCase{"UnsimulateTrigger", [](TriggerRig& r) { r.w->SetSimulated(r.tileBody, false); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(TriggerReenable, BeginsAgainAfterTheNextStep) {
    TriggerRig rig(BodyType::Kinematic);
    rig.MoveIn();
    rig.w->Step(kDt);
    rig.w->SetColliderEnabled(rig.mover, false);
    // Throws away the end event from disabling, so that the check below finds the new begin alone.
    rig.w->TakeTriggerEvents();
    EXPECT_FALSE(rig.w->IsColliderEnabled(rig.mover));
    rig.w->SetColliderEnabled(rig.mover, true);
    rig.w->Step(kDt);
    ExpectOneEvent(*rig.w, true, rig.trigger, rig.mover);
}

// ---------------------------------------------------------------- queries

class Queries : public ::testing::Test {
  protected:
    // Four shapes stand 5 m apart along x, so a point can touch one at most. The last two cover
    // the same turned square, once through the body's angle and once through the shape's, so both
    // rotations are tried.
    void SetUp() override {
        tiles = w->LayerIndex("Tiles");
        balls = w->LayerIndex("Balls");
        BodyId a = MakeBody(*w, BodyType::Static, {0, 0});
        box = w->AddCollider(a, OnLayer(Box({2, 2}), tiles));
        BodyId b = MakeBody(*w, BodyType::Kinematic, {5, 0});
        circle = w->AddCollider(b, OnLayer(Circle(1), balls, true));
        BodyId c = MakeBody(*w, BodyType::Static, {10, 0}, 45);
        turnedByBody = w->AddCollider(c, OnLayer(Box({2, 2}), tiles));
        BodyId d = MakeBody(*w, BodyType::Static, {15, 0});
        turnedByShape = w->AddCollider(d, OnLayer(Box({2, 2}, {}, 45), balls));
    }
    std::unique_ptr<PhysicsWorld> w = PhysicsWorld::Create();
    int tiles = 0, balls = 0;
    ColliderId box = kNone, circle = kNone, turnedByBody = kNone, turnedByShape = kNone;
};

TEST_F(Queries, OverlapPointHonoursShapesAndMasks) {
    // Each layer is one bit, at the position of its index.
    const std::uint32_t all = ~0u, tileMask = 1u << tiles, ballMask = 1u << balls;
    struct Case {
        Vec2 p;
        std::uint32_t mask;
        ColliderId expected;
    };
    // Points are picked between a shape and its bounding square. (5.8, 0.8) is 1.13 from the
    // circle's centre, outside radius 1. A turned box reaches 1.41 along x, so 11.3 is inside,
    // while (10.9, 0.9) is not, since 0.9 + 0.9 is more than 1.41.
    const Case cases[] = {
        {{0.9f, 0.9f}, all, box},
        {{0.9f, 0.9f}, tileMask, box},
        {{0.9f, 0.9f}, ballMask, kNone},
        {{1.1f, 0}, all, kNone},
        {{5.7f, 0}, all, circle},  // a trigger still answers
        {{5.7f, 0}, tileMask, kNone},
        {{5.8f, 0.8f}, all, kNone},  // inside the circle's square, outside the circle
        {{11.3f, 0}, tileMask, turnedByBody},
        {{10.9f, 0.9f}, all, kNone},  // inside the unturned square only
        {{16.3f, 0}, ballMask, turnedByShape},
        {{15.9f, 0.9f}, all, kNone},
    };
    for (const Case& c : cases) {
        auto hit = w->OverlapPoint(c.p, c.mask);
        EXPECT_EQ(hit.value_or(kNone), c.expected) << "point " << c.p.x << ", " << c.p.y;
    }
}

TEST_F(Queries, OverlapPointPrefersNewestAndSkipsDisabledAndEdges) {
    BodyId body = MakeBody(*w, BodyType::Static, {0, 0});
    ColliderId newer = w->AddCollider(body, OnLayer(Circle(0.5f), tiles));
    ColliderId edge = w->AddCollider(body, OnLayer(Edge({{-1, 0.5f}, {1, 0.5f}}), tiles));
    EXPECT_EQ(w->OverlapPoint({0, 0}, ~0u).value_or(kNone), newer);
    // This point lies right on the edge and 0.71 from the centre, outside the newer circle of 0.5,
    // which leaves the older box to answer.
    EXPECT_EQ(w->OverlapPoint({0.5f, 0.5f}, ~0u).value_or(kNone), box) << "edges hold no point";
    w->SetColliderEnabled(newer, false);
    EXPECT_EQ(w->OverlapPoint({0, 0}, ~0u).value_or(kNone), box);
    // Takes out the box through its body. The newer circle is still disabled, so nothing is left
    // to answer at the origin.
    w->SetSimulated(w->ColliderBody(box), false);
    EXPECT_FALSE(w->OverlapPoint({0, 0}, ~0u).has_value());
    // The layer is changed while the collider is disabled and has to hold once it is enabled
    // again.
    w->SetColliderLayer(newer, balls);
    w->SetColliderEnabled(newer, true);
    EXPECT_EQ(w->OverlapPoint({0, 0}, 1u << balls).value_or(kNone), newer);
    EXPECT_FALSE(w->OverlapPoint({0, 0}, 1u << tiles).has_value());
    EXPECT_NE(edge, kNone);
}

TEST(Linecast, HitsComeInOrderFromTheStart) {
    auto w = PhysicsWorld::Create();
    int walls = w->LayerIndex("Walls");
    BodyId body = MakeBody(*w, BodyType::Static);
    // Created out of order so the sorting, not creation, decides.
    ColliderId e3 = w->AddCollider(body, OnLayer(Edge({{3, -1}, {3, 1}}), walls));
    ColliderId e1 = w->AddCollider(body, OnLayer(Edge({{1, -1}, {1, 1}}), walls));
    BodyId boxBody = MakeBody(*w, BodyType::Kinematic, {5.5f, 0});
    // Reaches from x 5 to 6 and keeps the shape's default layer, which the mask 1u << 0 finds.
    ColliderId box = w->AddCollider(boxBody, Box({1, 1}));
    ColliderId e2 = w->AddCollider(body, OnLayer(Edge({{2, -1}, {2, 1}}), walls));

    struct Case {
        Vec2 a, b;
        std::uint32_t mask;
        std::vector<ColliderId> order;
        std::vector<float> fractions;
    };
    const std::uint32_t all = ~0u;
    // A fraction is the distance to the hit over the length of the line. Coming back from x 10 the
    // box is met at x 6, so 4 / 10 gives 0.4; on the line of 2.5 the edge at 1 gives 0.4 as well.
    const Case cases[] = {
        {{0, 0}, {10, 0}, all, {e1, e2, e3, box}, {0.1f, 0.2f, 0.3f, 0.5f}},
        {{10, 0}, {0, 0}, all, {box, e3, e2, e1}, {0.4f, 0.7f, 0.8f, 0.9f}},
        {{0, 0}, {10, 0}, 1u << walls, {e1, e2, e3}, {0.1f, 0.2f, 0.3f}},
        {{0, 0}, {10, 0}, 1u << 0, {box}, {0.5f}},
        {{0, 0}, {2.5f, 0}, all, {e1, e2}, {0.4f, 0.8f}},
        {{0, 5}, {10, 5}, all, {}, {}},
    };
    for (const Case& c : cases) {
        auto hits = w->LinecastAll(c.a, c.b, c.mask);
        ASSERT_EQ(hits.size(), c.order.size()) << "from " << c.a.x << " to " << c.b.x;
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ(hits[i].collider, c.order[i]);
            EXPECT_NEAR(hits[i].fraction, c.fractions[i], 1e-4f);
        }
    }
    auto hits = w->LinecastAll({0, 0}, {10, 0}, all);
    // The line enters the box through its left face at x 5, and the normal points back toward the
    // start.
    EXPECT_NEAR(hits[3].point.x, 5, 1e-4f);
    EXPECT_NEAR(hits[3].normal.x, -1, 1e-4f);

    w->SetColliderEnabled(e2, false);
    hits = w->LinecastAll({0, 0}, {10, 0}, all);
    ASSERT_EQ(hits.size(), 3u);
    // With e2 out of the way e3 moves up from index 2 to 1.
    EXPECT_EQ(hits[1].collider, e3);
}

// The zigzag crosses y 0 on its way up at x 1.5 and on its way down at x 2.5. Both hits name the
// same collider, so callers cannot take a collider to appear once in the result.
TEST(Linecast, OneHitPerEdgeSegment) {
    auto w = PhysicsWorld::Create();
    BodyId body = MakeBody(*w, BodyType::Static);
    ColliderId zigzag = w->AddCollider(body, Edge({{1, -1}, {2, 1}, {3, -1}}));
    auto hits = w->LinecastAll({0, 0}, {4, 0}, ~0u);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, zigzag);
    EXPECT_EQ(hits[1].collider, zigzag);
    EXPECT_NEAR(hits[0].point.x, 1.5f, 1e-4f);
    EXPECT_NEAR(hits[1].point.x, 2.5f, 1e-4f);
}

// ---------------------------------------------------------------- layers and solids

struct SolidCase {
    const char* name;
    bool layersCollide;
    bool wallIsTrigger;
    // The ball comes to rest at the wall; false means that it passes through.
    bool stopped;
};

class LayerMatrix : public ::testing::TestWithParam<SolidCase> {};

// The wall's face is at 2.5, so a stopped ball has its centre near 2.25. Left alone it would cover
// 7.5 m in the 1.5 seconds, far past the limit of 4.
TEST_P(LayerMatrix, BallStopsAtWallOnlyWhenLayersCollide) {
    const SolidCase c = GetParam();
    auto w = PhysicsWorld::Create();
    int ball = w->LayerIndex("Ball"), wall = w->LayerIndex("Wall");
    w->SetLayersCollide(wall, ball, c.layersCollide);
    BodyId wallBody = MakeBody(*w, BodyType::Static, {3, 0});
    w->AddCollider(wallBody, OnLayer(Box({1, 4}), wall, c.wallIsTrigger));
    BodyId ballBody = MakeBody(*w, BodyType::Dynamic);
    w->AddCollider(ballBody, OnLayer(Circle(0.25f), ball));
    w->SetVelocity(ballBody, {5, 0}, 0);
    for (int i = 0; i < 90; ++i) w->Step(kDt);
    float x = w->BodyPosition(ballBody).x;
    if (c.stopped)
        EXPECT_LT(x, 2.5f);
    else
        EXPECT_GT(x, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Matrix, LayerMatrix,
                         ::testing::Values(SolidCase{"Collide", true, false, true},
                                           SolidCase{"Ignore", false, false, false},
                                           SolidCase{"TriggerNeverPushes", true, true, false}),
                         [](const auto& p) { return std::string(p.param.name); });

class LayerMatrixChange : public ::testing::TestWithParam<bool> {};

TEST_P(LayerMatrixChange, TurningCollisionOffLetsAContactGo) {
    const bool byMatrix = GetParam();
    auto w = PhysicsWorld::Create();
    int ball = w->LayerIndex("Ball"), wall = w->LayerIndex("Wall"), ghost = w->LayerIndex("Ghost");
    // Set up front, so that in the layer case moving the ball to Ghost is the one thing that
    // changes.
    w->SetLayersCollide(ghost, wall, false);
    BodyId wallBody = MakeBody(*w, BodyType::Static, {3, 0});
    w->AddCollider(wallBody, OnLayer(Box({1, 4}), wall));
    BodyId ballBody = MakeBody(*w, BodyType::Dynamic);
    ColliderId ballCollider = w->AddCollider(ballBody, OnLayer(Circle(0.25f), ball));
    w->SetVelocity(ballBody, {5, 0}, 0);
    for (int i = 0; i < 60; ++i) w->Step(kDt);
    // The ball must really be held by the wall here, otherwise passing it later would prove
    // nothing.
    ASSERT_LT(w->BodyPosition(ballBody).x, 2.5f);
    if (byMatrix)
        w->SetLayersCollide(ball, wall, false);
    else
        w->SetColliderLayer(ballCollider, ghost);
    // The wall has taken the ball's speed, so it gets a new push. From about 2.25 a second at 5
    // m/s would carry it to 7.25, unless the old contact still held it.
    w->SetVelocity(ballBody, {5, 0}, 0);
    for (int i = 0; i < 60; ++i) w->Step(kDt);
    EXPECT_GT(w->BodyPosition(ballBody).x, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(MatrixOrLayer, LayerMatrixChange, ::testing::Bool(), [](const auto& p) {
    return std::string(p.param ? "ByMatrix" : "ByLayer");
});

TEST(Layers, NamesMasksAndOverflow) {
    auto w = PhysicsWorld::Create();
    EXPECT_EQ(w->LayerIndex("Default"), 0);
    EXPECT_EQ(w->LayerName(0), "Default");
    int tiles = w->LayerIndex("Tiles");
    EXPECT_EQ(tiles, 1);
    EXPECT_EQ(w->LayerIndex("Tiles"), tiles);
    EXPECT_EQ(w->LayerName(tiles), "Tiles");
    // Asking for a mask registers names not seen before: Balls becomes layer 2, so bits 0, 1 and 2
    // are set.
    EXPECT_EQ(w->LayerMask({"Default", "Tiles", "Balls"}), 0b111u);
    EXPECT_EQ(w->LayerName(-1), "");
    EXPECT_EQ(w->LayerName(32), "");
    // Layers 0 to 2 are taken, so this fills the remaining 29 of the 32.
    for (int i = 3; i < 32; ++i) EXPECT_EQ(w->LayerIndex("L" + std::to_string(i)), i);
    // Starts listening once the table is full, so the single message counted below belongs to the
    // name that did not fit. That name gets layer 0, the default one.
    LogCapture log;
    EXPECT_EQ(w->LayerIndex("OneTooMany"), 0);
    EXPECT_EQ(log.diagnostics.size(), 1u);
}

// ---------------------------------------------------------------- bodies and mass

TEST(Mass, SetMassSurvivesColliderChanges) {
    auto w = PhysicsWorld::Create();
    BodyId body = MakeBody(*w, BodyType::Dynamic);
    ColliderId c = w->AddCollider(body, Circle(0.5f));
    // From here on the mass is fixed at 2. Adding, disabling and reshaping colliders would each
    // give a reason to work it out again from the shapes.
    w->SetMass(body, 2);
    w->AddCollider(body, Box({3, 3}, {1, 0}));
    w->SetColliderEnabled(c, false);
    w->SetColliderShape(c, Circle(2));
    w->SetColliderEnabled(c, true);
    // 4 / 2 gives 2 m/s, and further down 6 / 2 gives 3. Any other mass would show in the speed.
    w->ApplyLinearImpulse(body, {4, 0});
    EXPECT_NEAR(w->Velocity(body).x, 2.0f, 1e-4f);
    w->SetVelocity(body, {}, 0);
    // A kinematic body does not answer to impulses, so the set mass has to come back with the
    // dynamic type.
    w->SetBodyType(body, BodyType::Kinematic);
    w->SetBodyType(body, BodyType::Dynamic);
    w->ApplyLinearImpulse(body, {0, 6});
    EXPECT_NEAR(w->Velocity(body).y, 3.0f, 1e-4f);
}

TEST(Bodies, TransformTypeAndSimulationRoundTrip) {
    auto w = PhysicsWorld::Create();
    BodyDef def;
    def.type = BodyType::Kinematic;
    def.position = {1, 2};
    def.angleDeg = 30;
    // A body left out of the simulation still keeps its transform and type, which the checks below
    // read before it is switched on.
    def.simulated = false;
    BodyId body = w->CreateBody(def);
    EXPECT_EQ(w->BodyPosition(body), (Vec2{1, 2}));
    EXPECT_NEAR(w->BodyAngleDeg(body), 30, 1e-4f);
    EXPECT_FALSE(w->IsSimulated(body));
    EXPECT_EQ(w->GetBodyType(body), BodyType::Kinematic);
    w->SetSimulated(body, true);
    w->SetVelocity(body, {2, 0}, 90);
    // One long step of half a second: x goes from 1 to 1 + 2 * 0.5 = 2, and the angle from 30 to
    // 30 + 90 * 0.5 = 75.
    w->Step(0.5f);
    EXPECT_NEAR(w->BodyPosition(body).x, 2, 1e-4f);
    EXPECT_NEAR(w->BodyAngleDeg(body), 75, 1e-3f);
    EXPECT_NEAR(w->AngularVelocityDeg(body), 90, 1e-3f);
    w->SetBodyTransform(body, {-3, 4}, -90);
    EXPECT_EQ(w->BodyPosition(body), (Vec2{-3, 4}));
    EXPECT_NEAR(w->BodyAngleDeg(body), -90, 1e-4f);
}

// Destroys a body that has colliders and a hinge, then uses its old handles in the calls that take
// them. Setters must do nothing and getters must give a plain default: zero, Static, false,
// nullptr or kNone.
TEST(Handles, DeadIdsAreHarmless) {
    auto w = PhysicsWorld::Create();
    BodyId tile = MakeBody(*w, BodyType::Static);
    BodyId rod = MakeRod(*w, {1, 0});
    ColliderId c = w->AddCollider(rod, Circle(0.1f));
    HingeDef h;
    h.body = rod;
    h.connected = tile;
    JointId joint = w->CreateHinge(h);
    EXPECT_EQ(w->BodyCount(), 2);
    // Three colliders from MakeRod and the small circle; the tile has none.
    EXPECT_EQ(w->ColliderCount(), 4);

    w->DestroyBody(rod);
    EXPECT_EQ(w->BodyCount(), 1);
    EXPECT_EQ(w->ColliderCount(), 0) << "colliders go with their body";
    EXPECT_FALSE(w->IsHingeEnabled(joint)) << "the hinge goes with its body";

    // Every call on the dead handles is ignored or answers a default.
    w->DestroyBody(rod);
    w->SetBodyTransform(rod, {1, 1}, 10);
    w->SetBodyType(rod, BodyType::Dynamic);
    w->SetSimulated(rod, true);
    w->SetVelocity(rod, {1, 1}, 1);
    w->ApplyLinearImpulse(rod, {1, 1});
    w->ApplyAngularImpulse(rod, 1);
    w->SetMass(rod, 3);
    EXPECT_EQ(w->BodyPosition(rod), Vec2{});
    EXPECT_EQ(w->BodyAngleDeg(rod), 0.0f);
    EXPECT_EQ(w->GetBodyType(rod), BodyType::Static);
    EXPECT_FALSE(w->IsSimulated(rod));
    EXPECT_EQ(w->Velocity(rod), Vec2{});
    EXPECT_EQ(w->AngularVelocityDeg(rod), 0.0f);
    EXPECT_EQ(w->AddCollider(rod, Circle(1)), kNone);
    w->DestroyCollider(c);
    w->SetColliderEnabled(c, true);
    w->SetColliderLayer(c, 3);
    w->SetColliderShape(c, Circle(1));
    EXPECT_FALSE(w->IsColliderEnabled(c));
    EXPECT_EQ(w->ColliderUser(c), nullptr);
    EXPECT_EQ(w->ColliderBody(c), kNone);
    w->SetHingeEnabled(joint, true);
    w->SetHingeConnected(joint, tile, {});
    w->SetHingeAnchor(joint, {});
    w->SetHingeMotor(joint, 10, 10);
    w->DestroyJoint(joint);
    EXPECT_FALSE(w->IsHingeEnabled(joint));
    EXPECT_EQ(w->HingeMotorSpeedDeg(joint), 0.0f);
    EXPECT_EQ(w->HingeAngularSpeedDeg(joint), 0.0f);
    h.body = rod;
    EXPECT_EQ(w->CreateHinge(h), kNone);
    // The world must still be able to step after the ignored calls.
    w->Step(kDt);

    // Handles are not reused, so an old one can never reach a new object.
    BodyId fresh = MakeBody(*w, BodyType::Dynamic);
    EXPECT_NE(fresh, rod);
    EXPECT_NE(fresh, tile);
    EXPECT_NE(w->AddCollider(fresh, Circle(1)), c);
    // The tile never had a collider, so the one on the fresh body is the only one counted.
    EXPECT_EQ(w->ColliderCount(), 1);
}

TEST(BadInput, DegenerateShapesAndCallsAreRefusedCalmly) {
    auto w = PhysicsWorld::Create();
    BodyId body = MakeBody(*w, BodyType::Dynamic);
    LogCapture log;
    ShapeDef tooMany;
    tooMany.kind = ShapeDef::Kind::Polygon;
    // Twelve corners 30 degrees apart, more than the eight that a Box2D polygon can hold.
    for (int i = 0; i < 12; ++i) {
        float a = i * 30 * kDegToRad;
        tooMany.points.push_back({std::cos(a), std::sin(a)});
    }
    ShapeDef flat;
    flat.kind = ShapeDef::Kind::Polygon;
    // Three points on one line enclose no area.
    flat.points = {{0, 0}, {1, 0}, {2, 0}};
    const ShapeDef bad[] = {
        Box({0, 1}), Circle(0), Circle(NAN), Edge({{1, 1}}), Edge({{1, 1}, {1, 1}}), tooMany, flat};
    // A refused shape still gives a live handle, so the caller can keep it and set a proper shape
    // later. It logs one message and adds nothing that a point query could find.
    for (const ShapeDef& s : bad) {
        size_t before = log.diagnostics.size();
        ColliderId id = w->AddCollider(body, s);
        EXPECT_NE(id, kNone);
        EXPECT_EQ(log.diagnostics.size(), before + 1);
        EXPECT_FALSE(w->OverlapPoint({0, 0}, ~0u).has_value());
    }
    ShapeDef wrongLayer = Circle(1);
    // Layers run from 0 to 31, so 40 has no bit in a mask.
    wrongLayer.layer = 40;
    ColliderId c = w->AddCollider(body, wrongLayer);
    EXPECT_EQ(w->OverlapPoint({0, 0}, 1u).value_or(kNone), c) << "falls back to Default";

    ShapeDef concave;
    concave.kind = ShapeDef::Kind::Polygon;
    // The corner at (0, 0) cuts a notch into the top side. (0, 0.5) lies in that notch, outside
    // the outline but inside its hull. The circle added before holds the point too, and the hull
    // answers because it is newer.
    concave.points = {{-3, -1}, {3, -1}, {3, 1}, {0, 0}, {-3, 1}};
    ColliderId hull = w->AddCollider(body, concave);
    EXPECT_EQ(w->OverlapPoint({0, 0.5f}, ~0u).value_or(kNone), hull) << "uses the convex hull";

    // Counted afresh here, so the three bad calls below must each add one message.
    size_t before = log.diagnostics.size();
    w->SetBodyTransform(body, {NAN, 0}, 0);
    w->SetMass(body, -1);
    w->SetLayersCollide(0, 99, false);
    EXPECT_EQ(log.diagnostics.size(), before + 3);
    EXPECT_TRUE(w->LinecastAll({1, 1}, {1, 1}, ~0u).empty());
    // A step of NaN must leave no trace, so a normal step follows before the position is checked.
    w->Step(NAN);
    w->Step(kDt);
    EXPECT_TRUE(std::isfinite(w->BodyPosition(body).x));

    HingeDef self;
    self.body = body;
    // A hinge needs two different sides, so a body joined to itself gets no joint.
    self.connected = body;
    EXPECT_EQ(w->CreateHinge(self), kNone);
}

}  // namespace
}  // namespace engine
