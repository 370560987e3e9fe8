/*
 * Runs 2D physics on a Box2D world behind integer handles for bodies, colliders and hinges. Each
 * handle leads to a record that holds the wanted settings next to the Box2D objects built from
 * them, so a collider or hinge can be switched off and built again later without loss. Solid
 * contacts go through the solver and the layer filter, while triggers are found after each step by
 * overlap tests, whose changes queue up as events until TakeTriggerEvents collects them. Calls
 * with an unknown handle do nothing or return a default.
 */
#include "platform/backend/box2d/box2d_world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/log.h"

namespace engine {
namespace {

// Solver passes made in each Step; more passes hold joints and stacks more firmly but cost more
// time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr int kLayerCount = 32;
constexpr float kGravity = -9.81f;
// Box2D welds polygon points closer than this and asserts on slivers, so shapes smaller than it
// are refused up front instead.
constexpr float kMinExtent = 0.5f * b2_linearSlop;
// The area of the smallest box that MakeShapes accepts, with both half sides at kMinExtent, so
// boxes and polygons share one lower limit.
constexpr float kMinArea = 4.0f * kMinExtent * kMinExtent;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(const b2Vec2& v) {
    return {v.x, v.y};
}
bool Finite(float f) {
    return std::isfinite(f);
}
bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// Turns NaN, infinity and negative values into 0, for settings such as density and damping where
// Box2D expects a finite value of at least zero.
float NonNegative(float f) {
    return Finite(f) && f > 0 ? f : 0.0f;
}

b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            return b2_dynamicBody;
        default:
            return b2_staticBody;
    }
}

BodyType FromB2(b2BodyType t) {
    switch (t) {
        case b2_kinematicBody:
            return BodyType::Kinematic;
        case b2_dynamicBody:
            return BodyType::Dynamic;
        default:
            return BodyType::Static;
    }
}

std::string Text(Vec2 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ")";
}

// Twice the signed area of the triangle o, a, b: positive when the path turns left at a, zero when
// the three are in line. For (0,0), (1,0), (1,1) it is 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

/// Counter-clockwise convex hull without collinear or near-duplicate points.
std::vector<Vec2> ConvexHull(std::vector<Vec2> pts) {
    // Andrew's monotone chain: sort by x then y, walk right for the lower side, then back left for
    // the upper side. The corners of a unit square plus its middle (0.5,0.5) come out as (0,0),
    // (1,0), (1,1), (0,1); the middle is pushed on each walk and popped again.
    std::sort(pts.begin(), pts.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<Vec2> unique;
    for (Vec2 p : pts)
        if (unique.empty() || (p - unique.back()).Length() > kMinExtent) unique.push_back(p);
    if (unique.size() < 3) return unique;
    std::vector<Vec2> hull(2 * unique.size());
    size_t k = 0;
    // Lower side: a point that does not make a left turn is dropped before the next goes in. The
    // <= also drops points in line, so a straight row keeps just its two ends.
    for (size_t i = 0; i < unique.size(); ++i) {
        while (k >= 2 && Cross(hull[k - 2], hull[k - 1], unique[i]) <= 0) --k;
        hull[k++] = unique[i];
    }
    // Upper side, walking back from the second-last point. The bound t stops the popping from
    // eating into the finished lower side.
    for (size_t i = unique.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Cross(hull[k - 2], hull[k - 1], unique[i - 1]) <= 0) --k;
        hull[k++] = unique[i - 1];
    }
    // The walk back ends on the starting point, so the last entry repeats the first and is cut
    // off.
    hull.resize(k - 1);
    return hull;
}

// Sums a fan of triangles from the first corner, which is right only for a convex outline;
// counter-clockwise order makes the result positive. A unit square sums to 1 + 1 and halves to 1.
// Fewer than three points give 0.
float HullArea(const std::vector<Vec2>& hull) {
    float area = 0;
    for (size_t i = 1; i + 1 < hull.size(); ++i) area += Cross(hull[0], hull[i], hull[i + 1]);
    return 0.5f * area;
}

/// The Box2D shapes one collider is made of: one for a box, circle or polygon, one per edge
/// segment.
struct ShapeSet {
    b2PolygonShape polygon;
    b2CircleShape circle;
    std::vector<b2EdgeShape> edges;
    // Points into the members above, so a filled ShapeSet must not be copied or moved, and it must
    // outlive the use of these pointers.
    std::vector<const b2Shape*> shapes;
};

