#pragma once
// The world: every live object, the frame loop, game and real time, frame routines, scenes and
// object templates. Each frame runs, in order:
//   1. before-first-frame calls (OnStart) for components that have not started
//   2. fixed steps of 0.02 s game time: OnStep calls, then each system's fixed step (physics:
//      one physics step and the trigger callbacks)
//   3. pointer events (systems)
//   4. OnFrame calls
//   5. routines waiting for the next frame or for seconds
//   6. OnAfterFrame calls
//   7. drawing (systems)
//   8. routines waiting for the end of the frame
//   9. deferred destruction
//  10. a requested scene load
//  11. end-of-frame housekeeping (systems: preference flush, audio)
// Game delta = real delta clamped to 1/3 s, times the time scale.
#include <any>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/event.h"
#include "platform/object.h"

namespace engine {

/// A service that takes part in the frame (physics, pointer input, drawing, audio, storage).
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnPointerPhase() {}
    virtual void OnDraw() {}
    virtual void OnFrameEnd() {}
    /// Called while a scene is torn down, before objects are destroyed.
    virtual void OnSceneUnloading() {}
    /// After the components heard that the app was paused (or resumed), or that it quits.
    virtual void OnAppPaused(bool /*paused*/) {}
    virtual void OnAppQuitting() {}
};

struct FrameTime {
    float delta = 0;          ///< game seconds of this frame (scaled, clamped)
    float unscaledDelta = 0;  ///< real seconds of this frame
    float timeScale = 1;
    float fixedDelta = 0.02f;  ///< game seconds per fixed step
    double time = 0;           ///< game seconds since start
    double realTime = 0;       ///< real seconds since start
    std::uint64_t frame = 0;   ///< frames begun so far
};

/// Where the last frame's time went, in microseconds of the steady clock, for finding the
/// frames that take too long.
struct FrameCosts {
    double starts = 0;      ///< before-first-frame calls
    double steps = 0;       ///< fixed steps and their systems
    int stepCount = 0;      ///< fixed steps run
    double update = 0;      ///< pointer phase, frame calls, routines, after-frame calls
    double draw = 0;        ///< drawing systems
    double endOfFrame = 0;  ///< routines waiting for the end of the frame
    double cleanup = 0;     ///< deferred destruction and end-of-frame housekeeping
    double load = 0;        ///< a scene load at the end of the frame: teardown and build
    int loadedScene = -1;   ///< the scene that load built; -1 = none
};

/// A stored object with its components that is cloned into the scene: `build` fills a fresh root.
class ObjectTemplate {
  public:
    ObjectTemplate(std::string name, std::function<void(Object& root)> build)
        : name_(std::move(name)), build_(std::move(build)) {}
    const std::string& Name() const { return name_; }
    /// Builds a copy at the given world position and rotation, at the top of the scene.
    Object& Clone(World& world, Vec3 position, Quat rotation) const;
    /// Builds a copy as a child of `parent`; the template's own transform is relative to it.
    Object& CloneUnder(World& world, Object& parent) const;

  private:
    std::string name_;
    std::function<void(Object&)> build_;
};

/// A template whose root carries a component T, cloned straight to that component.
template <class T>
struct TemplateOf {
    std::shared_ptr<const ObjectTemplate> tmpl;
    explicit operator bool() const { return tmpl != nullptr; }
    T* Clone(World& world, Vec3 position, Quat rotation = {}) const;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world that game code talks to (set by the app or a test fixture).
    static World& Current();
    static World* CurrentOrNull();
    static void SetCurrent(World* world);

