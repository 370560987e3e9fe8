// Physics as scene objects see it: bodies follow their objects, hinges swing, triggers reach
// components, queries find colliders by layer.
#include <gtest/gtest.h>

#include "platform/physics.h"
#include "platform/world.h"

using namespace engine;

namespace {

// The counts run over the whole life of the component, so a test can tell one begin from two.
// lastTag keeps the tag of the latest begin, and an end leaves it alone.
struct TriggerLog : Component {
    int begins = 0, ends = 0;
    std::string lastTag;
    void OnTriggerBegin(Collider2D& other) override {
        ++begins;
        lastTag = other.object().tag;
    }
    void OnTriggerEnd(Collider2D&) override { ++ends; }
};

// Members are built in order, so the world exists before the physics system that is bound to it,
// and the system goes first on the way out.
class PhysicsComponents : public ::testing::Test {
  protected:
    PhysicsComponents() {
        World::SetCurrent(&world);
        world.AddSystem(&physics);
    }
    // This body runs before the members are destroyed, so the objects go while both the world and
    // its physics system still exist.
    ~PhysicsComponents() override {
        world.DestroyEverything();
        World::SetCurrent(nullptr);
    }
    // The body sits on the tile and the collider on its child, so queries reach the tile's body
    // through the child's collider. The block covers 0.375 to each side of the tile's position.
    Object& Tile(Vec3 at) {
        Object& t = world.CreateObject("tile");
        t.SetPosition(at);
        t.Add<Rigidbody2D>()->type = BodyType::Kinematic;
        Object& block = world.CreateObject("block", &t);
        block.layer = LayerIndex("Platforms");
        block.tag = "Platform";
        block.Add<BoxCollider2D>()->size = {0.75f, 0.75f};
        return t;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) world.Frame(0.02);
    }
    World world;
    PhysicsSystem physics{world};
};

TEST_F(PhysicsComponents, PointQueryFindsTheTileOnItsLayerAfterItMoved) {
    Object& t = Tile({0, 0, 0});
    Steps(1);
    const auto platforms = LayerMaskOf({"Platforms"});
    EXPECT_NE(Physics2D::OverlapPoint({0.3f, 0.3f}, platforms), nullptr);
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.3f}, LayerMaskOf({"Perfect Way"})), nullptr);
    t.SetPosition({5, 0, 0});  // pooled tile laid elsewhere: seen at once, no step needed
    EXPECT_EQ(Physics2D::OverlapPoint({0.3f, 0.3f}, platforms), nullptr);
    // The tile now covers x from 4.625 to 5.375 and y from -0.375 to 0.375, so this point lies
    // inside it.
    Collider2D* hit = Physics2D::OverlapPoint({5.2f, -0.2f}, platforms);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->AttachedRigidbody(), t.Get<Rigidbody2D>());
}

TEST_F(PhysicsComponents, MotorHingeSwingsTheBarAroundThePinnedEnd) {
    Object& tile = Tile({0, 0, 0});
    Object& rod = world.CreateObject("rod");
    rod.SetPosition({0, 0.5f, 0});
    auto* body = rod.Add<Rigidbody2D>();
    body->mass = 1;
    auto* hinge = rod.Add<HingeJoint2D>();
    // The rod's centre is at y 0.5, so an anchor 0.5 below it falls on the tile's centre and the
    // hinge starts with no gap to close.
    hinge->anchor = {0, -0.5f};
    hinge->connectedAnchor = {0, 0};
    hinge->motorSpeed = 180;
    hinge->SetConnectedBody(tile.Get<Rigidbody2D>());
    Object& ball = world.CreateObject("ball", &rod);
    ball.SetLocalPosition({0, 0.5f, 0});
    ball.Add<CircleCollider2D>()->radius = 0.2f;  // gives the bar its inertia
    Steps(26);                                    // about half a second
    // The ball starts 1 unit straight above the pivot. 26 frames of 0.02 s at 180 degrees per
    // second turn it by 93.6 degrees, which puts x close to -1.
    Vec3 p = ball.Position();
    EXPECT_NEAR(std::hypot(p.x, p.y), 1.0f, 0.05f) << "the far end stays on its circle";
    EXPECT_LT(p.x, -0.5f) << "positive motor speed turns counter-clockwise";
    EXPECT_NEAR(hinge->JointSpeed(), 180, 30);
}

