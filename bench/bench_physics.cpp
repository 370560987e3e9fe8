// The physics step of the game scene at the state a fixed-seed run reaches, against its floor:
// PhysicsStep/game is one fixed step of the engine's physics (objects pushed to bodies, the
// Box2D step, trigger overlaps found and sent, bodies pulled back to objects); PhysicsStep/floor
// is a bare Box2D world holding a copy of the game's world (every body with its type, place,
// speed and mass, every fixture with its shape, density, friction, bounce and sensor flag,
// every hinge with its anchors and motor, collisions filtered as the game's layers filter
// them), stepped the same way, with a contact listener taking the sensors' begin and end
// events, as a Box2D program keeps its triggers. Both step on from the same state.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <vector>

#include "platform/render_device.h"
#include "played_scene.h"

// The engine makes one b2World and hands it its contact filter once; this definition stands in
// for Box2D's own (which only stores the filter) so the benchmark learns which world is the
// game's and can copy it.
namespace {
b2World* gGameWorld = nullptr;
}
void b2World::SetContactFilter(b2ContactFilter* filter) {
    m_contactManager.m_contactFilter = filter;
    gGameWorld = this;
}

namespace {

constexpr float kStep = 0.02f;  // the world's fixed step
constexpr int kVelocityIterations = 8, kPositionIterations = 3;

struct TriggerEvents final : b2ContactListener {
    std::vector<std::pair<b2Fixture*, b2Fixture*>> begun, ended;
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            begun.emplace_back(c->GetFixtureA(), c->GetFixtureB());
    }
    void EndContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor())
            ended.emplace_back(c->GetFixtureA(), c->GetFixtureB());
    }
};

struct BareWorld {
    std::unique_ptr<b2World> world;
    TriggerEvents events;
    int bodies = 0, fixtures = 0, joints = 0, sensors = 0, skippedJoints = 0;
};

// Solid fixtures grouped by whom they collide with (the game's layers), a category bit each;
// sensors take the last bit and meet everything, as the game's trigger overlaps do.
std::map<b2Fixture*, b2Filter> Filters(b2World& game) {
    std::vector<b2Fixture*> solid;
    for (b2Body* b = game.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (!f->IsSensor()) solid.push_back(f);
    b2ContactFilter* gameFilter = game.GetContactManager().m_contactFilter;
    std::vector<std::vector<bool>> rows;
    std::vector<size_t> group(solid.size());
    for (size_t i = 0; i < solid.size(); ++i) {
        std::vector<bool> row(solid.size());
        for (size_t j = 0; j < solid.size(); ++j)
            row[j] = !gameFilter || gameFilter->ShouldCollide(solid[i], solid[j]);
        size_t g = 0;
        while (g < rows.size() && rows[g] != row) ++g;
        if (g == rows.size()) rows.push_back(row);
        group[i] = g;
    }
    constexpr std::uint16_t kSensorBit = 0x8000;
    std::map<b2Fixture*, b2Filter> out;
    for (size_t i = 0; i < solid.size(); ++i) {
        b2Filter f;
        f.categoryBits = static_cast<std::uint16_t>(1u << std::min<size_t>(group[i], 14));
        f.maskBits = kSensorBit;
        for (size_t j = 0; j < solid.size(); ++j)
            if (rows[group[i]][j])
                f.maskBits |= static_cast<std::uint16_t>(1u << std::min<size_t>(group[j], 14));
        out[solid[i]] = f;
    }
    b2Filter sensor;
    sensor.categoryBits = kSensorBit;
    sensor.maskBits = 0xFFFF;
    for (b2Body* b = game.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            if (f->IsSensor()) out[f] = sensor;
    return out;
}

BareWorld CopyOf(b2World& game) {
    BareWorld bare;
    bare.world = std::make_unique<b2World>(game.GetGravity());
    bare.world->SetContactListener(&bare.events);
    std::map<b2Fixture*, b2Filter> filters = Filters(game);
    std::map<const b2Body*, b2Body*> copies;
    for (b2Body* b = game.GetBodyList(); b; b = b->GetNext()) {
        b2BodyDef def;
        def.type = b->GetType();
        def.position = b->GetPosition();
        def.angle = b->GetAngle();
        def.linearVelocity = b->GetLinearVelocity();
        def.angularVelocity = b->GetAngularVelocity();
        def.linearDamping = b->GetLinearDamping();
        def.angularDamping = b->GetAngularDamping();
        def.allowSleep = b->IsSleepingAllowed();
        def.awake = b->IsAwake();
        def.fixedRotation = b->IsFixedRotation();
        def.bullet = b->IsBullet();
        def.enabled = b->IsEnabled();
        def.gravityScale = b->GetGravityScale();
        b2Body* copy = bare.world->CreateBody(&def);
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.density = f->GetDensity();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.isSensor = f->IsSensor();
            fd.filter = filters[f];
            copy->CreateFixture(&fd);
            ++bare.fixtures;
            bare.sensors += f->IsSensor() ? 1 : 0;
        }
        if (b->GetType() == b2_dynamicBody) {
            b2MassData mass;
            b->GetMassData(&mass);
            copy->SetMassData(&mass);
        }
        copies[b] = copy;
        ++bare.bodies;
    }
    for (b2Joint* j = game.GetJointList(); j; j = j->GetNext()) {
        if (j->GetType() != e_revoluteJoint) {
            ++bare.skippedJoints;
            continue;
        }
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef def;
        def.bodyA = copies[r->GetBodyA()];
        def.bodyB = copies[r->GetBodyB()];
        def.localAnchorA = r->GetLocalAnchorA();
        def.localAnchorB = r->GetLocalAnchorB();
        def.referenceAngle = r->GetReferenceAngle();
        def.enableMotor = r->IsMotorEnabled();
        def.motorSpeed = r->GetMotorSpeed();
        def.maxMotorTorque = r->GetMaxMotorTorque();
        def.enableLimit = r->IsLimitEnabled();
        def.lowerAngle = r->GetLowerLimit();
        def.upperAngle = r->GetUpperLimit();
        def.collideConnected = r->GetCollideConnected();
        bare.world->CreateJoint(&def);
        ++bare.joints;
    }
    return bare;
}

void BM_PhysicsStep_game(benchmark::State& state) {
    auto device = engine::RenderDevice::CreateOffscreen(1080, 1920);
    PlayedScene scene(device.get());
    for (auto _ : state) scene.eng->physics.OnFixedStep(kStep);
    state.counters["bodies"] = scene.eng->physics.Backend().BodyCount();
    state.counters["colliders"] = scene.eng->physics.Backend().ColliderCount();
}
BENCHMARK(BM_PhysicsStep_game)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep_floor(benchmark::State& state) {
    auto device = engine::RenderDevice::CreateOffscreen(1080, 1920);
    PlayedScene scene(device.get());
    if (!gGameWorld) {
        state.SkipWithError("the game's Box2D world was not found");
        return;
    }
    BareWorld bare = CopyOf(*gGameWorld);
    for (auto _ : state) {
        bare.world->Step(kStep, kVelocityIterations, kPositionIterations);
        bare.events.begun.clear();
        bare.events.ended.clear();
    }
    state.counters["bodies"] = bare.bodies;
    state.counters["fixtures"] = bare.fixtures;
    state.counters["sensors"] = bare.sensors;
    state.counters["joints"] = bare.joints;
    state.counters["contacts"] = bare.world->GetContactCount();
    if (bare.skippedJoints) state.counters["jointsNotCopied"] = bare.skippedJoints;
}
BENCHMARK(BM_PhysicsStep_floor)->Unit(benchmark::kMicrosecond);

}  // namespace
