#pragma once
// Lights the tile under the rod's free ball while a tap would land on it, for as long as a new
// player is being taught. The cue asks the rod the very question a tap asks, so it lights
// exactly when a tap would pin the ball; it only tints the tile and changes no rule.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine
class Rod;

class LandingCue : public engine::Component {
  public:
    /// The tint a lit tile takes; its alpha stays the tile's own.
    static constexpr engine::Color kLit{1.0f, 0.84f, 0.32f, 1.0f};

    // Scene data.
    engine::Ref<Rod> rod;

    /// The tile sprite lit now, or null.
    const engine::SpriteRenderer* Lit() const { return lit_.get(); }

    void OnAfterFrame() override;
    void OnDisabled() override;

  private:
    void Light(engine::SpriteRenderer* sprite);

    engine::Ref<engine::SpriteRenderer> lit_;
    engine::Color litOwnColor_;  ///< the lit sprite's colour before it was lit
};
