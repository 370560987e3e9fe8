/*
 * Runs one burst as a routine that raises the alpha of its child sprites frame by frame, then
 * hands its object to FadeDestroyer.
 */
#include "play/perfect_particles.h"

#include "effects/fade_destroyer.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"

using namespace engine;

namespace {
constexpr float kFadeIn = 0.1f;
}  // namespace

void PerfectParticles::OnStart() {
    StartRoutine(Burst());
}

Routine PerfectParticles::Burst() {
    float t = 0;
    do {
        // At t = 0.05 the alpha is 0.5.
        const Color c = Color::White().WithAlpha(t / kFadeIn);
        for (SpriteRenderer* sr : object().GetAllInChildren<SpriteRenderer>()) sr->color = c;
        co_await EndOfFrame{};
        t += world().Time().delta;
    } while (t <= kFadeIn);
    FadeDestroyer::DestroyObject(&object(), 0.25f, 2, true, false);
}
