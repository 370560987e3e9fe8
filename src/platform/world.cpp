/*
 * Drives the game from one object: it owns the objects, calls component and system hooks in a
 * fixed order each frame, resumes coroutines and swaps scenes. Hooks may create, destroy, stop or
 * request things while lists are being walked, so much of the work is split into marking now and
 * acting later. Destroy only sets flags that ProcessDestroys acts on, LoadScene leaves a request
 * that the end of Frame picks up, and a killed routine keeps its slot until CompactRoutines. Frame
 * keeps the clocks that routine waits are measured against, and a component's deactivation or
 * destruction ends its routines through StopRoutines.
 */
#include "platform/world.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

#include "platform/backend/engine_context.h"
#include "platform/log.h"
#include "platform/require.h"

namespace engine {

namespace {
// The most real time one frame may turn into game time. After a 2 s hitch at time scale 1, game
// time moves by 1/3 s, about 16 fixed steps of 0.02 s instead of 100.
constexpr double kMaxDelta = 1.0 / 3.0;

// Microseconds since the last call, for the costs of a frame's phases.
class PhaseClock {
  public:
    // Each call also restarts the clock, so successive laps split a frame without gaps: work
    // placed between two laps is charged to the later one.
    double Lap() {
        const auto now = std::chrono::steady_clock::now();
        const double micros = std::chrono::duration<double, std::micro>(now - last_).count();
        last_ = now;
        return micros;
    }

  private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};
}  // namespace

// One started coroutine. Slots are held by unique_ptr, so a reference to one stays valid when a
// running routine starts others and the list grows.
struct World::RoutineSlot {
    Routine::Handle handle;
    Component* owner = nullptr;
    // Outlives the component, so it can be asked whether `owner` may still be dereferenced.
    std::shared_ptr<LifeToken> ownerToken;
    std::uint64_t id = 0;
    std::uint64_t serial = 0;  ///< order of the latest suspension
    // True while the coroutine's body is executing, when its frame must not be destroyed.
    bool running = false;
    // A stop that arrived while running; FinishSuspend carries it out at the next suspension.
    bool stopRequested = false;
    // The handle is already destroyed; the slot only waits to be removed from the list.
    bool dead = false;
};

World& World::Current() {
    return *Require(engine::Context().world.current, "the current world (an engine)");
}
World* World::CurrentOrNull() {
    return engine::Context().world.current;
}
void World::SetCurrent(World* world) {
    engine::Context().world.current = world;
}

// The first world becomes the current one; a second world made beside it does not take its place.
World::World() {
    if (!CurrentOrNull()) SetCurrent(this);
}

// Objects go while the current pointer is still set, so hooks that run during teardown can still
// reach this world through Current.
World::~World() {
    DestroyEverything();
    if (CurrentOrNull() == this) SetCurrent(nullptr);
}

// ---------------------------------------------------------------- objects

Object& World::CreateObject(std::string name, Object* parent) {
    // The object lives on the heap, so the returned reference survives growth of objects_. It ends
    // when ProcessDestroys frees the object.
    auto obj = std::make_unique<Object>(*this, std::move(name));
    Object* raw = obj.get();
    objects_.push_back(std::move(obj));
    if (parent) raw->SetParent(parent, false);
    return *raw;
}

void World::Destroy(Object* object) {
    // Null and an object already marked are ignored, so destroying twice is harmless.
    if (!object || object->destroyed_) return;
    // Mark the subtree now so searches skip it; the objects go at the end of the frame.
    std::vector<Object*> stack{object};
    // An explicit stack walks the subtree without recursion. Components are marked along with
    // their objects, which makes the hook loops skip them for the rest of the frame.
    while (!stack.empty()) {
        Object* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto& c : o->components_) c->destroyed_ = true;
        for (Object* ch : o->children_) stack.push_back(ch);
    }
    pendingDestroys_ = true;
}

// Marks this component alone; its object and sibling components live on.
void World::Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    component->destroyed_ = true;
    pendingDestroys_ = true;
}

std::vector<Object*> World::Roots() const {
    std::vector<Object*> out;
    for (auto& o : objects_)
        if (!o->parent_ && !o->destroyed_) out.push_back(o.get());
    return out;
}

