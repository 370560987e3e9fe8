/*
 * Creates spark objects at the burst's position, each with its own random size, direction, speed,
 * spin and lifetime. Once launched, a spark needs nothing more from the burst: it moves, fades and
 * destroys itself frame by frame.
 */
#include "effects/level_burst.h"

#include "platform/sprite_renderer.h"
#include "platform/world.h"

using namespace engine;

namespace {

// One spark: drifts out, eases to a stop, shrinks and fades, then removes itself.
class BurstSpark : public Component {
  public:
    Vec3 velocity;
    float spin = 0;
    float life = 1;
    float age = 0;
    Color color;

    void OnFrame() override {
        const float dt = world().Time().delta;
        age += dt;
        if (age >= life) {
            world().Destroy(&object());
            return;
        }
        const float k = age / life;
        object().SetPosition(object().Position() + velocity * dt);
        // At 60 frames a second this keeps 95 % of the speed per frame; the clamp stops a frame
        // longer than 1/3 s from reversing the direction.
        velocity = velocity * (1 - Clamp01(3 * dt));
        object().RotateLocal({0, 0, 1}, spin * dt);
        object().SetLocalScale(Vec3(1, 1, 1) * (1 - 0.6f * k));
        if (auto* sr = object().Get<SpriteRenderer>()) sr->color = color.WithAlpha(1 - k * k);
    }
};

}  // namespace

float LevelBurst::Next() {
    // xorshift32: plenty for scattering sparks.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1. The state must never be 0,
    // which xorshift maps to itself.
    return static_cast<float>(state_ >> 8) / static_cast<float>(1u << 24);
}

void LevelBurst::Emit(int count) {
    const Vec3 origin = object().Position();
    for (int i = 0; i < count; ++i) {
        Object& o = world().CreateObject("spark");
        o.SetPosition(origin);
        auto* sr = o.Add<SpriteRenderer>();
        sr->sprite = sprite;
        const float s = size * (0.6f + 0.8f * Next());
        sr->size = {s, s};
        sr->color = color;
        sr->sortOrder = 50;
        auto* spark = o.Add<BurstSpark>();
        const float angle = Next() * 2 * kPi;
        // At speed 4 this gives 1.4 to 4 units a second.
        const float v = speed * (0.35f + 0.65f * Next());
        spark->velocity = {std::cos(angle) * v, std::sin(angle) * v, 0};
        spark->spin = (Next() - 0.5f) * 720;
        spark->life = lifetime * (0.7f + 0.6f * Next());
        spark->color = color;
        ++emitted_;
    }
}
