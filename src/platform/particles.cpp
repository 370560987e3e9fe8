/*
 * Keeps a list of short-lived particles in world space, moves them each frame and draws them as
 * sprites. Emit appends new ones with random direction, speed, spin and lifetime; OnFrame ages
 * them and drops the expired. Drawing happens apart from this, in a listener that OnEnabled adds
 * to the draw system and that reads the same list.
 */
#include "platform/particles.h"

#include <cmath>

#include "platform/draw_system.h"
#include "platform/random.h"
#include "platform/world.h"

namespace engine {

void ParticleSystem::Emit(int count) {
    const Vec3 origin = object().Position();
    for (int i = 0; i < count; ++i) {
        float dir = Random::Range(0.0f, 360.0f) * kDegToRad;
        float speed = Random::Range(speedMin, speedMax);
        particles_.push_back({origin,
                              {std::cos(dir) * speed, std::sin(dir) * speed},
                              Random::Range(0.0f, 360.0f),
                              Random::Range(-spinMax, spinMax),
                              0,
                              Random::Range(lifetimeMin, lifetimeMax)});
    }
}

void ParticleSystem::OnEnabled() {
    // Enabling can happen repeatedly, and a second listener would draw each particle twice.
    // Without a draw system the flag stays false, so the next enable tries again.
    if (subscribed_) return;
    if (DrawSystem* draw = DrawSystem::Current()) {
        subscribed_ = true;
        draw->onParticleDraw.AddListener(
            [this](DrawSystem& d) {
                if (!IsActiveAndEnabled() || !sprite.image) return;
                for (const Particle& p : particles_) {
                    float t = p.life > 0 ? p.age / p.life : 1;
                    float size = sizeStart + (sizeEnd - sizeStart) * t;
                    d.SubmitWorldSprite(*sprite.image, p.position, {size, size}, p.angle,
                                        Lerp(startColor, endColor, t), sortOrder);
                }
            },
            this);
    }
}

void ParticleSystem::OnFrame() {
    const float dt = World::Current().Time().delta;
    // With drag 2.5 and dt 0.1 a particle keeps 0.75 of its velocity. At dt 0.5 the factor would
    // be -0.25, so the clamp stops the particle instead of reversing it.
    const float keep = std::max(0.0f, 1 - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.position += Vec3{p.velocity.x * dt, p.velocity.y * dt, 0};
        p.velocity = p.velocity * keep;
        p.angle += p.spin * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
}

}  // namespace engine