// A linear scan of objects_, so among equal names the one created first wins. Inactive and
// destroyed objects do not match.
Object* World::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->activeInHierarchy_ && o->name == name) return o.get();
    return nullptr;
}

// OnCreated runs once in a component's life, while OnEnabled can run again after each OnDisabled.
// Both flags are set before their hook, so a nested call from inside the hook does not repeat it.
// The second destroyed_ test is needed because OnCreated may destroy the component.
void World::RunCreatedAndEnabled(Component& c) {
    if (c.destroyed_) return;
    if (!c.created_) {
        c.created_ = true;
        c.OnCreated();
    }
    if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.object_->activeInHierarchy_) {
        c.enabledCalled_ = true;
        c.OnEnabled();
    }
}

// Touches only the components of `o` itself, not its children. Routines are stopped for good on
// deactivation: activating the object again does not bring them back.
void World::OnObjectActiveChanged(Object& o, bool nowActive) {
    // An index with the size read anew each time, because a hook may add components and reallocate
    // the vector. The loops over components_ below do the same.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (c.destroyed_) continue;
        if (nowActive) {
            RunCreatedAndEnabled(c);
        } else {
            StopRoutines(c);
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                c.OnDisabled();
            }
        }
    }
}

// ---------------------------------------------------------------- frame

void World::AddSystem(WorldSystem* system) {
    // Systems are not owned and are called in the order they were added. There is no duplicate
    // check: adding one twice calls it twice.
    systems_.push_back(system);
}
void World::RemoveSystem(WorldSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// Components appended during a pass are reached in that same pass; another pass catches those that
// became active after the index had gone by. The limit of 16 ends a chain of starts that keeps
// feeding itself, and the rest start next frame.
void World::RunStarts() {
    // Components made by a start call start in the same frame, as long as any are left.
    for (int pass = 0; pass < 16; ++pass) {
        bool any = false;
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            // An inactive component stays unstarted and is looked at again each frame until it is
            // active.
            if (c->started_ || c->destroyed_ || !c->IsActiveAndEnabled()) continue;
            c->started_ = true;
            any = true;
            c->OnStart();
        }
        if (!any) break;
    }
}

void World::Frame(double realDeltaSeconds) {
    if (realDeltaSeconds < 0) realDeltaSeconds = 0;
    time_.frame++;
    time_.unscaledDelta = static_cast<float>(realDeltaSeconds);
    // The clamp comes before the scale: 0.5 s of real time at scale 2 gives 1/3 * 2, about 0.667 s
    // of game time. Real time below takes the full delta.
    time_.delta = static_cast<float>(std::min(realDeltaSeconds, kMaxDelta) * time_.timeScale);
    time_.time += time_.delta;
    time_.realTime += realDeltaSeconds;
    costs_ = FrameCosts{};
    PhaseClock clock;

    RunStarts();
    costs_.starts = clock.Lap();

    fixedAccumulator_ += time_.delta;
    const double step = time_.fixedDelta;
    // Whole steps are taken out and the remainder is carried over: 0.015 s carried plus a 0.017 s
    // delta gives one 0.02 s step and leaves 0.012 s. The small tolerance stops rounding from
    // pushing a due step into the next frame.
    while (fixedAccumulator_ + 1e-7 >= step) {
        fixedAccumulator_ -= step;
        inFixedStep_ = true;
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (!c->noStepHook_ && c->started_ && !c->destroyed_ && c->IsActiveAndEnabled())
                c->OnStep();
        }
        // Iterates over a copy, since a system may add or remove systems from its hook; such a
        // change counts from the next loop over systems_.
        for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnFixedStep(time_.fixedDelta);
        inFixedStep_ = false;
        ++costs_.stepCount;
    }
    costs_.steps = clock.Lap();

    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnPointerPhase();

    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->noFrameHook_ && c->started_ && !c->destroyed_ && c->IsActiveAndEnabled())
            c->OnFrame();
    }

    // After the OnFrame calls, so a routine started in one of them has been suspended in this
    // frame and waits at least until the next.
    ResumeTimed();

    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->noAfterFrameHook_ && c->started_ && !c->destroyed_ && c->IsActiveAndEnabled())
            c->OnAfterFrame();
    }

    costs_.update = clock.Lap();

    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnDraw();
    costs_.draw = clock.Lap();

    ResumeEndOfFrame();
    // Only after both resume passes, which walk routines_ by index and rely on slots keeping their
    // places.
    CompactRoutines();
    costs_.endOfFrame = clock.Lap();

    if (pendingDestroys_) ProcessDestroys();
    costs_.cleanup = clock.Lap();

    if (requestedScene_) {
        // The request is cleared before the load, so a LoadScene call made by the builder or a
        // listener is kept for the end of the next frame.
        int index = *requestedScene_;
        requestedScene_.reset();
        PerformSceneLoad(index, std::exchange(requestedSceneRequest_, {}));
        costs_.load = clock.Lap();
        costs_.loadedScene = index;
    }

    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnFrameEnd();
    // Added to the lap taken after ProcessDestroys. A scene load in between has its own lap and is
    // not counted as cleanup.
    costs_.cleanup += clock.Lap();
}

