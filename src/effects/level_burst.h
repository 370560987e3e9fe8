#pragma once
// The level-up burst: sparks that fly out from the burst's object, slow down and fade.
#include <cstdint>

#include "platform/image.h"
#include "platform/math.h"
#include "platform/object.h"

class LevelBurst : public engine::Component {
  public:
    // Scene data.
    engine::Sprite sprite;                   ///< what each spark shows
    engine::Color color{1, 0.95f, 0.7f, 1};  ///< spark tint at full strength
    float size = 0.22f;                      ///< spark size, world units
    float speed = 4;                         ///< top launch speed, units / second
    float lifetime = 0.8f;                   ///< seconds of game time per spark

    /// Launches `count` sparks from this object's world position.
    void Emit(int count);

    /// Sparks launched since creation (for tests and diagnostics).
    int EmittedCount() const { return emitted_; }

  private:
    // A private stream, so a burst never shifts the shared draws a level plan is made from.
    std::uint32_t state_ = 0x2545F491u;
    float Next();
    int emitted_ = 0;
};