TEST_F(PhysicsComponents, TriggersReachBothObjectsAndEndWhenTheColliderIsDisabled) {
    Object& crystal = world.CreateObject("crystal");
    auto* c = crystal.Add<CircleCollider2D>();
    c->isTrigger = true;
    c->radius = 0.2f;
    auto* crystalLog = crystal.Add<TriggerLog>();
    Object& player = world.CreateObject("ball");
    player.tag = "Player";
    player.SetPosition({3, 0, 0});
    player.Add<Rigidbody2D>()->type = BodyType::Kinematic;
    player.Add<CircleCollider2D>()->radius = 0.2f;
    Steps(2);
    EXPECT_EQ(crystalLog->begins, 0);
    // The centres are now 0.1 apart and the radii add up to 0.4, so the circles overlap. At x 3
    // they were well clear.
    player.SetPosition({0.1f, 0, 0});
    Steps(1);
    EXPECT_EQ(crystalLog->begins, 1);
    EXPECT_EQ(crystalLog->lastTag, "Player");
    c->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(crystalLog->ends, 1);
}

TEST_F(PhysicsComponents, ReshapingAChildColliderKeepsItsContacts) {
    Object& crystal = world.CreateObject("crystal");
    auto* c = crystal.Add<CircleCollider2D>();
    c->isTrigger = true;
    auto* log = crystal.Add<TriggerLog>();
    Object& rod = world.CreateObject("rod");
    rod.Add<Rigidbody2D>()->type = BodyType::Kinematic;
    Object& ball = world.CreateObject("ball", &rod);
    ball.Add<CircleCollider2D>()->radius = 0.3f;
    Steps(1);
    ASSERT_EQ(log->begins, 1);
    // The body stays where it is and just the child's offset changes. The circles overlap before
    // and after, so an end or a second begin would mean that the contact was dropped and made
    // anew.
    ball.SetLocalPosition({0.1f, 0, 0});  // the rod grows a little: the ball moves on its body
    Steps(2);
    EXPECT_EQ(log->begins, 1);
    EXPECT_EQ(log->ends, 0);
}

TEST_F(PhysicsComponents, LinecastFindsEdgesInOrder) {
    for (float y : {0.5f, 1.0f}) {
        Object& way = world.CreateObject("way");
        way.layer = LayerIndex("Perfect Way");
        way.SetPosition({0, y, 0});
        way.Add<EdgeCollider2D>()->points = {{-1, 0}, {1, 0}};
    }
    auto hits = Physics2D::LinecastAll({0, 0}, {0, 2}, LayerMaskOf({"Perfect Way"}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(hits[0].point.y, 0.5f, 1e-4);
    EXPECT_NEAR(hits[1].point.y, 1.0f, 1e-4);
}

}  // namespace

namespace {
TEST_F(PhysicsComponents, AKickRightAfterTheBodyIsMadeMovesIt) {
    Object& shard = world.CreateObject("shard");
    auto* body = shard.Add<Rigidbody2D>();
    body->mass = 0.5f;  // set after adding, as scene code does
    shard.Add<CircleCollider2D>()->radius = 0.1f;
    // The impulse comes before the first frame, so the body has to take it with the mass set
    // above: 1 / 0.5 gives 2 units per second, about 0.2 in five frames before other forces.
    body->AddImpulse({0, 1});
    Steps(5);
    EXPECT_GT(shard.Position().y, 0.1f);
}
}  // namespace