/// Builds the shapes, or reports why the collider has none.
void MakeShapes(const ShapeDef& def, ShapeSet& out) {
    switch (def.kind) {
        case ShapeDef::Kind::Box: {
            float hx = 0.5f * std::fabs(def.size.x), hy = 0.5f * std::fabs(def.size.y);
            // The size test is negated so that a NaN half side fails it; infinity passes it and is
            // caught by the Finite checks. The sign of the size does not matter, since fabs was
            // taken above.
            if (!(hx >= kMinExtent && hy >= kMinExtent) || !Finite(hx) || !Finite(hy) ||
                !Finite(def.center) || !Finite(def.angleDeg)) {
                Diagnostic("physics: box collider of size " + Text(def.size) +
                           " is degenerate; it collides with nothing");
                return;
            }
            out.polygon.SetAsBox(hx, hy, ToB2(def.center), def.angleDeg * kDegToRad);
            out.shapes.push_back(&out.polygon);
            return;
        }
        case ShapeDef::Kind::Circle:
            if (!(def.radius > 0) || !Finite(def.radius) || !Finite(def.center)) {
                Diagnostic("physics: circle collider of radius " + std::to_string(def.radius) +
                           " is degenerate; it collides with nothing");
                return;
            }
            out.circle.m_p = ToB2(def.center);
            out.circle.m_radius = def.radius;
            out.shapes.push_back(&out.circle);
            return;
        case ShapeDef::Kind::Polygon: {
            bool finite =
                std::all_of(def.points.begin(), def.points.end(), [](Vec2 p) { return Finite(p); });
            std::vector<Vec2> hull = finite ? ConvexHull(def.points) : std::vector<Vec2>{};
            // Catches points that are too few, in line or merged by the hull, and thin slivers.
            // Non-finite points end up here too, because they were given an empty hull.
            if (hull.size() < 3 || HullArea(hull) < kMinArea) {
                Diagnostic("physics: polygon collider with " + std::to_string(def.points.size()) +
                           " points has no area; it collides with nothing");
                return;
            }
            // Checked on the hull, not on the input, so a collider with twenty points is fine if
            // no more than eight of them are corners. Beyond this the array below would overflow.
            if (hull.size() > b2_maxPolygonVertices) {
                Diagnostic("physics: polygon collider has " + std::to_string(hull.size()) +
                           " corners, more than 8; it collides with nothing");
                return;
            }
            b2Vec2 v[b2_maxPolygonVertices];
            for (size_t i = 0; i < hull.size(); ++i) v[i] = ToB2(hull[i]);
            out.polygon.Set(v, static_cast<int32>(hull.size()));
            out.shapes.push_back(&out.polygon);
            return;
        }
        case ShapeDef::Kind::Edge: {
            bool finite =
                std::all_of(def.points.begin(), def.points.end(), [](Vec2 p) { return Finite(p); });
            // An open chain: n points give at most n - 1 segments, with none from the last point
            // back to the first. Points (0,0), (1,0), (1,0), (2,0) give two edges, as the
            // zero-length middle one is skipped.
            for (size_t i = 0; finite && i + 1 < def.points.size(); ++i) {
                if ((def.points[i + 1] - def.points[i]).Length() <= kMinExtent) continue;
                b2EdgeShape& e = out.edges.emplace_back();
                e.SetTwoSided(ToB2(def.points[i]), ToB2(def.points[i + 1]));
            }
            if (out.edges.empty()) {
                Diagnostic("physics: edge collider with " + std::to_string(def.points.size()) +
                           " points has no segment; it collides with nothing");
                return;
            }
            // The addresses are taken only once the vector is complete, because emplace_back may
            // move the edges and leave earlier pointers dangling.
            for (const b2EdgeShape& e : out.edges) out.shapes.push_back(&e);
            return;
        }
    }
}

// The wanted state of one collider and the fixtures now standing for it. The fixture list can be
// empty for an enabled collider too, when MakeShapes found its shape degenerate, so code must not
// assume a first fixture.
struct ColliderRec {
    ColliderId id = kNone;
    BodyId body = kNone;
    ShapeDef shape;
    bool enabled = true;
    // A disabled collider keeps no fixtures, so the solver, queries and mass all skip it.
    std::vector<b2Fixture*> fixtures;
};

struct BodyRec {
    b2Body* body = nullptr;
    void* user = nullptr;
    float mass = 0;  // 0 = whatever the fixtures' densities give
    std::vector<ColliderId> colliders;
};

// The definition is kept up to date even while the joint is null, which is how a disabled hinge
// remembers its settings until Build makes it real again.
struct JointRec {
    HingeDef def;
    b2RevoluteJoint* joint = nullptr;
};

ColliderRec* RecOf(b2Fixture* f) {
    return reinterpret_cast<ColliderRec*>(f->GetUserData().pointer);
}

using LayerMatrix = std::array<std::uint32_t, kLayerCount>;