    // ---- objects ----
    Object& CreateObject(std::string name, Object* parent = nullptr);
    /// Deferred: the object (and its children) or component goes at the end of the frame.
    void Destroy(Object* object);
    void Destroy(Component* component);
    /// Top-level objects in creation order.
    std::vector<Object*> Roots() const;
    /// First active object with this name anywhere (depth-first over roots).
    Object* Find(std::string_view name) const;
    /// Every active component of type T.
    template <class T>
    std::vector<T*> FindAll() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (!c->destroyed_ && c->IsActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
        return out;
    }
    template <class T>
    T* FindFirst() const {
        for (Component* c : components_)
            if (!c->destroyed_ && c->IsActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    int ObjectCount() const { return static_cast<int>(objects_.size()); }

    // ---- frame ----
    /// Runs one frame with the given real seconds since the previous one.
    void Frame(double realDeltaSeconds);
    const FrameTime& Time() const { return time_; }
    const FrameCosts& LastFrameCosts() const { return costs_; }
    void SetTimeScale(float scale) { time_.timeScale = scale; }
    void NotifyAppPaused(bool paused);
    void NotifyAppQuitting();
    bool InFixedStep() const { return inFixedStep_; }
    /// Game seconds carried towards the next fixed step; with the frame deltas, it decides in
    /// which frame every later step falls, so a run played again sets it back first.
    double FixedStepPhase() const { return fixedAccumulator_; }
    void SetFixedStepPhase(double seconds) { fixedAccumulator_ = seconds; }

    // ---- systems ----
    void AddSystem(WorldSystem* system);
    void RemoveSystem(WorldSystem* system);

    // ---- scenes ----
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(int index, std::string name, SceneBuilder build);
    bool HasScene(int index) const;
    std::optional<int> SceneIndexByName(std::string_view name) const;
    /// The registered scenes by number, each with its name.
    std::vector<std::pair<int, std::string>> Scenes() const;
    /// Requests a load at the end of this frame: every object not kept across loads goes, then
    /// the scene is built. A later request in the same frame wins, with its `request`.
    /// `request` is what the scene being left hands to the next one (a price, a set to show, a
    /// scene to go back to): any copyable value the two agree on, or none.
    void LoadScene(int index, std::any request = {});
    void LoadScene(std::string_view name, std::any request = {});
    /// Loads at once (start-up, tests).
    void LoadSceneNow(int index, std::any request = {});
    /// The request the current scene was loaded with, from its build until the next load;
    /// nullptr when the load carried none. Asking for another type than the one carried is a
    /// fault in the code and stops the program with a diagnostic naming both types.
    template <class T>
    const T* SceneRequest() const {
        if (!sceneRequest_.has_value()) return nullptr;
        if (const T* request = std::any_cast<T>(&sceneRequest_)) return request;
        WrongSceneRequest(typeid(T));
    }
    int CurrentScene() const { return currentScene_; }
    std::string CurrentSceneName() const;
    /// The registered name of a scene; empty for none.
    std::string SceneName(int index) const;
    /// Counts scene loads, so code can tell that a load happened.
    int SceneLoadCount() const { return sceneLoads_; }
    /// Raised with the scene's number once its builder has run.
    IntEvent onSceneLoaded;

    // ---- routines ----
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutines(Component& owner);
    int RunningRoutineCount() const;

    // ---- the game's context ----
    /// The state of the game that outlives scene loads, owned by the app (or a test) and
    /// carried here so components find it as they find the world's services. One context of
    /// any type; the world never owns it and never looks inside.
    template <class T>
    void SetContext(T* context) {
        context_ = context;
    }
    void ClearContext() { context_.reset(); }
    /// The context set with SetContext<T>. Asking for a context that was never set, or for
    /// another type, is a mistake in the program: it stops with a message naming it.
    template <class T>
    T& Context() const {
        T* const* held = std::any_cast<T*>(&context_);
        if (!held || !*held) {
            std::fprintf(
                stderr, "World::Context: %s\n",
                context_.has_value() ? "the context set is of another type" : "no context was set");
            std::abort();
        }
        return **held;
    }
    template <class T>
    bool HasContext() const {
        const auto* held = std::any_cast<T*>(&context_);
        return held && *held;
    }

    // ---- teardown ----
    /// Destroys every object at once (end of the app or of a test).
    void DestroyEverything();

  private:
    friend class Object;
    friend class Component;
    struct RoutineSlot;

    void RunStarts();
    void RunCreatedAndEnabled(Component& c);
    void OnObjectActiveChanged(Object& o, bool nowActive);
    void ResumeTimed();
    void ResumeEndOfFrame();
    void Resume(RoutineSlot& slot);
    void FinishSuspend(RoutineSlot& slot);
    void KillSlot(RoutineSlot& slot);
    void CompactRoutines();
    void ProcessDestroys();
    void DestroyNow(Object& o);
    void DestroyComponentNow(Component& c);
    void PerformSceneLoad(int index, std::any request);
    [[noreturn]] void WrongSceneRequest(const std::type_info& asked) const;
    void Register(Component* c) { components_.push_back(c); }

    std::any context_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> components_;
    std::vector<WorldSystem*> systems_;
    std::vector<std::unique_ptr<RoutineSlot>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::uint64_t waitSerial_ = 0;
    bool pendingDestroys_ = false;
    bool inFixedStep_ = false;
    FrameTime time_;
    FrameCosts costs_;
    double fixedAccumulator_ = 0;
    struct SceneEntry {
        std::string name;
        SceneBuilder build;
    };
    std::map<int, SceneEntry> scenes_;
    std::optional<int> requestedScene_;
    std::any requestedSceneRequest_;  ///< travels with requestedScene_
    std::any sceneRequest_;           ///< the current scene's, until the next load
    int currentScene_ = -1;
    int sceneLoads_ = 0;
};

template <class T>
T* TemplateOf<T>::Clone(World& world, Vec3 position, Quat rotation) const {
    if (!tmpl) return nullptr;
    return tmpl->Clone(world, position, rotation).template Get<T>();
}

}  // namespace engine
