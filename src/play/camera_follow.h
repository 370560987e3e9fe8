#pragma once
// On the main camera: glides the camera towards the tile the rod last pinned a ball to.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class CameraFollow : public engine::Component {
  public:
    /// What the camera follows; may be none (the camera then stays where it is).
    engine::Ref<engine::Object> target;
    /// Share of the remaining distance covered per physics step, per axis; used clamped to 0..1.
    engine::Vec2 lerp{0.1f, 0.1f};
    /// Where the camera sits relative to the target, world units.
    engine::Vec2 offset;

    engine::Object* Target() const { return target.get(); }
    void SetTarget(engine::Object* o) { target = engine::Ref<engine::Object>(o); }

    /// One glide step towards target + offset; the zoom is the rod's business.
    void OnStep() override;
};