class LayerFilter final : public b2ContactFilter {
  public:
    // Keeps a reference to the matrix, so later changes in SetLayersCollide count at once for new
    // contacts; the matrix must outlive the filter.
    explicit LayerFilter(const LayerMatrix& collide) : collide_(collide) {}
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        // Trigger overlaps are tracked outside the solver, so sensors need no contacts at all.
        if (a->IsSensor() || b->IsSensor()) return false;
        const ColliderRec* ca = RecOf(a);
        const ColliderRec* cb = RecOf(b);
        if (!ca || !cb) return false;
        // Row = first layer, bit = second layer. One lookup is enough because SetLayersCollide
        // keeps the matrix symmetric, and both layers must lie in 0..31 for the index and the
        // shift to be valid.
        return (collide_[ca->shape.layer] >> cb->shape.layer) & 1u;
    }

  private:
    const LayerMatrix& collide_;
};

template <class F>
class QueryFn final : public b2QueryCallback {
  public:
    explicit QueryFn(F f) : f_(std::move(f)) {}
    // Adapts a lambda to Box2D's query callback. Returning true keeps the query going, so the
    // lambda sees every candidate and cannot stop early.
    bool ReportFixture(b2Fixture* fixture) override {
        f_(fixture);
        return true;
    }

  private:
    F f_;
};

template <class F>
class RayFn final : public b2RayCastCallback {
  public:
    explicit RayFn(F f) : f_(std::move(f)) {}
    // The lambda's return value steers Box2D: -1 ignores this fixture, 1 carries on with the full
    // ray, 0 would end the cast and a fraction would shorten it.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        return f_(fixture, point, normal, fraction);
    }

  private:
    F f_;
};

using Pair = std::pair<ColliderId, ColliderId>;  // (trigger, other)

class Box2DWorld final : public PhysicsWorld {
  public:
    // Box2D stores only a pointer to the filter. The member order matters for that: filter_ is
    // declared before world_, so the world is destroyed first. Every layer collides with every
    // other until told otherwise.
    Box2DWorld() : filter_(collide_), world_(std::make_unique<b2World>(b2Vec2(0, kGravity))) {
        collide_.fill(~0u);
        world_->SetContactFilter(&filter_);
    }

    void SetLayersCollide(int a, int b, bool collide) override {
        if (!ValidLayer(a) || !ValidLayer(b)) {
            Diagnostic("physics: layer pair " + std::to_string(a) + "/" + std::to_string(b) +
                       " is out of range 0..31; collision matrix unchanged");
            return;
        }
        // Writes one direction, so it is called twice. Switching off 3 and 5 clears bit 5 in row 3
        // and bit 3 in row 5.
        auto set = [&](int x, int y) {
            if (collide)
                collide_[x] |= 1u << y;
            else
                collide_[x] &= ~(1u << y);
        };
        set(a, b);
        set(b, a);
        // Box2D filters a contact when it is made, so without Refilter pairs already touching
        // would go on by the old rule.
        for (auto& [id, c] : colliders_)
            if (c.shape.layer == a || c.shape.layer == b)
                for (b2Fixture* f : c.fixtures) f->Refilter();
    }

    BodyId CreateBody(const BodyDef& def) override {
        b2BodyDef bd;
        bd.type = ToB2(def.type);
        // A bad pose leaves the defaults of b2BodyDef in place, position (0,0) and angle 0, and
        // the body is still created so the caller gets a usable handle.
        if (Finite(def.position) && Finite(def.angleDeg)) {
            bd.position = ToB2(def.position);
            bd.angle = def.angleDeg * kDegToRad;
        } else {
            Diagnostic("physics: body created at a non-finite pose; placed at the origin");
        }
        bd.enabled = def.simulated;
        bd.linearDamping = NonNegative(def.linearDamping);
        bd.angularDamping = NonNegative(def.angularDamping);
        bd.gravityScale = Finite(def.gravityScale) ? def.gravityScale : 0.0f;
        bd.fixedRotation = def.fixedRotation;
        BodyId id = nextBody_++;
        bd.userData.pointer = id;
        BodyRec& rec = bodies_[id];
        rec.body = world_->CreateBody(&bd);
        rec.user = def.user;
        return id;
    }

    void DestroyBody(BodyId id) override {
        BodyRec* rec = FindBody(id);
        if (!rec) return;
        // Pairs end before the record is erased, because Emit looks up the user pointers of both
        // colliders for the event.
        for (ColliderId c : rec->colliders) {
            EndPairsOf(c);
            colliders_.erase(c);  // the fixtures go with the Box2D body
        }
        // Box2D destroys a body's joints along with it, which would leave dangling pointers in
        // joints_. So each hinge touching this body is unbuilt first: those that hold it are
        // erased, those that only hang from it are moved to the ground.
        std::vector<JointId> repin;
        for (auto it = joints_.begin(); it != joints_.end();) {
            JointRec& j = it->second;
            if (j.def.body == id) {
                Unbuild(j);
                it = joints_.erase(it);
                continue;
            }
            // The anchor goes from the dying body's space to world space, so this must happen
            // while the body still exists. With the body at (10,0) turned by 90 degrees, anchor
            // (1,0) becomes (10,1).
            if (j.def.connected == id) {
                // Keep holding the body where the joint was rather than letting it fly loose.
                j.def.connectedAnchor =
                    FromB2(rec->body->GetWorldPoint(ToB2(j.def.connectedAnchor)));
                j.def.connected = kNone;
                Unbuild(j);
                repin.push_back(it->first);
            }
            ++it;
        }
        world_->DestroyBody(rec->body);
        bodies_.erase(id);
        // With connected now kNone, Build attaches these to the ground body. A disabled hinge is
        // left unbuilt but keeps its converted anchor for when it is enabled.
        for (JointId j : repin) {
            JointRec& rj = joints_[j];
            if (rj.def.enabled) Build(rj);
        }
    }

