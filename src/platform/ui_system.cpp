/*
 * Turns queued pointer events and tap keys into OnPointerDown, OnDrag, OnPointerUp and OnClick
 * calls on components. Events gather in queue_, are swapped into delivering_ once per pointer
 * phase, and pass one by one through Deliver. What a pointer pressed is remembered in pointers_ by
 * id from frame to frame, so moves and releases follow the press instead of a new hit test. Hit
 * tests run from the canvas drawn last to the first, then climb the parents to an object that
 * accepts pointers.
 */
#include "platform/ui_system.h"

#include <algorithm>

#include "platform/input.h"

namespace engine {

namespace {

bool HasReceiver(const Object& o) {
    for (const auto& c : o.Components()) {
        auto* r = dynamic_cast<const PointerReceiver*>(c.get());
        if (r && r->IsActiveAndEnabled() && r->ReceivesPointer()) return true;
    }
    return false;
}

enum class Call { Down, Up, Drag, Click };

// Offers the call to every enabled component of the target, not just to pointer receivers. The
// enabled check is made per component, so one handler can switch off a later one before its turn.
void Send(Object& target, Call call, const PointerEvent& e) {
    if (!target.IsAlive() || !target.ActiveInHierarchy()) return;
    // By index: a handler may add components to its own object.
    const auto& comps = target.Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        switch (call) {
            case Call::Down:
                c->OnPointerDown(e);
                break;
            case Call::Up:
                c->OnPointerUp(e);
                break;
            case Call::Drag:
                c->OnDrag(e);
                break;
            case Call::Click:
                c->OnClick(e);
                break;
        }
    }
}

}  // namespace

void UiSystem::QueuePointer(PointerEvent::Kind kind, int pointerId, Vec2 screenPx) {
    queue_.push_back({kind, pointerId, screenPx});
}

void UiSystem::QueueKeyTaps() {
    World* world = World::CurrentOrNull();
    if (!Input::AnyKeyDown() || !world) return;
    std::vector<Queued> taps;
    for (PointerReceiver* r : world->FindAll<PointerReceiver>()) {
        if (!r->ReceivesPointer()) continue;
        for (Key k : r->tapKeys) {
            if (!Input::KeyDown(k)) continue;
            const RectTransform* rt = r->object().Get<RectTransform>();
            const std::optional<std::array<Vec2, 4>> corners =
                rt ? rt->ScreenCorners() : std::nullopt;
            // Without corners there is no point to press, whichever key went down, so the
            // remaining keys are skipped too.
            if (!corners) break;
            const Vec2 middle = ((*corners)[0] + (*corners)[2]) * 0.5f;
            // The tap must pass the same hit test as a finger: a receiver whose middle is covered
            // by another one gets nothing.
            if (ReceiverAt(middle) != &r->object()) break;
            // Each key is a pointer of its own, apart from mouse (0) and fingers (1 and up).
            const int id = -1 - static_cast<int>(k);
            // A key of value 4 uses pointer id -5. Press and release share one point, so the drag
            // threshold is not reached.
            taps.push_back({PointerEvent::Kind::Down, id, middle});
            taps.push_back({PointerEvent::Kind::Up, id, middle});
            break;  // one press per receiver, however many of its keys went down
        }
    }
    queue_.insert(queue_.begin(), taps.begin(), taps.end());
}

void UiSystem::OnPointerPhase() {
    Graphic::AdvanceFades();
    QueueKeyTaps();
    // Handlers may queue more events; those wait for the next frame.
    delivering_.swap(queue_);
    for (const Queued& q : delivering_) Deliver(q);
    delivering_.clear();
}

// Forgetting the presses means that a release arriving after the load finds no pressed pointer and
// is dropped.
void UiSystem::OnSceneUnloading() {
    pointers_.clear();
    queue_.clear();
}

Graphic* UiSystem::RaycastGraphic(Vec2 screenPx) {
    Canvas::CollectInDrawOrder(canvases_);
    for (auto it = canvases_.rbegin(); it != canvases_.rend(); ++it)
        if (Graphic* g = (*it)->Raycast(screenPx)) return g;
    return nullptr;
}

// Only the topmost graphic is considered. If neither it nor an ancestor receives pointers, the
// result is null, so a plain graphic blocks receivers beneath it.
Object* UiSystem::ReceiverAt(Vec2 screenPx) {
    Graphic* g = RaycastGraphic(screenPx);
    if (!g) return nullptr;
    for (Object* o = &g->object(); o; o = o->Parent())
        if (HasReceiver(*o)) return o;
    return nullptr;
}

Object* UiSystem::PressTarget(int pointerId) const {
    for (const Pointer& p : pointers_)
        if (p.id == pointerId && p.pressed) return p.target.get();
    return nullptr;
}

// A new pointer starts with its last position at the current one, so its first delta is zero. The
// reference holds only until pointers_ next grows or is cleared.
UiSystem::Pointer& UiSystem::PointerFor(int id, Vec2 position) {
    for (Pointer& p : pointers_)
        if (p.id == id) return p;
    pointers_.push_back({id, nullptr, position, false, position, false});
    return pointers_.back();
}

void UiSystem::Deliver(const Queued& q) {
    Pointer& p = PointerFor(q.pointerId, q.position);
    PointerEvent e;
    e.kind = q.kind;
    e.pointerId = q.pointerId;
    e.position = q.position;
    e.delta = q.position - p.last;
    p.last = q.position;
    switch (q.kind) {
        case PointerEvent::Kind::Down: {
            Object* target = ReceiverAt(q.position);
            e.delta = {0, 0};
            e.pressTarget = target;
            p.target = Ref<Object>(target);
            p.pressed = true;
            p.pressedAt = q.position;
            p.dragging = false;
            if (target) Send(*target, Call::Down, e);
            break;
        }
        case PointerEvent::Kind::Move: {
            if (!p.pressed) break;
            // Measured straight from the press, not along the path: an offset of (3, 4) is 5 px
            // and no drag, (6, 8) is 10 px and is one. The flag then stays set even if the pointer
            // returns. OnDrag is sent below the threshold too, with e.dragging false.
            if ((q.position - p.pressedAt).Length() >= kDragThresholdPx) p.dragging = true;
            Object* target = p.target.get();
            e.pressTarget = target;
            e.dragging = p.dragging;
            if (target) Send(*target, Call::Drag, e);
            break;
        }
        case PointerEvent::Kind::Up: {
            if (!p.pressed) break;
            Object* target = p.target.get();
            // The press is cleared before the handlers run, so PressTarget already returns null
            // inside OnPointerUp.
            p.pressed = false;
            p.target.reset();
            e.pressTarget = target;
            e.dragging = p.dragging;
            p.dragging = false;
            if (!target) break;
            Send(*target, Call::Up, e);
            // The hit test is repeated after OnPointerUp, which may have hidden or covered the
            // target. A drag that ends over its own target still clicks, with e.dragging true.
            if (target->IsAlive() && ReceiverAt(q.position) == target)
                Send(*target, Call::Click, e);
            break;
        }
    }
}

}  // namespace engine
