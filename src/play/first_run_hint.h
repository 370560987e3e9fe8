#pragma once
// The first-run hint of the game scene: a line telling a new player when to tap. It shows
// from the run's first frame until the player has made enough landings (kept across launches),
// then fades; it also fades when the run ends, leaving the game-over card to itself.
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class Text;
}  // namespace engine

class FirstRunHint : public engine::Component {
  public:
    static constexpr const char* kText = "TAP WHEN THE BALL IS OVER A TILE";
    /// Real seconds the hint takes to fade once it is no longer needed.
    static constexpr float kFadeSeconds = 0.6f;

    // Scene data.
    engine::Ref<engine::Text> text;

    /// Whether the hint is shown; false from the moment it starts to fade.
    bool Showing() const { return showing_; }

    void OnStart() override;
    void OnFrame() override;

  private:
    bool showing_ = false;
};
