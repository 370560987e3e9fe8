/*
 * Fades an object out over several frames and then destroys or hides it. DestroyObject finds the
 * registered service, deals with the colliders straight away and hands the rest to the Fade
 * routine, which runs on the service. A hidden object keeps the alpha, scale and collider state it
 * ended with, so whoever reuses it has to restore them.
 */
#include "effects/fade_destroyer.h"

#include "game/game_context.h"
#include "platform/physics.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

void FadeDestroyer::OnStart() {
    world().Context<GameContext>().parts.fadeDestroyer = Ref<FadeDestroyer>(this);
}

void FadeDestroyer::DestroyObject(Object* o, float fadeTime, float scale, bool destroyColliders,
                                  bool setInactive) {
    if (!o) return;
    FadeDestroyer* service = o->world().Context<GameContext>().parts.fadeDestroyer.get();
    if (!service) return;
    if (destroyColliders) {
        for (Collider2D* c : o->GetAllInChildren<Collider2D>()) {
            if (setInactive)
                c->SetEnabled(false);
            else
                o->world().Destroy(c);
        }
    }
    service->StartRoutine(service->Fade(Args(o, fadeTime, scale, setInactive)));
}

Routine FadeDestroyer::Fade(Args args) {
    Object* go = args.go.get();
    if (!go) co_return;
    for (Graphic* g : go->GetAllInChildren<Graphic>()) g->CrossFadeAlpha(0, args.time, true);
    const Vec3 initialScale = go->LocalScale();
    float i = 0;
    for (;;) {
        // The object may have been destroyed during the wait, so the reference is resolved anew
        // each frame.
        go = args.go.get();
        if (!go || go->IsDestroyed()) co_return;
        if (i > args.time) {
            if (args.setInactive)
                go->SetActive(false);
            else
                go->world().Destroy(go);
            co_return;
        }
        const float a = Clamp01(1 - i / args.time);
        // Alpha is only ever lowered: a sprite that starts at 0.5 stays there until half the time
        // has passed.
        for (SpriteRenderer* sr : go->GetAllInChildren<SpriteRenderer>())
            if (sr->color.a > a) sr->color = sr->color.WithAlpha(a);
        if (args.scale != 1)
            go->SetLocalScale(Lerp(initialScale, initialScale * args.scale, i / args.time));
        co_await EndOfFrame{};
        i += World::Current().Time().delta;
    }
}
