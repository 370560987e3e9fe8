/*
 * Objects form a tree in which only local transforms are stored; world values are worked out by
 * walking up the parents on each request. Changes travel the other way: a transform edit raises
 * the version of the whole subtree, and an activation change is passed down and reported to the
 * world. Components are owned by their object, and the world is asked to run their creation and
 * enabling calls once both the object and the component are active.
 */
#include "platform/object.h"

#include <algorithm>

#include "platform/world.h"

namespace engine {

// ---------------------------------------------------------------- Component

World& Component::world() const {
    // Needs the owner that AddComponent sets, so a component's constructor cannot use it;
    // OnCreated can.
    return object_->world();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

// On an inactive object, enabling records only the flag. OnDisabled answers an earlier OnEnabled
// only, and its marker is cleared first so that a nested call cannot send it twice.
void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (destroyed_) return;
    if (on) {
        if (object_->ActiveInHierarchy()) object_->world().RunCreatedAndEnabled(*this);
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        OnDisabled();
    }
}

RoutineId Component::StartRoutine(Routine routine) {
    return world().StartRoutine(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    world().StopRoutine(id);
}
void Component::StopAllRoutines() {
    world().StopRoutines(*this);
}

// ---------------------------------------------------------------- Object

Object::Object(World& world, std::string objectName)
    : name(std::move(objectName)), world_(&world) {}

Object::~Object() = default;

void Object::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner, list entry and registration come before the callbacks, which may already look up the
    // object, its components or the world.
    raw->object_ = this;
    components_.push_back(std::move(c));
    world_->Register(raw);
    if (activeInHierarchy_ && !destroyed_) world_->RunCreatedAndEnabled(*raw);
}

void Object::SetParent(Object* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    // World values must be read while the old parent still applies; the setters below then convert
    // them against the new one.
    Vec3 pos = Position();
    Quat rot = Rotation();
    Vec3 scale = LossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
        Vec3 ps = parent_ ? parent_->LossyScale() : Vec3{1, 1, 1};
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        // World scale 2 under a parent of scale 4 becomes local 0.5. A zero parent scale cannot be
        // divided out, so the world value is stored as it is.
        localScale_ = {safeDiv(scale.x, ps.x), safeDiv(scale.y, ps.y), safeDiv(scale.z, ps.z)};
    }
    // Needed even without keepWorld: the local values stay, but the world ones may differ under
    // the new parent.
    TouchTransform();
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

Object* Object::FindChild(std::string_view childName) const {
    for (Object* c : children_)
        if (!c->destroyed_ && c->name == childName) return c;
    return nullptr;
}

Object* Object::FindDescendant(std::string_view childName) const {
    for (Object* c : children_) {
        // Skips the destroyed child's whole subtree as well.
        if (c->destroyed_) continue;
        if (c->name == childName) return c;
        if (Object* d = c->FindDescendant(childName)) return d;
    }
    return nullptr;
}

int Object::ChildIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

// An object is active only if it and all its ancestors are. When the combined state does not
// change, the descendants cannot change either, so the walk stops there.
void Object::RefreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    world_->OnObjectActiveChanged(*this, now);
    // Iterates over a copy because callbacks may add or re-parent children during the walk.
    for (Object* c : std::vector<Object*>(children_)) c->RefreshActive(now);
}

void Object::KeepAcrossLoads() {
    // Only whole top-level objects survive a load; a child takes its root with it.
    Object* root = this;
    while (root->parent_) root = root->parent_;
    root->keep_ = true;
}

void Object::TouchTransform() {
    ++transformVersion_;
    for (Object* c : children_) c->TouchTransform();
}

void Object::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    TouchTransform();
}
void Object::SetLocalRotation(Quat q) {
    localRotation_ = q;
    TouchTransform();
}
void Object::SetLocalScale(Vec3 s) {
    localScale_ = s;
    TouchTransform();
}

Vec3 Object::Position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

Quat Object::Rotation() const {
    if (!parent_) return localRotation_;
    return parent_->Rotation() * localRotation_;
}

// Multiplies axis by axis and ignores rotation, so the skew of a turned child under an unevenly
// scaled parent is not represented.
Vec3 Object::LossyScale() const {
    if (!parent_) return localScale_;
    return Scale(parent_->LossyScale(), localScale_);
}

Vec3 Object::TransformPoint(Vec3 local) const {
    return Position() + Rotation() * Scale(LossyScale(), local);
}

// Undoes TransformPoint in reverse order: move, rotate, then scale. With the object at x = 10 and
// scale 2, local x = 3 maps to 16 and 16 maps back to 3. An axis of zero scale yields 0.
Vec3 Object::InverseTransformPoint(Vec3 world) const {
    Vec3 d = Rotation().Inverse() * (world - Position());
    Vec3 s = LossyScale();
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(d.x, s.x), safeDiv(d.y, s.y), safeDiv(d.z, s.z)};
}

void Object::SetPosition(Vec3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Object::SetRotation(Quat q) {
    // Rotation() is parent * local, so the parent's inverse must multiply from the left.
    SetLocalRotation(parent_ ? (parent_->Rotation().Inverse() * q).Normalized() : q);
}

void Object::RotateLocal(Vec3 axis, float degrees) {
    // Multiplying on the right turns about the object's own axis; normalising stops rounding
    // errors from building up over repeated small turns.
    SetLocalRotation((localRotation_ * Quat::AngleAxis(degrees, axis)).Normalized());
}

}  // namespace engine
