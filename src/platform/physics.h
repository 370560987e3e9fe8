#pragma once
// Physics on scene objects: rigid bodies, colliders (box, circle, polygon, edge; solid or
// trigger), hinge joints with motors, named layers and the queries the game asks (point overlap,
// all-hits line cast). A top-down world: no gravity. The PhysicsSystem steps the world in the
// fixed step, keeps bodies and objects in agreement and sends trigger begin and end calls.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/physics_world.h"
#include "platform/world.h"

namespace engine {

/// Named layers shared by objects and physics: index 0 is "Default".
int LayerIndex(std::string_view name);
std::string LayerName(int index);
std::uint32_t LayerMaskOf(std::initializer_list<std::string_view> names);

class Rigidbody2D : public Component {
  public:
    BodyType type = BodyType::Dynamic;
    float mass = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;

    bool Simulated() const { return simulated_; }
    void SetSimulated(bool on);
    void AddImpulse(Vec2 impulse);
    void AddAngularImpulse(float impulse);
    Vec2 Velocity() const;
    float AngularVelocity() const;  ///< degrees per second
    void SetVelocity(Vec2 v, float angularDeg = 0);
    BodyId Id() const { return body_; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

    void SetSimulatedInitially(bool on) { simulated_ = on; }
    /// Makes the physics body now (colliders and joints call it; it happens on enable anyway).
    void EnsureBody();

  private:
    friend class PhysicsSystem;
    /// Scene code sets fields after adding the component: bring the body up to date.
    void ApplySettings();
    BodyId body_ = kNone;
    bool simulated_ = true;
    unsigned pushedVersion_ = ~0u;
    BodyType appliedType_ = BodyType::Dynamic;
    float appliedMass_ = -1, appliedLinearDamping_ = -1, appliedAngularDamping_ = -1;
};

class Collider2D : public Component {
  public:
    bool isTrigger = false;
    Vec2 offset;

    /// The body the collider moves with (own or nearest ancestor's), or nullptr for a static one.
    Rigidbody2D* AttachedRigidbody() const { return attached_.get(); }
    ColliderId Id() const { return collider_; }

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  protected:
    /// The shape in the collider object's own frame (before its scale).
    virtual ShapeDef LocalShape() const = 0;

  private:
    friend class PhysicsSystem;
    void Build();
    void Release();
    ColliderId collider_ = kNone;
    bool needsBuild_ = true;  // built at the next sync, once scene code has set the fields
    BodyId ownBody_ = kNone;  // a static body made for a collider without a rigid body
    Ref<Rigidbody2D> attached_;
    unsigned builtVersion_ = ~0u;
    unsigned builtBodyVersion_ = ~0u;
};

class BoxCollider2D : public Collider2D {
  public:
    Vec2 size{1, 1};

  protected:
    ShapeDef LocalShape() const override;
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

  protected:
    ShapeDef LocalShape() const override;
};

class PolygonCollider2D : public Collider2D {
  public:
    std::vector<Vec2> points;

  protected:
    ShapeDef LocalShape() const override;
};

class EdgeCollider2D : public Collider2D {
  public:
    std::vector<Vec2> points{{-0.5f, 0}, {0.5f, 0}};

  protected:
    ShapeDef LocalShape() const override;
};

/// A hinge between this object's rigid body and a connected one. The component's enabled flag
/// is the joint's: a disabled hinge holds nothing.
class HingeJoint2D : public Component {
  public:
    Vec2 anchor;           ///< on this body, local
    Vec2 connectedAnchor;  ///< on the connected body, local (world point without a body)
    bool useMotor = true;
    float motorSpeed = 0;  ///< degrees per second
    float maxMotorTorque = 10000;

    Rigidbody2D* ConnectedBody() const { return connected_.get(); }
    void SetConnectedBody(Rigidbody2D* body);
    void SetConnectedAnchor(Vec2 a);
    void SetAnchor(Vec2 a);
    void SetMotorSpeed(float degreesPerSecond);
    /// Current angular speed of the joint, degrees per second.
    float JointSpeed() const;

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
    friend class PhysicsSystem;
    void Apply();
    bool Changed() const;
    Ref<Rigidbody2D> connected_;
    JointId joint_ = kNone;
    Vec2 appliedAnchor_, appliedConnectedAnchor_;
    float appliedSpeed_ = 0, appliedTorque_ = 0;
    Rigidbody2D* appliedConnected_ = nullptr;
    bool appliedEnabled_ = false;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float fraction = 0;
};

/// Queries on the live physics world.
struct Physics2D {
    /// A collider on one of the layers that contains the point, or nullptr.
    static Collider2D* OverlapPoint(Vec2 point, std::uint32_t layerMask);
    /// Every collider on the layers that the segment a→b crosses, in order from a.
    static std::vector<RaycastHit2D> LinecastAll(Vec2 a, Vec2 b, std::uint32_t layerMask);
};

class PhysicsSystem : public WorldSystem {
  public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem() override;
    static PhysicsSystem* Current();

    void OnFixedStep(float dt) override;
    /// Pushes moved objects into the physics world (also done before every step and query).
    void SyncTransforms();
    PhysicsWorld& Backend() { return *backend_; }
    Collider2D* ColliderFor(ColliderId id) const;

  private:
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class HingeJoint2D;
    void DispatchTriggers();
    void PullDynamicBodies();
    [[maybe_unused]] World& world_;
    std::unique_ptr<PhysicsWorld> backend_;
    std::vector<Ref<Rigidbody2D>> bodies_;
    std::vector<Ref<Collider2D>> colliders_;
    std::vector<Ref<HingeJoint2D>> hinges_;
    std::unordered_map<ColliderId, Ref<Collider2D>> byId_;
};

}  // namespace engine
