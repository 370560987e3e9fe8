#pragma once
// A collectable crystal lying on the route. Pooled by the route generator; the rod picks it up
// by touching it, and it vanishes with the tile it lies on.
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class SoundSource;
class Collider2D;
}  // namespace engine

class Crystal : public engine::Component {
  public:
    /// Scene data: plays the pick-up sound.
    engine::Ref<engine::SoundSource> audioSource;
    /// The crystal's first child, which spins; fetched at start.
    engine::Ref<engine::Object> effect;

    /// Makes a pooled crystal fresh: collider on, shown, scale 1, sprites white.
    Crystal* Reset();

    void OnStart() override;
    /// Spins `effect` at 30 degrees per second of game time.
    void OnFrame() override;
    /// A "Player" collider picks the crystal up.
    void OnTriggerBegin(engine::Collider2D& other) override;
    /// Losing a "Platform" collider means the tile went away.
    void OnTriggerEnd(engine::Collider2D& other) override;
};