    void SetBodyTransform(BodyId id, Vec2 position, float angleDeg) override {
        BodyRec* rec = FindBody(id);
        if (!rec) return;
        if (!Finite(position) || !Finite(angleDeg)) {
            Diagnostic("physics: ignored a non-finite body pose " + Text(position));
            return;
        }
        rec->body->SetTransform(ToB2(position), angleDeg * kDegToRad);
        // SetTransform does not wake a sleeping body, which could otherwise hang in the air at its
        // new place.
        rec->body->SetAwake(true);
    }

    Vec2 BodyPosition(BodyId id) const override {
        const BodyRec* rec = FindBody(id);
        return rec ? FromB2(rec->body->GetPosition()) : Vec2{};
    }

    float BodyAngleDeg(BodyId id) const override {
        const BodyRec* rec = FindBody(id);
        return rec ? rec->body->GetAngle() * kRadToDeg : 0.0f;
    }

    void SetBodyType(BodyId id, BodyType type) override {
        BodyRec* rec = FindBody(id);
        if (!rec) return;
        rec->body->SetType(ToB2(type));
        // SetType makes Box2D work out the mass from the densities again, so a mass set by hand
        // has to be put back.
        ApplyMass(*rec);
    }

    BodyType GetBodyType(BodyId id) const override {
        const BodyRec* rec = FindBody(id);
        return rec ? FromB2(rec->body->GetType()) : BodyType::Static;
    }

    void SetSimulated(BodyId id, bool simulated) override {
        BodyRec* rec = FindBody(id);
        if (!rec || rec->body->IsEnabled() == simulated) return;
        // Ends the overlaps right away instead of at the next trigger update. Switching on emits
        // nothing here; UpdateTriggers finds the new overlaps.
        if (!simulated)
            for (ColliderId c : rec->colliders) EndPairsOf(c);
        rec->body->SetEnabled(simulated);
    }

    bool IsSimulated(BodyId id) const override {
        const BodyRec* rec = FindBody(id);
        return rec && rec->body->IsEnabled();
    }

    void SetVelocity(BodyId id, Vec2 velocity, float angularDeg) override {
        BodyRec* rec = FindBody(id);
        if (!rec || !Finite(velocity) || !Finite(angularDeg)) return;
        rec->body->SetLinearVelocity(ToB2(velocity));
        rec->body->SetAngularVelocity(angularDeg * kDegToRad);
    }

    Vec2 Velocity(BodyId id) const override {
        const BodyRec* rec = FindBody(id);
        return rec ? FromB2(rec->body->GetLinearVelocity()) : Vec2{};
    }

    float AngularVelocityDeg(BodyId id) const override {
        const BodyRec* rec = FindBody(id);
        return rec ? rec->body->GetAngularVelocity() * kRadToDeg : 0.0f;
    }

    void ApplyLinearImpulse(BodyId id, Vec2 impulse) override {
        BodyRec* rec = FindBody(id);
        // The true wakes the body, as a sleeping one would otherwise ignore the push. Box2D
        // applies impulses to dynamic bodies only.
        if (rec && Finite(impulse)) rec->body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    }

    void ApplyAngularImpulse(BodyId id, float impulse) override {
        BodyRec* rec = FindBody(id);
        if (rec && Finite(impulse)) rec->body->ApplyAngularImpulse(impulse, true);
    }

    void SetMass(BodyId id, float mass) override {
        BodyRec* rec = FindBody(id);
        if (!rec) return;
        if (!(mass > 0) || !Finite(mass)) {
            Diagnostic("physics: ignored body mass " + std::to_string(mass) +
                       "; a mass must be positive");
            return;
        }
        // Stored even when the body is not dynamic now, so the mass takes effect once SetBodyType
        // makes it so.
        rec->mass = mass;
        ApplyMass(*rec);
    }

    void SetDamping(BodyId id, float linear, float angular) override {
        BodyRec* rec = FindBody(id);
        if (!rec || !Finite(linear) || !Finite(angular)) return;
        rec->body->SetLinearDamping(std::max(0.0f, linear));
        rec->body->SetAngularDamping(std::max(0.0f, angular));
    }

