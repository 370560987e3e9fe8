#pragma once
// A 2D rigid-body world driven through plain integer handles, so components on scene objects can
// hold on to bodies, colliders and hinges without seeing the physics library behind them.
// Units: metres, seconds, kilograms; angles in degrees, angular speeds in degrees per second.
// Handles are never reused: a call on a destroyed handle is ignored or returns a default.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

using BodyId = std::uint32_t;
using ColliderId = std::uint32_t;
using JointId = std::uint32_t;
inline constexpr std::uint32_t kNone = 0;

enum class BodyType { Static, Kinematic, Dynamic };

struct BodyDef {
    BodyType type = BodyType::Static;
    Vec2 position;  ///< metres
    float angleDeg = 0;
    bool simulated = true;
    float linearDamping = 0, angularDamping = 0;  ///< 1/s
    float gravityScale = 0;  ///< times 9.81 m/s² downwards; 0 keeps a top-down body floating
    bool fixedRotation = false;
    void* user = nullptr;
};

/// A collider shape in its body's local frame.
struct ShapeDef {
    enum class Kind { Box, Circle, Polygon, Edge } kind = Kind::Box;
    Vec2 center;          ///< box and circle centre, metres
    Vec2 size{1, 1};      ///< box full extents, metres
    float angleDeg = 0;   ///< box rotation
    float radius = 0.5f;  ///< circle, metres
    /// Polygon: convex, 3 to 8 points. Edge: a chain of at least 2 points.
    std::vector<Vec2> points;
    float density = 1;  ///< kg/m²
    float friction = 0.2f, restitution = 0;
    bool trigger = false;  ///< reports overlaps, never pushes
    int layer = 0;         ///< 0..31
    void* user = nullptr;
};

struct HingeDef {
    BodyId body = kNone;
    BodyId connected = kNone;  ///< kNone pins the body to a fixed world point
    Vec2 anchor;               ///< on `body`, local metres
    Vec2 connectedAnchor;      ///< on `connected`, local metres (a world point without a body)
    bool useMotor = true;
    float motorSpeedDeg = 0;       ///< deg/s; positive turns `body` counter-clockwise
    float maxMotorTorque = 10000;  ///< N·m
    bool enabled = true;
};

struct RayHit {
    ColliderId collider = kNone;
    void* user = nullptr;
    Vec2 point;
    Vec2 normal;
    float fraction = 0;  ///< 0 at the segment start, 1 at its end
};

class PhysicsWorld {
  public:
    static std::unique_ptr<PhysicsWorld> Create();
    virtual ~PhysicsWorld() = default;

    /// Index of a named layer (0 is "Default"), naming a free one on first use; 0 when all 32 are
    /// taken.
    int LayerIndex(std::string_view name);
    /// Name of a layer, empty for an unnamed or out-of-range index.
    std::string LayerName(int index) const;
    /// Bit i set for each named layer i, naming new ones as LayerIndex does.
    std::uint32_t LayerMask(std::initializer_list<std::string_view> names);
    /// Whether solid colliders on layers a and b push each other (all pairs do by default).
    virtual void SetLayersCollide(int a, int b, bool collide) = 0;

