#pragma once
// Particle emission: bursts of small sprites that fly out from the object, spin, shrink and fade.
// Particles live in world space (they stay where they were emitted when the object moves).
#include <vector>

#include "platform/image.h"
#include "platform/object.h"

namespace engine {

class ParticleSystem : public Component {
  public:
    Sprite sprite;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float lifetimeMin = 0.4f, lifetimeMax = 0.9f;  ///< seconds of game time
    float speedMin = 1.0f, speedMax = 3.5f;        ///< world units per second
    float sizeStart = 0.22f, sizeEnd = 0.0f;       ///< world units
    float spinMax = 240;                           ///< degrees per second, either way
    float drag = 2.5f;                             ///< share of speed lost per second
    int sortOrder = 10;

    /// Sends `count` particles out in random directions from the object's position.
    void Emit(int count);
    int AliveCount() const { return static_cast<int>(particles_.size()); }

    void OnEnabled() override;
    void OnFrame() override;

  private:
    struct Particle {
        Vec3 position;
        Vec2 velocity;
        float angle, spin, age, life;
    };
    std::vector<Particle> particles_;
    bool subscribed_ = false;
};

}  // namespace engine