// Components hear of the pause first, then systems. OnFrameEnd follows at once, so housekeeping
// done there does not wait for another Frame call.
void World::NotifyAppPaused(bool paused) {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->IsActiveAndEnabled()) c->OnAppPaused(paused);
    }
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnAppPaused(paused);
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnFrameEnd();
}

void World::NotifyAppQuitting() {
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (!c->destroyed_ && c->IsActiveAndEnabled()) c->OnAppQuitting();
    }
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnAppQuitting();
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnFrameEnd();
}

// ---------------------------------------------------------------- routines

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    // Release hands over the coroutine, so from here it must be either destroyed or stored in a
    // slot.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (owner.destroyed_ || !owner.object_->activeInHierarchy_) {
        // A routine cannot start on an inactive object.
        h.destroy();
        return {};
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->handle = h;
    slot->owner = &owner;
    slot->ownerToken = owner.Token();
    slot->id = nextRoutineId_++;
    RoutineSlot& ref = *slot;
    routines_.push_back(std::move(slot));
    RoutineId id{ref.id};
    // Runs the routine at once up to its first suspension. It may already be finished when the id
    // is returned.
    Resume(ref);
    return id;
}

// The wait is cleared first, so a suspension that sets none leaves None, which neither resume pass
// picks up.
void World::Resume(RoutineSlot& slot) {
    slot.running = true;
    slot.handle.promise().wait = WaitKind::None;
    slot.handle.resume();
    slot.running = false;
    FinishSuspend(slot);
}

// Ends a finished or stopped routine, otherwise stamps its new wait. Deadlines are absolute: a
// wait of 0.5 game seconds begun at time 10 is due at 10.5. sinceFrame keeps ResumeTimed from
// resuming it in the same frame.
void World::FinishSuspend(RoutineSlot& slot) {
    if (slot.handle.done() || slot.stopRequested) {
        KillSlot(slot);
        return;
    }
    auto& p = slot.handle.promise();
    p.sinceFrame = time_.frame;
    slot.serial = ++waitSerial_;
    if (p.wait == WaitKind::GameSeconds) p.until = time_.time + p.duration;
    if (p.wait == WaitKind::RealSeconds) p.until = time_.realTime + p.duration;
}

void World::KillSlot(RoutineSlot& slot) {
    if (slot.dead) return;
    // Destroying a coroutine that is not suspended is undefined behaviour, so a routine that stops
    // itself, or its own owner's routines, is only flagged here.
    if (slot.running) {
        slot.stopRequested = true;
        return;
    }
    // Set before destroy(), which runs the destructors of the routine's locals; a stop call made
    // from one of them then returns at the top.
    slot.dead = true;
    if (slot.handle) slot.handle.destroy();
    slot.handle = {};
}

// Ids count up from 1 and are not handed out again, so the id of a routine long finished matches
// nothing.
void World::StopRoutine(RoutineId id) {
    for (auto& s : routines_)
        if (s->id == id.value) KillSlot(*s);
}

void World::StopRoutines(Component& owner) {
    for (auto& s : routines_)
        if (!s->dead && s->owner == &owner) KillSlot(*s);
}

int World::RunningRoutineCount() const {
    int n = 0;
    for (auto& s : routines_)
        if (!s->dead && !s->stopRequested) ++n;
    return n;
}

