#pragma once
// Small touches that scene designers attach to objects; no game code calls them.
//   SpriteShadow     a flat drop shadow under a sprite
//   Pin              keeps an object at a fixed world offset from another
//   RigidbodyRandom  one random kick for a body as it comes into the scene
//   DestroyEvent     an event raised when its object is destroyed
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {
class SpriteRenderer;
}

/// Needs a SpriteRenderer on its object (the caster).
class SpriteShadow : public engine::Component {
  public:
    /// The renderer of the shadow object made at start.
    engine::Ref<engine::SpriteRenderer> shadowSprite;
    /// World units from the caster; the +1 in z puts the shadow farther from the camera.
    engine::Vec3 offsets{0, -0.0625f, 1};
    /// Black at one-eighth opacity by default.
    engine::Color shadowColor{0, 0, 0, 0.125f};

    void OnStart() override;
    void OnAfterFrame() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
    engine::Object* ShadowObject() const;
};

class Pin : public engine::Component {
  public:
    engine::Ref<engine::Object> pinTo;  ///< the object followed
    engine::Vec3 offset;                ///< world units from pinTo

    void OnAfterFrame() override;
};

/// Needs a Rigidbody2D on its object.
class RigidbodyRandom : public engine::Component {
  public:
    /// The largest kick, as an impulse; the kick is this times a random fraction in [0, 1].
    engine::Vec2 force;

    void OnStart() override;

  private:
    engine::Routine Kick();
};

class DestroyEvent : public engine::Component {
  public:
    engine::Event onDestroy;

    void OnDestroyed() override;
};
