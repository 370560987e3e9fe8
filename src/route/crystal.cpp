/*
 * Decides when a crystal is collected and when it merely disappears. A "Player" collider entering
 * it plays the sound and counts it, while a "Platform" collider leaving it does neither; both end
 * in a FadeDestroyer call. Reset puts back collider, scale and colour so the same object can be
 * laid again.
 */
#include "route/crystal.h"

#include "effects/fade_destroyer.h"
#include "game/twirlix_game.h"
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

using namespace engine;

// With no children the reference stays empty and OnFrame has nothing to turn.
void Crystal::OnStart() {
    const auto& children = object().Children();
    effect = children.empty() ? Ref<Object>() : Ref<Object>(children.front());
}

void Crystal::OnFrame() {
    if (Object* e = effect.get()) e->RotateLocal({0, 0, 1}, 30 * world().Time().delta);
}

Crystal* Crystal::Reset() {
    if (Collider2D* c = object().GetInChildren<Collider2D>()) c->SetEnabled(true);
    object().SetActive(true);
    object().SetLocalScale({1, 1, 1});
    for (SpriteRenderer* sr : object().GetAllInChildren<SpriteRenderer>())
        sr->color = Color::White();
    return this;
}

void Crystal::OnTriggerBegin(Collider2D& other) {
    if (other.object().tag != "Player") return;
    if (SoundSource* s = audioSource.get()) s->Play();
    TwirlixGame::CollectCrystal();
    // The collider stays on during the fade, so another ball touching it now still counts.
    FadeDestroyer::DestroyObject(&object(), 0.4f, 2, false, true);
}

void Crystal::OnTriggerEnd(Collider2D& other) {
    if (other.object().tag != "Platform") return;
    FadeDestroyer::DestroyObject(&object(), 0.1f, 0, true, true);
}
