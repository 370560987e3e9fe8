/*
 * Gives scene objects small behaviours driven by component callbacks alone. The shadow is a second
 * object created at start, then moved, switched and destroyed along with its caster through one
 * stored reference. The random kick runs as a routine, so it can wait out the frame it starts in.
 */
#include "effects/small_effects.h"

#include "platform/physics.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

using namespace engine;

// ---------------------------------------------------------------- SpriteShadow

Object* SpriteShadow::ShadowObject() const {
    SpriteRenderer* shade = shadowSprite.get();
    return shade ? &shade->object() : nullptr;
}

// Sprite, size and colour are copied once, so later changes to the caster's picture do not reach
// the shadow.
void SpriteShadow::OnStart() {
    Object& shadowObject = world().CreateObject("shadow");
    auto* shade = shadowObject.Add<SpriteRenderer>();
    if (const SpriteRenderer* caster = Get<SpriteRenderer>()) {
        shade->sprite = caster->sprite;
        // The drawn size belongs to the picture here, so it travels with the sprite.
        shade->size = caster->size;
    }
    shade->color = shadowColor;
    shadowSprite = Ref<SpriteRenderer>(shade);
}

void SpriteShadow::OnAfterFrame() {
    Object* shadowObject = ShadowObject();
    if (!shadowObject) return;
    // The offset is added in world axes and does not turn with the caster: (2, 3, 0) gives (2,
    // 2.9375, 1) by default.
    shadowObject->SetPosition(object().Position() + offsets);
    shadowObject->SetRotation(object().Rotation());
}

void SpriteShadow::OnEnabled() {
    if (Object* shadowObject = ShadowObject()) shadowObject->SetActive(true);
}

void SpriteShadow::OnDisabled() {
    if (Object* shadowObject = ShadowObject()) shadowObject->SetActive(false);
}

void SpriteShadow::OnDestroyed() {
    if (Object* shadowObject = ShadowObject()) world().Destroy(shadowObject);
}

// ---------------------------------------------------------------- Pin

void Pin::OnAfterFrame() {
    if (const Object* target = pinTo.get()) object().SetPosition(target->Position() + offset);
}

// ---------------------------------------------------------------- RigidbodyRandom

void RigidbodyRandom::OnStart() {
    StartRoutine(Kick());
}

Routine RigidbodyRandom::Kick() {
    const Ref<Rigidbody2D> body(Get<Rigidbody2D>());
    // Whoever cloned the object may switch its body to simulated later in this same frame.
    co_await EndOfFrame{};
    // Looked up again because the body may have gone during the wait.
    Rigidbody2D* rb = body.get();
    if (!rb || !rb->Simulated()) co_return;
    rb->AddAngularImpulse(Random::Range(-10.0f, 10.0f));
    // One fraction scales both axes, so the kick keeps the direction of force: (4, 8) at 0.5 gives
    // (2, 4).
    rb->AddImpulse(force * Random::Value());
}

// ---------------------------------------------------------------- DestroyEvent

void DestroyEvent::OnDestroyed() {
    onDestroy.Invoke();
}
