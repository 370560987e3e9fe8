#pragma once
// Pointer routing and UI fades. The app and tests queue raw pointer events; in the world's
// pointer phase the system first advances every running UI fade, then delivers the events:
// a press goes to the receiver above the topmost graphic under it, moves (as drags) and the
// release go to whatever took that pointer's press, and a release over the same receiver clicks
// it. A pressed pointer counts as dragging once it has travelled past a small threshold, so the
// wobble of a tap does not turn a dial. A key that a receiver lists as a tap key is delivered
// the same way, as a press and release at the middle of that receiver, before the frame's pointer
// events.
#include <vector>

#include "platform/ref.h"
#include "platform/ui.h"
#include "platform/world.h"

namespace engine {

class UiSystem : public WorldSystem {
  public:
    /// Screen pixels a pressed pointer must travel from its press before its moves are drags.
    static constexpr float kDragThresholdPx = 8;

    /// Queues a pointer event at a screen pixel (y down); delivered in the next pointer phase.
    void QueuePointer(PointerEvent::Kind kind, int pointerId, Vec2 screenPx);
    void OnPointerPhase() override;
    void OnSceneUnloading() override;

    /// The topmost graphic under a screen pixel that takes pointers, or nullptr.
    Graphic* RaycastGraphic(Vec2 screenPx);
    /// The object a press at this pixel would go to, or nullptr.
    Object* ReceiverAt(Vec2 screenPx);
    /// The object holding this pointer's press, or nullptr.
    Object* PressTarget(int pointerId) const;

  private:
    struct Queued {
        PointerEvent::Kind kind;
        int pointerId;
        Vec2 position;
    };
    struct Pointer {
        int id;
        Ref<Object> target;
        Vec2 last;
        bool pressed;
        Vec2 pressedAt;         ///< where the press began
        bool dragging = false;  ///< travelled past the drag threshold since the press
    };
    void Deliver(const Queued& q);
    /// Queues the presses of this frame's tap keys on the receivers that listen for them.
    void QueueKeyTaps();
    Pointer& PointerFor(int id, Vec2 position);
    std::vector<Queued> queue_;
    std::vector<Queued> delivering_;
    std::vector<Pointer> pointers_;
    std::vector<Canvas*> canvases_;
};

}  // namespace engine