// The token must be tested first: the owner may already be freed, and the short circuit keeps it
// from being touched.
static bool OwnerUsable(const std::shared_ptr<LifeToken>& token, Component* owner) {
    return token->alive && !owner->IsDestroyed() && owner->object().ActiveInHierarchy();
}

void World::ResumeTimed() {
    // The count is fixed up front, so routines started by a resumed one are left out of this pass.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot& s = *routines_[i];
        if (s.dead || s.running) continue;
        if (!OwnerUsable(s.ownerToken, s.owner)) {
            KillSlot(s);
            continue;
        }
        auto& p = s.handle.promise();
        // A routine suspended in frame 7 is considered from frame 8 on, even when it waits for
        // zero seconds.
        if (p.sinceFrame >= time_.frame) continue;
        bool ready = false;
        switch (p.wait) {
            case WaitKind::NextFrame:
                ready = true;
                break;
            case WaitKind::GameSeconds:
                // The margin absorbs rounding in the summed deltas, so a wait does not last a
                // frame longer for a tiny shortfall.
                ready = time_.time + 1e-6 >= p.until;
                break;
            case WaitKind::RealSeconds:
                ready = time_.realTime + 1e-6 >= p.until;
                break;
            default:
                break;
        }
        if (ready) Resume(s);
    }
}

void World::ResumeEndOfFrame() {
    // Only waits already in place now are served. With 40 here, a routine stamped 38 resumes; if
    // it waits for the end of the frame again it is stamped 41 and stays until the next frame.
    const std::uint64_t before = waitSerial_;
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineSlot& s = *routines_[i];
        if (s.dead || s.running) continue;
        if (!OwnerUsable(s.ownerToken, s.owner)) {
            KillSlot(s);
            continue;
        }
        if (s.handle.promise().wait != WaitKind::EndOfFrame || s.serial > before) continue;
        Resume(s);
    }
}

void World::CompactRoutines() {
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const std::unique_ptr<RoutineSlot>& s) { return s->dead; }),
                    routines_.end());
}

// ---------------------------------------------------------------- destruction

void World::DestroyComponentNow(Component& c) {
    // The order matters: routines stop first, then OnDisabled runs if OnEnabled did, then
    // OnDestroyed if OnCreated did. The memory stays until ProcessDestroys erases it, and callers
    // check IsAlive so the hooks run once.
    StopRoutines(c);
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisabled();
    }
    if (c.created_) c.OnDestroyed();
    c.MarkDead();
}

void World::DestroyNow(Object& o) {
    // Children go before their parent, over a copy because hooks may change the child list.
    for (Object* child : std::vector<Object*>(o.children_)) DestroyNow(*child);
    o.destroyed_ = true;
    for (auto& c : o.components_) {
        c->destroyed_ = true;
        if (c->IsAlive()) DestroyComponentNow(*c);
    }
    o.MarkDead();
}

void World::ProcessDestroys() {
    // Several passes: OnDestroyed calls may destroy more.
    for (int pass = 0; pass < 8 && pendingDestroys_; ++pass) {
        // Cleared before the hooks run, so a Destroy call from one of them sets it again and
        // brings another pass. If it is still set after 8 passes, the next call goes on from
        // there.
        pendingDestroys_ = false;
        for (size_t i = 0; i < objects_.size(); ++i) {
            Object& o = *objects_[i];
            if (!o.IsAlive()) continue;
            if (o.destroyed_) {
                // Only the top of a destroyed subtree starts the teardown. A child listed before
                // its destroyed parent is skipped here and reached through DestroyNow's recursion.
                if (!o.parent_ || !o.parent_->destroyed_) DestroyNow(o);
                continue;
            }
            for (auto& c : o.components_)
                if (c->destroyed_ && c->IsAlive()) DestroyComponentNow(*c);
        }
        // Unlist the dead before freeing them.
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [](Component* c) { return !c->IsAlive(); }),
                          components_.end());
        // Detach and free what died.
        for (auto& o : objects_) {
            // Survivors drop their dead components and their pointers to dead children here,
            // before the last erase frees those children.
            if (o->IsAlive()) {
                auto& comps = o->components_;
                comps.erase(std::remove_if(
                                comps.begin(), comps.end(),
                                [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); }),
                            comps.end());
                auto& ch = o->children_;
                ch.erase(
                    std::remove_if(ch.begin(), ch.end(), [](Object* x) { return !x->IsAlive(); }),
                    ch.end());
            }
        }
        CompactRoutines();
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(),
                           [](const std::unique_ptr<Object>& o) { return !o->IsAlive(); }),
            objects_.end());
    }
}