    virtual BodyId CreateBody(const BodyDef& def) = 0;
    /// Destroys the body with its colliders and the hinges that hold it.
    virtual void DestroyBody(BodyId body) = 0;
    /// Teleports the body (metres, degrees) and wakes it.
    virtual void SetBodyTransform(BodyId body, Vec2 position, float angleDeg) = 0;
    virtual Vec2 BodyPosition(BodyId body) const = 0;
    virtual float BodyAngleDeg(BodyId body) const = 0;
    virtual void SetBodyType(BodyId body, BodyType type) = 0;
    virtual BodyType GetBodyType(BodyId body) const = 0;
    /// A body that is not simulated neither moves, collides, triggers nor shows up in queries.
    virtual void SetSimulated(BodyId body, bool simulated) = 0;
    virtual bool IsSimulated(BodyId body) const = 0;
    /// Linear velocity in m/s, angular in deg/s.
    virtual void SetVelocity(BodyId body, Vec2 velocity, float angularDeg) = 0;
    virtual Vec2 Velocity(BodyId body) const = 0;
    virtual float AngularVelocityDeg(BodyId body) const = 0;
    /// Impulse at the centre of mass, N·s.
    virtual void ApplyLinearImpulse(BodyId body, Vec2 impulse) = 0;
    /// Angular impulse, kg·m²/s (radian based, as the solver uses).
    virtual void ApplyAngularImpulse(BodyId body, float impulse) = 0;
    /// Total mass in kg for a dynamic body, keeping its centre of mass; survives collider changes.
    virtual void SetMass(BodyId body, float mass) = 0;
    /// Linear and angular damping of a body.
    virtual void SetDamping(BodyId body, float linear, float angular) = 0;

    virtual ColliderId AddCollider(BodyId body, const ShapeDef& shape) = 0;
    /// Rebuilds a collider from a new shape, keeping its handle, body and enabled state.
    virtual void SetColliderShape(ColliderId collider, const ShapeDef& shape) = 0;
    virtual void DestroyCollider(ColliderId collider) = 0;
    virtual void SetColliderEnabled(ColliderId collider, bool enabled) = 0;
    virtual bool IsColliderEnabled(ColliderId collider) const = 0;
    virtual void SetColliderLayer(ColliderId collider, int layer) = 0;

    virtual JointId CreateHinge(const HingeDef& def) = 0;
    virtual void DestroyJoint(JointId joint) = 0;
    /// A disabled hinge keeps its settings but holds nothing.
    virtual void SetHingeEnabled(JointId joint, bool enabled) = 0;
    virtual bool IsHingeEnabled(JointId joint) const = 0;
    virtual void SetHingeConnected(JointId joint, BodyId connected, Vec2 connectedAnchor) = 0;
    virtual void SetHingeAnchor(JointId joint, Vec2 anchor) = 0;
    /// Motor speed in deg/s and its torque limit in N·m.
    virtual void SetHingeMotor(JointId joint, float speedDeg, float maxTorque) = 0;
    virtual float HingeMotorSpeedDeg(JointId joint) const = 0;
    /// Current speed of the body relative to the connected one, deg/s; 0 for a disabled hinge.
    virtual float HingeAngularSpeedDeg(JointId joint) const = 0;

    /// Advances by dt seconds (8 velocity, 3 position iterations), then updates trigger overlaps.
    virtual void Step(float dt) = 0;

    struct TriggerEvent {
        bool begin = false;
        ColliderId trigger = kNone;
        void* triggerUser = nullptr;
        ColliderId other = kNone;
        void* otherUser = nullptr;
    };
    /// Begin and end events since the last call, oldest first. One event per pair of colliders.
    virtual std::vector<TriggerEvent> TakeTriggerEvents() = 0;
    /// Recomputes trigger overlaps now, e.g. after teleports outside a step.
    virtual void UpdateTriggers() = 0;

    /// The enabled collider on a masked layer that contains the point; the newest on a tie.
    virtual std::optional<ColliderId> OverlapPoint(Vec2 p, std::uint32_t layerMask) const = 0;
    /// Every enabled collider piece on a masked layer the segment a→b enters, nearest a first.
    virtual std::vector<RayHit> LinecastAll(Vec2 a, Vec2 b, std::uint32_t layerMask) const = 0;
    virtual void* ColliderUser(ColliderId collider) const = 0;
    virtual BodyId ColliderBody(ColliderId collider) const = 0;
    virtual int BodyCount() const = 0;
    virtual int ColliderCount() const = 0;

  protected:
    PhysicsWorld();

  private:
    std::array<std::string, 32> layerNames_;
};

}  // namespace engine