    ColliderId AddCollider(BodyId body, const ShapeDef& shape) override {
        BodyRec* rec = FindBody(body);
        if (!rec) return kNone;
        ColliderId id = nextCollider_++;
        ColliderRec& c = colliders_[id];
        c.id = id;
        c.body = body;
        c.shape = Checked(shape);
        // A degenerate shape still gets a record and a handle, just without fixtures, so a later
        // SetColliderShape can bring it to life.
        Build(c, *rec);
        rec->colliders.push_back(id);
        ApplyMass(*rec);
        return id;
    }

    void SetColliderShape(ColliderId id, const ShapeDef& shape) override {
        ColliderRec* c = FindCollider(id);
        if (!c) return;
        BodyRec& rec = bodies_.at(c->body);
        // The old fixtures must go first, since Build only appends. Trigger pairs are left as they
        // are: the next update compares overlaps, so a collider that still touches the same ones
        // causes no end and begin.
        Unbuild(*c, rec);
        c->shape = Checked(shape);
        if (c->enabled) Build(*c, rec);
        ApplyMass(rec);
    }

    void DestroyCollider(ColliderId id) override {
        ColliderRec* c = FindCollider(id);
        if (!c) return;
        // Must come before the record is erased, so that the end events still carry this
        // collider's user pointer.
        EndPairsOf(id);
        BodyRec& rec = bodies_.at(c->body);
        Unbuild(*c, rec);
        std::erase(rec.colliders, id);
        colliders_.erase(id);
        ApplyMass(rec);
    }

    void SetColliderEnabled(ColliderId id, bool enabled) override {
        ColliderRec* c = FindCollider(id);
        if (!c || c->enabled == enabled) return;
        BodyRec& rec = bodies_.at(c->body);
        c->enabled = enabled;
        if (enabled) {
            Build(*c, rec);
        } else {
            // A disabled collider has no fixtures and would drop out at the next trigger update
            // anyway; ending its pairs here delivers the events without waiting for a step.
            EndPairsOf(id);
            Unbuild(*c, rec);
        }
        ApplyMass(rec);
    }

    bool IsColliderEnabled(ColliderId id) const override {
        const ColliderRec* c = FindCollider(id);
        return c && c->enabled;
    }

    void SetColliderLayer(ColliderId id, int layer) override {
        ColliderRec* c = FindCollider(id);
        if (!c) return;
        if (!ValidLayer(layer)) {
            Diagnostic("physics: collider layer " + std::to_string(layer) +
                       " is out of range 0..31; layer unchanged");
            return;
        }
        c->shape.layer = layer;
        for (b2Fixture* f : c->fixtures) f->Refilter();
    }

    JointId CreateHinge(const HingeDef& def) override {
        if (!FindBody(def.body)) return kNone;
        if (def.connected == def.body) {
            Diagnostic("physics: a hinge cannot connect a body to itself; no hinge made");
            return kNone;
        }
        JointId id = nextJoint_++;
        JointRec& j = joints_[id];
        j.def = def;
        // An unknown partner becomes the ground, which also means that connectedAnchor is then
        // read as a world position.
        if (j.def.connected != kNone && !FindBody(j.def.connected)) j.def.connected = kNone;
        if (j.def.enabled) Build(j);
        return id;
    }

    void DestroyJoint(JointId id) override {
        JointRec* j = FindJoint(id);
        if (!j) return;
        Unbuild(*j);
        joints_.erase(id);
    }

    void SetHingeEnabled(JointId id, bool enabled) override {
        JointRec* j = FindJoint(id);
        if (!j) return;
        j->def.enabled = enabled;
        // The check for an existing joint makes a repeated enable harmless; a second Build would
        // overwrite the pointer and leave the first joint in the world with no way to remove it.
        if (enabled && !j->joint) Build(*j);
        if (!enabled) Unbuild(*j);
    }

    bool IsHingeEnabled(JointId id) const override {
        const JointRec* j = FindJoint(id);
        return j && j->def.enabled;
    }

    void SetHingeConnected(JointId id, BodyId connected, Vec2 connectedAnchor) override {
        JointRec* j = FindJoint(id);
        if (!j) return;
        if (connected == j->def.body) {
            Diagnostic("physics: a hinge cannot connect a body to itself; connection unchanged");
            return;
        }
        j->def.connected = connected != kNone && FindBody(connected) ? connected : kNone;
        j->def.connectedAnchor = connectedAnchor;
        // A revolute joint's bodies are fixed when it is created, so the change needs a new joint.
        // A disabled hinge just keeps the new definition.
        Rebuild(*j);
    }

    void SetHingeAnchor(JointId id, Vec2 anchor) override {
        JointRec* j = FindJoint(id);
        if (!j) return;
        j->def.anchor = anchor;
        Rebuild(*j);
    }