void World::DestroyEverything() {
    // Roots are enough, as Destroy marks the whole subtree; objects kept across scene loads go
    // too.
    for (auto& o : objects_)
        if (!o->parent_) Destroy(o.get());
    ProcessDestroys();
    for (auto& s : routines_) KillSlot(*s);
    routines_.clear();
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(int index, std::string name, SceneBuilder build) {
    // Registering a number again replaces the earlier scene.
    scenes_[index] = SceneEntry{std::move(name), std::move(build)};
}

bool World::HasScene(int index) const {
    return scenes_.count(index) != 0;
}

// The map is ordered by number, so when two scenes share a name the lowest number is returned.
std::optional<int> World::SceneIndexByName(std::string_view name) const {
    for (auto& [index, entry] : scenes_)
        if (entry.name == name) return index;
    return std::nullopt;
}

std::vector<std::pair<int, std::string>> World::Scenes() const {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& [index, entry] : scenes_) out.emplace_back(index, entry.name);
    return out;
}

// Only records the request. An unknown number is reported and leaves an earlier request of the
// same frame in force.
void World::LoadScene(int index, std::any request) {
    if (!HasScene(index)) {
        Diagnostic("no scene " + std::to_string(index) + " to load");
        return;
    }
    requestedScene_ = index;
    requestedSceneRequest_ = std::move(request);
}

void World::LoadScene(std::string_view name, std::any request) {
    if (auto index = SceneIndexByName(name)) {
        requestedScene_ = *index;
        requestedSceneRequest_ = std::move(request);
    } else {
        Diagnostic("no scene named \"" + std::string(name) + "\" to load");
    }
}

// Does not touch a request already pending, which is still carried out at the end of the next
// frame.
void World::LoadSceneNow(int index, std::any request) {
    if (!HasScene(index)) {
        Diagnostic("no scene " + std::to_string(index) + " to load");
        return;
    }
    PerformSceneLoad(index, std::move(request));
}

std::string World::CurrentSceneName() const {
    return SceneName(currentScene_);
}

std::string World::SceneName(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() ? std::string() : it->second.name;
}

// The old objects are fully destroyed before the scene number and request change, so their
// OnDestroyed hooks still read the old ones, while the builder already sees the new.
void World::PerformSceneLoad(int index, std::any request) {
    for (WorldSystem* s : std::vector<WorldSystem*>(systems_)) s->OnSceneUnloading();
    // keep_ is checked on roots alone: a child goes or stays with its root.
    for (auto& o : objects_)
        if (!o->parent_ && !o->keep_) Destroy(o.get());
    ProcessDestroys();
    currentScene_ = index;
    sceneRequest_ = std::move(request);
    ++sceneLoads_;
    auto build = scenes_.at(index).build;  // copy: a builder may register scenes
    build(*this);
    onSceneLoaded.Invoke(index);
}

void World::WrongSceneRequest(const std::type_info& asked) const {
    // A scene reading a request it was not sent is a fault in the code, not in the player's
    // data: going on with defaults would hide it, so it stops here where a test sees it.
    Diagnostic("scene " + std::to_string(currentScene_) + " \"" + CurrentSceneName() +
               "\" was loaded with a request of type " + sceneRequest_.type().name() +
               " but reads one of type " + asked.name());
    // Does not return, which is why SceneRequest can end without a return value after calling
    // this.
    std::abort();
}

// ---------------------------------------------------------------- templates

Object& ObjectTemplate::Clone(World& world, Vec3 position, Quat rotation) const {
    // Placed after the build, so a position or rotation the builder gives the root is overwritten.
    Object& root = world.CreateObject(name_);
    build_(root);
    root.SetPosition(position);
    root.SetRotation(rotation);
    return root;
}

// Parented before the build, so a transform the builder gives the root is kept, relative to
// `parent`.
Object& ObjectTemplate::CloneUnder(World& world, Object& parent) const {
    Object& root = world.CreateObject(name_);
    root.SetParent(&parent, false);
    build_(root);
    return root;
}

}  // namespace engine
