#pragma once
// Scene objects and their components. An object has a name, a tag, a physics layer, an active
// flag, a parent and children, a transform and a list of components. Components override the
// lifecycle calls they need; the world calls them in the frame order described in world.h.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {

class World;
class Object;
class Collider2D;
struct PointerEvent;

class Component : public Lifetime {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    Object& object() const { return *object_; }
    World& world() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return destroyed_; }

    // Lifecycle, called by the world. Defaults do nothing.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    virtual void OnDisabled() {}
    virtual void OnStart() {}
    // These three defaults, reached only by a component that has no such hook of its own, tell
    // the world to stop calling it: most components (rects, images, texts) have none, and three
    // virtual calls a frame to each of them were a share of the frame that grew with every
    // widget on screen. So an override never calls these defaults.
    virtual void OnFrame() { noFrameHook_ = true; }
    virtual void OnStep() { noStepHook_ = true; }
    virtual void OnAfterFrame() { noAfterFrameHook_ = true; }
    virtual void OnTriggerBegin(Collider2D&) {}
    virtual void OnTriggerEnd(Collider2D&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnClick(const PointerEvent&) {}
    virtual void OnAppPaused(bool /*paused*/) {}
    virtual void OnAppQuitting() {}
    virtual void OnDestroyed() {}

    /// Starts a routine owned by this component; it runs at once up to its first wait.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Shortcuts to the owner object.
    template <class T>
    T* Get() const;
    template <class T>
    T* GetInChildren() const;
    template <class T>
    T* GetInParent() const;

  private:
    friend class Object;
    friend class World;
    Object* object_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;        // OnCreated has run
    bool enabledCalled_ = false;  // OnEnabled ran more recently than OnDisabled
    bool started_ = false;
    bool destroyed_ = false;  // destruction requested
    bool noFrameHook_ = false;
    bool noStepHook_ = false;
    bool noAfterFrameHook_ = false;
};

class Object : public Lifetime {
  public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Object(World& world, std::string objectName);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    World& world() const { return *world_; }

    // Hierarchy
    Object* Parent() const { return parent_; }
    const std::vector<Object*>& Children() const { return children_; }
    /// Re-parents; with keepWorld the world position, rotation and scale stay as they are.
    void SetParent(Object* parent, bool keepWorld = true);
    Object* FindChild(std::string_view childName) const;       ///< direct children only
    Object* FindDescendant(std::string_view childName) const;  ///< depth-first, self excluded
    int ChildIndex() const;

    // Activation
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool IsDestroyed() const { return destroyed_; }

    /// Keeps this (root) object and its children across scene loads.
    void KeepAcrossLoads();
    bool KeptAcrossLoads() const { return keep_; }

    // Transform (local)
    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    void SetLocalEuler(Vec3 degrees) { SetLocalRotation(Quat::Euler(degrees)); }
    // Transform (world)
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 LossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    /// Rotates about the object's own axis by degrees.
    void RotateLocal(Vec3 axis, float degrees);
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    /// Incremented whenever this object's or an ancestor's transform changes through code.
    unsigned TransformVersion() const { return transformVersion_; }

    // Components
    template <class T, class... Args>
    T* Add(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    /// First component of type T on this object (destroyed ones skipped).
    template <class T>
    T* Get() const {
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// Self then descendants depth-first; only active objects unless includeInactive.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = Get<T>()) return t;
        for (Object* child : children_)
            if (auto* t = child->GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    /// Self then ancestors.
    template <class T>
    T* GetInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->Get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class World;
    friend class Component;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (!c->destroyed_)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Object* child : children_) child->CollectInChildren(out, includeInactive);
    }
    void AddComponent(std::unique_ptr<Component> c);
    void RefreshActive(bool parentActive);
    void TouchTransform();

    World* world_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    unsigned transformVersion_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keep_ = false;
    bool destroyed_ = false;
};

template <class T>
T* Component::Get() const {
    return object_->Get<T>();
}
template <class T>
T* Component::GetInChildren() const {
    return object_->GetInChildren<T>();
}
template <class T>
T* Component::GetInParent() const {
    return object_->GetInParent<T>();
}

}  // namespace engine