    void SetHingeMotor(JointId id, float speedDeg, float maxTorque) override {
        JointRec* j = FindJoint(id);
        if (!j || !Finite(speedDeg) || !Finite(maxTorque)) return;
        j->def.motorSpeedDeg = speedDeg;
        j->def.maxMotorTorque = maxTorque;
        // Speed and torque can change on the live joint, so it is not rebuilt. The definition was
        // updated above so that a later rebuild keeps them. Whether the motor runs at all still
        // depends on useMotor.
        if (j->joint) {
            j->joint->SetMotorSpeed(speedDeg * kDegToRad);
            j->joint->SetMaxMotorTorque(NonNegative(maxTorque));
        }
    }

    float HingeMotorSpeedDeg(JointId id) const override {
        const JointRec* j = FindJoint(id);
        return j ? j->def.motorSpeedDeg : 0.0f;
    }

    float HingeAngularSpeedDeg(JointId id) const override {
        const JointRec* j = FindJoint(id);
        // The speed of the held body relative to what it hangs from, not its own spin in the
        // world; a disabled hinge gives 0.
        return j && j->joint ? j->joint->GetJointSpeed() * kRadToDeg : 0.0f;
    }

    void Step(float dt) override {
        // Negated to refuse NaN as well as negative steps. A step of 0 is let through: nothing
        // moves, but triggers are still updated.
        if (!(dt >= 0) || !Finite(dt)) return;
        world_->Step(dt, kVelocityIterations, kPositionIterations);
        // After the solver, so that the events reflect where the bodies ended up in this step.
        UpdateTriggers();
    }

    std::vector<TriggerEvent> TakeTriggerEvents() override { return std::exchange(events_, {}); }

