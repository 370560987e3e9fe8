/*
 * Keeps scene objects and a physics backend in step. Components hold backend ids and plain fields;
 * SyncTransforms compares those fields and the objects' transform versions with what was last
 * applied and pushes the differences. A fixed step syncs, steps the backend, copies dynamic
 * bodies' poses back to their objects and then dispatches trigger events. Queries and impulses
 * sync first as well, so they see changes made since the last step. The components find the system
 * through Live(), and do without a backend while it is null.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/backend/engine_context.h"

namespace engine {
namespace {

// The physics system of the current engine, or nullptr while none is built.
PhysicsSystem*& Live() {
    return Context().physics.current;
}

std::vector<std::string>& LayerNames() {
    return Context().physics.layerNames;
}

/// Pose of `o` in the frame of `root` (an ancestor or itself), composed from local transforms.
struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
};

Pose RelativePose(const Object& o, const Object* root) {
    Pose pose;
    const Object* cur = &o;
    std::vector<const Object*> chain;
    // When `root` is `o` itself the chain stays empty and the result is the identity pose. Without
    // a root the walk's result is unused and the world pose is returned.
    while (cur && cur != root) {
        chain.push_back(cur);
        cur = cur->Parent();
    }
    if (!root) {
        return {o.Position(), o.Rotation(), o.LossyScale()};
    }
    // Compose from the root downwards.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Object* x = *it;
        // Position comes first because it needs the parent's rotation and scale, which the next
        // two lines replace. Under a parent scale of 2 and no rotation, a child at local x 3 lands
        // at x 6.
        pose.position = pose.position + pose.rotation * Scale(pose.scale, x->LocalPosition());
        pose.rotation = pose.rotation * x->LocalRotation();
        pose.scale = Scale(pose.scale, x->LocalScale());
    }
    return pose;
}

Vec2 Apply(const Pose& pose, Vec2 p) {
    // Scale, then rotate, then move: with scale (2, 1), a 90 degree turn and position (5, 0), the
    // point (1, 0) becomes (2, 0), then (0, 2), then (5, 2).
    Vec3 v = pose.rotation * Vec3{p.x * pose.scale.x, p.y * pose.scale.y, 0};
    return {pose.position.x + v.x, pose.position.y + v.y};
}

}  // namespace

int LayerIndex(std::string_view name) {
    auto& names = LayerNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    // A layer is one bit of a 32-bit mask, so no 33rd name is added; a new name then shares index
    // 0. Otherwise an unknown name is registered by the lookup itself.
    if (names.size() >= 32) return 0;
    names.emplace_back(name);
    return static_cast<int>(names.size() - 1);
}

std::string LayerName(int index) {
    auto& names = LayerNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

std::uint32_t LayerMaskOf(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // Names at indexes 0 and 3 give 1 + 8 = 9. Asking for a mask can register names too, through
    // LayerIndex.
    for (auto n : names) mask |= 1u << LayerIndex(n);
    return mask;
}

// ---------------------------------------------------------------- Rigidbody2D

void Rigidbody2D::EnsureBody() {
    // OnEnabled, a collider's Build and a hinge's Apply all come here; whichever is first creates
    // the body and later calls return at once. A body made while its component is inactive starts
    // unsimulated.
    if (body_ != kNone || !Live()) return;
    BodyDef def;
    def.type = type;
    Vec3 p = object().Position();
    def.position = {p.x, p.y};
    def.angleDeg = object().Rotation().ZAngle();
    def.simulated = simulated_ && IsActiveAndEnabled();
    def.linearDamping = linearDamping;
    def.angularDamping = angularDamping;
    def.user = this;
    body_ = Live()->backend_->CreateBody(def);
    appliedType_ = type;
    appliedLinearDamping_ = linearDamping;
    appliedAngularDamping_ = angularDamping;
    // The pose just given to the backend counts as pushed, so the next sync does not send it
    // again.
    pushedVersion_ = object().TransformVersion();
    Live()->bodies_.push_back(Ref<Rigidbody2D>(this));
}

void Rigidbody2D::ApplySettings() {
    if (body_ == kNone || !Live()) return;
    PhysicsWorld& w = *Live()->backend_;
    if (type != appliedType_) {
        w.SetBodyType(body_, type);
        appliedType_ = type;
        // No mass above 0 equals -1, so a change of type makes the test below send the mass again
        // once the body is dynamic.
        appliedMass_ = -1;
    }
    // A mass of zero or less is not sent; the backend keeps what it had.
    if (type == BodyType::Dynamic && mass != appliedMass_ && mass > 0) {
        w.SetMass(body_, mass);
        appliedMass_ = mass;
    }
    if (linearDamping != appliedLinearDamping_ || angularDamping != appliedAngularDamping_) {
        w.SetDamping(body_, linearDamping, angularDamping);
        appliedLinearDamping_ = linearDamping;
        appliedAngularDamping_ = angularDamping;
    }
}

void Rigidbody2D::SetSimulated(bool on) {
    // The wish is stored apart from the active state, so a body disabled now takes it up when
    // OnEnabled runs.
    simulated_ = on;
    if (body_ != kNone && Live()) Live()->backend_->SetSimulated(body_, on && IsActiveAndEnabled());
}

// A kick right after the body was made must see the type, mass and shapes set by scene code.
void Rigidbody2D::AddImpulse(Vec2 impulse) {
    if (body_ == kNone || !Live()) return;
    Live()->SyncTransforms();
    Live()->backend_->ApplyLinearImpulse(body_, impulse);
}

void Rigidbody2D::AddAngularImpulse(float impulse) {
    if (body_ == kNone || !Live()) return;
    Live()->SyncTransforms();
    Live()->backend_->ApplyAngularImpulse(body_, impulse);
}

Vec2 Rigidbody2D::Velocity() const {
    return body_ != kNone && Live() ? Live()->backend_->Velocity(body_) : Vec2{};
}

float Rigidbody2D::AngularVelocity() const {
    return body_ != kNone && Live() ? Live()->backend_->AngularVelocityDeg(body_) : 0.0f;
}

void Rigidbody2D::SetVelocity(Vec2 v, float angularDeg) {
    if (body_ == kNone || !Live()) return;
    // Pending type, mass and pose changes go in first, so the velocity is set on the body as the
    // scene now describes it.
    Live()->SyncTransforms();
    Live()->backend_->SetVelocity(body_, v, angularDeg);
}

void Rigidbody2D::OnEnabled() {
    EnsureBody();
    if (body_ != kNone && Live()) {
        Vec3 p = object().Position();
        // SyncTransforms passes over inactive bodies, so a move made while this one was disabled
        // has to be pushed here.
        Live()->backend_->SetBodyTransform(body_, {p.x, p.y}, object().Rotation().ZAngle());
        pushedVersion_ = object().TransformVersion();
        Live()->backend_->SetSimulated(body_, simulated_);
    }
}

void Rigidbody2D::OnDisabled() {
    // The body is switched off, not destroyed: its id stays valid for the colliders and joints
    // that use it.
    if (body_ != kNone && Live()) Live()->backend_->SetSimulated(body_, false);
}

void Rigidbody2D::OnDestroyed() {
    if (body_ != kNone && Live()) Live()->backend_->DestroyBody(body_);
    body_ = kNone;
}

// ---------------------------------------------------------------- colliders

ShapeDef BoxCollider2D::LocalShape() const {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Box;
    s.center = offset;
    s.size = size;
    return s;
}

ShapeDef CircleCollider2D::LocalShape() const {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Circle;
    s.center = offset;
    s.radius = radius;
    return s;
}

ShapeDef PolygonCollider2D::LocalShape() const {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Polygon;
    // The offset is baked into the points, since a polygon uses no center; the edge below does the
    // same.
    for (Vec2 p : points) s.points.push_back(p + offset);
    return s;
}

ShapeDef EdgeCollider2D::LocalShape() const {
    ShapeDef s;
    s.kind = ShapeDef::Kind::Edge;
    for (Vec2 p : points) s.points.push_back(p + offset);
    return s;
}

void Collider2D::Build() {
    if (!Live()) return;
    PhysicsWorld& w = *Live()->backend_;
    // The search starts at this object and goes up, so the nearest body owns the shape. With a
    // body, the shape is expressed in that body's frame; without one, a static body of the
    // collider's own carries position and rotation, and the pose holds just the scale.
    Rigidbody2D* body = object().GetInParent<Rigidbody2D>();
    if (body && body->IsDestroyed()) body = nullptr;
    BodyId bodyId;
    Pose pose;
    if (body) {
        // The collider may be built before its body was enabled, and Id() is of use only once the
        // body exists.
        body->EnsureBody();
        bodyId = body->Id();
        pose = RelativePose(object(), &body->object());
        pose.position = {pose.position.x, pose.position.y, 0};
    } else {
        if (ownBody_ == kNone) {
            BodyDef def;
            def.type = BodyType::Static;
            def.user = nullptr;
            ownBody_ = w.CreateBody(def);
        }
        Vec3 p = object().Position();
        w.SetBodyTransform(ownBody_, {p.x, p.y}, object().Rotation().ZAngle());
        bodyId = ownBody_;
        pose.scale = object().LossyScale();
    }
    attached_ = Ref<Rigidbody2D>(body);

    ShapeDef local = LocalShape();
    ShapeDef shape = local;
    float angle = pose.rotation.ZAngle();
    switch (local.kind) {
        case ShapeDef::Kind::Box:
            shape.center = Apply(pose, local.center);
            // Mirroring must not give negative extents: size (2, 1) under scale (-3, 1) becomes
            // (6, 1).
            shape.size = {std::fabs(local.size.x * pose.scale.x),
                          std::fabs(local.size.y * pose.scale.y)};
            shape.angleDeg = local.angleDeg + angle;
            break;
        case ShapeDef::Kind::Circle:
            shape.center = Apply(pose, local.center);
            // A circle cannot become an ellipse, so the larger scale wins: radius 0.5 under scale
            // (2, 3) becomes 1.5.
            shape.radius =
                local.radius * std::max(std::fabs(pose.scale.x), std::fabs(pose.scale.y));
            break;
        default:
            // Points carry the rotation themselves through Apply, so no angle is set for them.
            shape.points.clear();
            for (Vec2 p : local.points) shape.points.push_back(Apply(pose, p));
            break;
    }
    shape.trigger = isTrigger;
    shape.layer = object().layer;
    shape.user = this;
    if (collider_ != kNone) {
        // The id survives a change of shape, so the entry in byId_ stays right and is written on
        // creation only.
        w.SetColliderShape(collider_, shape);
    } else {
        collider_ = w.AddCollider(bodyId, shape);
        Live()->byId_[collider_] = Ref<Collider2D>(this);
    }
    needsBuild_ = false;
    builtVersion_ = object().TransformVersion();
    builtBodyVersion_ = body ? body->object().TransformVersion() : 0;
}

void Collider2D::Release() {
    needsBuild_ = false;
    if (!Live()) return;
    if (collider_ != kNone) {
        // The id leaves the map before the backend collider goes, so events and queries can no
        // longer resolve it. Resetting both ids afterwards makes a second Release do nothing.
        Live()->byId_.erase(collider_);
        Live()->backend_->DestroyCollider(collider_);
    }
    if (ownBody_ != kNone) Live()->backend_->DestroyBody(ownBody_);
    collider_ = kNone;
    ownBody_ = kNone;
}

void Collider2D::OnEnabled() {
    if (!Live()) return;
    if (collider_ == kNone) {
        // Building waits for the next sync, so the size, offset, layer or parent that scene code
        // sets after adding the component still count.
        needsBuild_ = true;
        Live()->colliders_.push_back(Ref<Collider2D>(this));
        return;
    }
    Live()->backend_->SetColliderEnabled(collider_, true);
}

void Collider2D::OnDisabled() {
    if (Live() && collider_ != kNone) Live()->backend_->SetColliderEnabled(collider_, false);
}

void Collider2D::OnDestroyed() {
    Release();
}

// ---------------------------------------------------------------- HingeJoint2D

bool HingeJoint2D::Changed() const {
    // A joint not yet made counts as changed, which is how the first sync creates it. If the
    // object has no Rigidbody2D, Apply returns early and is tried again at the next sync.
    return joint_ == kNone || anchor != appliedAnchor_ ||
           connectedAnchor != appliedConnectedAnchor_ || motorSpeed != appliedSpeed_ ||
           maxMotorTorque != appliedTorque_ || connected_.get() != appliedConnected_ ||
           IsActiveAndEnabled() != appliedEnabled_;
}

void HingeJoint2D::Apply() {
    if (!Live()) return;
    Rigidbody2D* own = Get<Rigidbody2D>();
    if (!own) return;
    own->EnsureBody();
    PhysicsWorld& w = *Live()->backend_;
    Rigidbody2D* other = connected_.get();
    // Both bodies must exist before their ids are read below. Without a connected body, kNone is
    // passed in its place.
    if (other) other->EnsureBody();
    if (joint_ == kNone) {
        HingeDef def;
        def.body = own->Id();
        def.connected = other ? other->Id() : kNone;
        def.anchor = anchor;
        def.connectedAnchor = connectedAnchor;
        def.useMotor = useMotor;
        def.motorSpeedDeg = motorSpeed;
        def.maxMotorTorque = maxMotorTorque;
        def.enabled = IsActiveAndEnabled();
        joint_ = w.CreateHinge(def);
    } else {
        w.SetHingeAnchor(joint_, anchor);
        w.SetHingeConnected(joint_, other ? other->Id() : kNone, connectedAnchor);
        w.SetHingeMotor(joint_, motorSpeed, maxMotorTorque);
        w.SetHingeEnabled(joint_, IsActiveAndEnabled());
    }
    // These copies are what Changed() compares with; leaving one out would apply the hinge again
    // at each sync after that value changed.
    appliedAnchor_ = anchor;
    appliedConnectedAnchor_ = connectedAnchor;
    appliedSpeed_ = motorSpeed;
    appliedTorque_ = maxMotorTorque;
    appliedConnected_ = other;
    appliedEnabled_ = IsActiveAndEnabled();
}

// Changes reach the physics world at the next sync (before every step and query), so several
// changes in one call sequence rebuild the joint once.
void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
    connected_ = Ref<Rigidbody2D>(body);
}
void HingeJoint2D::SetConnectedAnchor(Vec2 a) {
    connectedAnchor = a;
}
void HingeJoint2D::SetAnchor(Vec2 a) {
    anchor = a;
}
void HingeJoint2D::SetMotorSpeed(float degreesPerSecond) {
    motorSpeed = degreesPerSecond;
}

float HingeJoint2D::JointSpeed() const {
    if (joint_ == kNone || !Live()) return 0;
    return Live()->backend_->HingeAngularSpeedDeg(joint_);
}

void HingeJoint2D::OnEnabled() {
    // This only queues the hinge. One that already has a joint is still in the list, and Changed()
    // notices that it was enabled again.
    if (Live() && joint_ == kNone) Live()->hinges_.push_back(Ref<HingeJoint2D>(this));
}

void HingeJoint2D::OnDisabled() {
    if (joint_ != kNone && Live()) {
        Live()->backend_->SetHingeEnabled(joint_, false);
        // The joint was switched off at once, so this records it; otherwise enabling it again
        // before a sync would look like no change and leave it off.
        appliedEnabled_ = false;
    }
}

void HingeJoint2D::OnDestroyed() {
    if (joint_ != kNone && Live()) Live()->backend_->DestroyJoint(joint_);
    joint_ = kNone;
}

// ---------------------------------------------------------------- queries

Collider2D* Physics2D::OverlapPoint(Vec2 point, std::uint32_t layerMask) {
    if (!Live()) return nullptr;
    // Objects moved since the last step are brought up to date, so the answer fits the scene as it
    // is now.
    Live()->SyncTransforms();
    auto id = Live()->Backend().OverlapPoint(point, layerMask);
    return id ? Live()->ColliderFor(*id) : nullptr;
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 a, Vec2 b, std::uint32_t layerMask) {
    std::vector<RaycastHit2D> out;
    if (!Live()) return out;
    Live()->SyncTransforms();
    for (const RayHit& h : Live()->Backend().LinecastAll(a, b, layerMask)) {
        // A hit whose id no longer leads to a living component is left out.
        if (Collider2D* c = Live()->ColliderFor(h.collider))
            out.push_back({c, h.point, h.normal, h.fraction});
    }
    return out;
}

// ---------------------------------------------------------------- PhysicsSystem

PhysicsSystem::PhysicsSystem(World& world) : world_(world), backend_(PhysicsWorld::Create()) {
    Live() = this;
}

PhysicsSystem::~PhysicsSystem() {
    // A system built later may have taken the place; it must stay current when this one goes.
    if (Live() == this) Live() = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() {
    return Live();
}

Collider2D* PhysicsSystem::ColliderFor(ColliderId id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second.get();
}

void PhysicsSystem::SyncTransforms() {
    // Bodies go first, then colliders, then hinges, as the later ones are placed on the earlier.
    // Build and Apply may append to bodies_ through EnsureBody, which is harmless only because
    // that loop is over by then.
    std::erase_if(bodies_, [](const Ref<Rigidbody2D>& r) { return !r; });
    for (auto& ref : bodies_) {
        Rigidbody2D* b = ref.get();
        if (b->body_ == kNone || !b->IsActiveAndEnabled()) continue;
        b->ApplySettings();
        unsigned v = b->object().TransformVersion();
        // PullDynamicBodies records the version it causes, so a difference here means other code
        // moved the object or an ancestor.
        if (v != b->pushedVersion_) {
            Vec3 p = b->object().Position();
            backend_->SetBodyTransform(b->body_, {p.x, p.y}, b->object().Rotation().ZAngle());
            b->pushedVersion_ = v;
        }
    }
    std::erase_if(colliders_, [](const Ref<Collider2D>& r) { return !r; });
    for (auto& ref : colliders_) {
        Collider2D* c = ref.get();
        // An inactive collider keeps needsBuild_ and is built at the first sync after it becomes
        // active.
        if (!c->IsActiveAndEnabled()) continue;
        if (c->needsBuild_) {
            c->Build();
            backend_->SetColliderEnabled(c->collider_, true);
            continue;
        }
        if (c->collider_ == kNone) continue;
        // The version also rises when an ancestor moves, so a collider without a body follows its
        // parents by being rebuilt.
        if (c->object().TransformVersion() == c->builtVersion_) continue;
        c->Build();
    }
    std::erase_if(hinges_, [](const Ref<HingeJoint2D>& r) { return !r; });
    for (auto& ref : hinges_) {
        HingeJoint2D* h = ref.get();
        if (h->Changed()) h->Apply();
    }
}

void PhysicsSystem::PullDynamicBodies() {
    for (auto& ref : bodies_) {
        Rigidbody2D* b = ref.get();
        if (!b || b->body_ == kNone || b->type != BodyType::Dynamic || !b->simulated_ ||
            !b->IsActiveAndEnabled())
            continue;
        Vec2 p = backend_->BodyPosition(b->body_);
        float angle = backend_->BodyAngleDeg(b->body_);
        Object& o = b->object();
        Vec3 old = o.Position();
        // The simulation is flat: z is kept from the object, while the rotation is replaced by a
        // turn about z alone.
        o.SetPosition({p.x, p.y, old.z});
        o.SetRotation(Quat::AngleAxis(angle, {0, 0, 1}));
        // Read after both setters, which raise the version. Otherwise the next sync would take the
        // simulation's own result for a move and push it back.
        b->pushedVersion_ = o.TransformVersion();
    }
}

void PhysicsSystem::DispatchTriggers() {
    for (const auto& e : backend_->TakeTriggerEvents()) {
        // The count test keeps operator[] from inserting an entry for an unknown id. The Refs are
        // copies, so they do not depend on the map while handlers run.
        Ref<Collider2D> a = byId_.count(e.trigger) ? byId_[e.trigger] : Ref<Collider2D>();
        Ref<Collider2D> b = byId_.count(e.other) ? byId_[e.other] : Ref<Collider2D>();
        if (!a || !b) continue;
        auto send = [&](Collider2D& self, Collider2D& other) {
            auto comps = std::vector<Component*>();
            // Handlers may add components, which can reallocate the object's list, so the loop
            // below runs over a copy.
            for (auto& c : self.object().Components()) comps.push_back(c.get());
            for (Component* c : comps) {
                // Tested just before each call, because an earlier handler may have disabled or
                // destroyed this component.
                if (c->IsDestroyed() || !c->enabled()) continue;
                if (e.begin)
                    c->OnTriggerBegin(other);
                else
                    c->OnTriggerEnd(other);
            }
        };
        send(*a.get(), *b.get());
        // The first round of handlers may have destroyed either collider, so both are checked
        // again before the other side is told.
        if (a && b) send(*b.get(), *a.get());
    }
}

void PhysicsSystem::OnFixedStep(float dt) {
    SyncTransforms();
    backend_->Step(dt);
    PullDynamicBodies();
    // Children of dynamic bodies moved with them; their shapes are already relative.
    for (auto& ref : colliders_)
        if (Collider2D* c = ref.get()) {
            if (c->attached_ && c->attached_->type == BodyType::Dynamic) {
                // Pulling the body raised the version of its children as well. Marking it as built
                // spares a rebuild of each such shape at every step.
                c->builtVersion_ = c->object().TransformVersion();
            }
        }
    // Last, so that handlers see objects where this step left them.
    DispatchTriggers();
}

}  // namespace engine