    void UpdateTriggers() override {
        // Sorted vectors kept from step to step: no allocation once they have grown.
        std::vector<Pair>& now = scratchNow_;
        now.clear();
        for (auto& entry : colliders_) {
            // Named, not a structured binding: the lambda below captures them, which clang 14
            // (the fuzzing and web compilers) refuses for bindings.
            const auto id = entry.first;
            const ColliderRec& c = entry.second;
            if (!c.shape.trigger || c.fixtures.empty()) continue;
            const b2Body* body = c.fixtures.front()->GetBody();
            // Box2D takes a disabled body's fixtures out of the broad phase, and GetAABB below
            // needs them there, so this check must come first.
            if (!body->IsEnabled()) continue;
            for (b2Fixture* f : c.fixtures) {
                QueryFn query([&, tid = id](b2Fixture* g) {
                    const ColliderRec* o = RecOf(g);
                    if (!o || o->body == c.body || !g->GetBody()->IsEnabled()) return;
                    // The box query yields only candidates whose bounds meet; this tests the
                    // actual shapes. A round trigger near a corner may share bounds with a box
                    // without touching it.
                    if (!b2TestOverlap(f->GetShape(), 0, g->GetShape(), 0, body->GetTransform(),
                                       g->GetBody()->GetTransform()))
                        return;
                    // Two triggers make one pair, named the same from either side.
                    if (o->shape.trigger)
                        now.emplace_back(std::min(tid, o->id), std::max(tid, o->id));
                    else
                        now.emplace_back(tid, o->id);
                });
                world_->QueryAABB(&query, f->GetAABB(0));
            }
        }
        // Sorting serves both the removal of repeats and the set_difference calls below, which
        // need sorted input. Repeats are normal: triggers 3 and 8 each report (3,8), and an edge
        // collider can report a pair once per segment.
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        if (now == pairs_) return;
        std::vector<Pair>& changed = scratchChanged_;
        changed.clear();
        // Ends are emitted before begins. With (1,4), (2,5) before and (2,5), (2,7) now, this
        // yields an end for (1,4), the second difference a begin for (2,7), and (2,5) stays
        // silent.
        std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(),
                            std::back_inserter(changed));
        for (const Pair& p : changed) Emit(false, p);
        changed.clear();
        std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(),
                            std::back_inserter(changed));
        for (const Pair& p : changed) Emit(true, p);
        // Makes the new list current and leaves the old buffer in scratchNow_, where the next
        // update clears and reuses it.
        std::swap(pairs_, now);
    }

    std::optional<ColliderId> OverlapPoint(Vec2 p, std::uint32_t layerMask) const override {
        if (!Finite(p)) return std::nullopt;
        std::optional<ColliderId> best;
        b2Vec2 point = ToB2(p);
        QueryFn query([&](b2Fixture* f) {
            const ColliderRec* c = RecOf(f);
            if (!c || !((layerMask >> c->shape.layer) & 1u) || !f->TestPoint(point)) return;
            // Handles grow with creation order, so the largest one is the newest collider.
            if (!best || c->id > *best) best = c->id;
        });
        // A tiny box around the point picks the candidates and TestPoint above decides. Edge
        // colliders are never found this way, since an edge has no inside.
        b2AABB box;
        box.lowerBound = point - b2Vec2(b2_epsilon, b2_epsilon);
        box.upperBound = point + b2Vec2(b2_epsilon, b2_epsilon);
        world_->QueryAABB(&query, box);
        return best;
    }

    std::vector<RayHit> LinecastAll(Vec2 a, Vec2 b, std::uint32_t layerMask) const override {
        std::vector<RayHit> hits;
        // Box2D asserts on a zero-length ray; a point has nothing to enter.
        if (!Finite(a) || !Finite(b) || (b - a).Length() <= b2_epsilon) return hits;
        // Fixtures on unwanted layers return -1 and are passed through. The others return 1, so
        // the ray keeps its full length and everything along it is collected, triggers included.
        RayFn ray([&](b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) {
            const ColliderRec* c = RecOf(f);
            if (!c || !((layerMask >> c->shape.layer) & 1u)) return -1.0f;
            hits.push_back({c->id, c->shape.user, FromB2(point), FromB2(normal), fraction});
            return 1.0f;
        });
        world_->RayCast(&ray, ToB2(a), ToB2(b));
        // Box2D reports hits in no useful order. The fraction runs from 0 at a to 1 at b: from
        // (0,0) to (8,0), a hit at (2,0) has 0.25. Equal fractions fall back to the older handle,
        // which keeps the order repeatable.
        std::sort(hits.begin(), hits.end(), [](const RayHit& x, const RayHit& y) {
            return x.fraction < y.fraction || (x.fraction == y.fraction && x.collider < y.collider);
        });
        return hits;
    }

    void* ColliderUser(ColliderId id) const override {
        const ColliderRec* c = FindCollider(id);
        return c ? c->shape.user : nullptr;
    }

    BodyId ColliderBody(ColliderId id) const override {
        const ColliderRec* c = FindCollider(id);
        return c ? c->body : kNone;
    }

    int BodyCount() const override { return static_cast<int>(bodies_.size()); }
    int ColliderCount() const override { return static_cast<int>(colliders_.size()); }

  private:
    static bool ValidLayer(int layer) { return layer >= 0 && layer < kLayerCount; }

    // One lookup for all three maps; auto* gives a const record from a const map and a writable
    // one otherwise. The result stays valid until that entry is erased, even if the map grows.
    template <class Map>
    static auto* Find(Map& map, std::uint32_t id) {
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    }
    BodyRec* FindBody(BodyId id) { return Find(bodies_, id); }
    const BodyRec* FindBody(BodyId id) const { return Find(bodies_, id); }
    ColliderRec* FindCollider(ColliderId id) { return Find(colliders_, id); }
    const ColliderRec* FindCollider(ColliderId id) const { return Find(colliders_, id); }
    JointRec* FindJoint(JointId id) { return Find(joints_, id); }
    const JointRec* FindJoint(JointId id) const { return Find(joints_, id); }

    // Each shape passes through here before it is stored, which is what lets LayerFilter and the
    // mask tests use the layer without checking it.
    static ShapeDef Checked(const ShapeDef& shape) {
        ShapeDef s = shape;
        if (!ValidLayer(s.layer)) {
            Diagnostic("physics: collider layer " + std::to_string(s.layer) +
                       " is out of range 0..31; using Default");
            s.layer = 0;
        }
        return s;
    }

    void Build(ColliderRec& c, BodyRec& rec) {
        // May live on the stack because CreateFixture copies the shape it is given.
        ShapeSet set;
        MakeShapes(c.shape, set);
        for (const b2Shape* shape : set.shapes) {
            b2FixtureDef fd;
            fd.shape = shape;
            fd.density = NonNegative(c.shape.density);
            fd.friction = NonNegative(c.shape.friction);
            fd.restitution = NonNegative(c.shape.restitution);
            fd.isSensor = c.shape.trigger;
            // Map nodes never move, so the fixture can point straight at its record.
            fd.userData.pointer = reinterpret_cast<uintptr_t>(&c);
            c.fixtures.push_back(rec.body->CreateFixture(&fd));
        }
    }

    static void Unbuild(ColliderRec& c, BodyRec& rec) {
        for (b2Fixture* f : c.fixtures) rec.body->DestroyFixture(f);
        c.fixtures.clear();
    }

    /// Box2D recomputes mass from densities whenever fixtures change; a set mass wins again.
    static void ApplyMass(BodyRec& rec) {
        // Only dynamic bodies have a mass in Box2D, and 0 means no mass was set. Safe to repeat is
        // not assumed elsewhere: each method that changes fixtures calls this as its last step.
        if (rec.mass <= 0 || rec.body->GetType() != b2_dynamicBody) return;
        b2MassData md;
        rec.body->GetMassData(&md);
        // Box2D gives the inertia about the body's origin, so the part due to the centre's offset
        // is removed, the rest scaled, and the offset part added back for the new mass. Mass 2,
        // centre (1,0) and inertia 5 leave 3; raised to mass 4 that is 6, plus 4 makes 10.
        float offset = b2Dot(md.center, md.center);
        float centralI = md.I - md.mass * offset;
        float scaled = md.mass > 0 ? centralI * (rec.mass / md.mass) : 0.0f;
        md.mass = rec.mass;
        // Box2D asserts on an inertia that vanishes about the centre; such a body just cannot spin.
        md.I = scaled > 1e-6f * (1.0f + rec.mass * offset) ? scaled + rec.mass * offset : 0.0f;
        rec.body->SetMassData(&md);
    }

    // A static body at the origin, made on first use, to which hinges without a partner are
    // attached. Its local space equals world space. It is not in bodies_, so BodyCount leaves it
    // out, and it goes away with the world.
    b2Body* Ground() {
        if (!ground_) {
            b2BodyDef bd;
            ground_ = world_->CreateBody(&bd);
        }
        return ground_;
    }

    void Build(JointRec& j) {
        BodyRec* own = FindBody(j.def.body);
        BodyRec* other = j.def.connected != kNone ? FindBody(j.def.connected) : nullptr;
        if (!own) return;
        // Overwrites j.joint, so the callers make sure that none exists. Both anchors are in the
        // space of their own body.
        b2RevoluteJointDef jd;
        // Box2D's joint speed is bodyB relative to bodyA, so the held body is B.
        jd.bodyA = other ? other->body : Ground();
        jd.bodyB = own->body;
        jd.localAnchorA = ToB2(j.def.connectedAnchor);
        jd.localAnchorB = ToB2(j.def.anchor);
        // Makes the present pose count as joint angle 0, however the two bodies are turned at this
        // moment.
        jd.referenceAngle = jd.bodyB->GetAngle() - jd.bodyA->GetAngle();
        jd.enableMotor = j.def.useMotor;
        jd.motorSpeed = Finite(j.def.motorSpeedDeg) ? j.def.motorSpeedDeg * kDegToRad : 0.0f;
        jd.maxMotorTorque = NonNegative(j.def.maxMotorTorque);
        jd.collideConnected = false;
        j.joint = static_cast<b2RevoluteJoint*>(world_->CreateJoint(&jd));
        // A sleeping body would not react to the new joint until something else woke it.
        jd.bodyA->SetAwake(true);
        jd.bodyB->SetAwake(true);
    }

    void Unbuild(JointRec& j) {
        if (j.joint) world_->DestroyJoint(j.joint);
        j.joint = nullptr;
    }

    // Does nothing without a live joint, so changing the settings of a disabled hinge does not
    // switch it on.
    void Rebuild(JointRec& j) {
        if (!j.joint) return;
        Unbuild(j);
        Build(j);
    }

    // The user pointers are copied into the event now, so it can still be read after the colliders
    // are gone. What they point to is not kept alive by this.
    void Emit(bool begin, const Pair& p) {
        const ColliderRec* t = FindCollider(p.first);
        const ColliderRec* o = FindCollider(p.second);
        events_.push_back(
            {begin, p.first, t ? t->shape.user : nullptr, p.second, o ? o->shape.user : nullptr});
    }

    // Looks at both sides of each pair, as the collider may be the trigger or the other one.
    // Erasing in place keeps pairs_ sorted, which UpdateTriggers relies on.
    void EndPairsOf(ColliderId id) {
        for (auto it = pairs_.begin(); it != pairs_.end();) {
            if (it->first == id || it->second == id) {
                Emit(false, *it);
                it = pairs_.erase(it);
            } else {
                ++it;
            }
        }
    }

    LayerMatrix collide_{};
    LayerFilter filter_;
    // The records hold raw Box2D pointers; they are never used once the world is gone.
    std::unordered_map<BodyId, BodyRec> bodies_;
    std::unordered_map<ColliderId, ColliderRec> colliders_;
    std::unordered_map<JointId, JointRec> joints_;
    std::unique_ptr<b2World> world_;
    b2Body* ground_ = nullptr;
    BodyId nextBody_ = 1;
    ColliderId nextCollider_ = 1;
    JointId nextJoint_ = 1;
    std::vector<Pair> pairs_;  // overlapping now, sorted
    std::vector<Pair> scratchNow_, scratchChanged_;
    // Grows until TakeTriggerEvents empties it, so events from several steps can gather here in
    // the order they happened.
    std::vector<TriggerEvent> events_;
};

}  // namespace

std::unique_ptr<PhysicsWorld> CreateBox2DWorld() {
    return std::make_unique<Box2DWorld>();
}

}  // namespace engine
