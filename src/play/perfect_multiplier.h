#pragma once
// The perfect-tap multiplier and its on-screen indicator. The count is the run's
// (Run::multiplier), reached through the class-wide calls; each perfect tap raises it by one,
// every 2 seconds without one takes one off, and a miss drops it to 0. Every change raises the
// game's onMultiplierChanged. The indicator registers with the game context when it starts.
#include "model/tuning.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class UiImage;
class Text;
class RectTransform;
}  // namespace engine

class PerfectMultiplier : public engine::Component {
  public:
    /// Above this the rod wears a shield that forgives one miss, and each perfect tap
    /// lengthens it.
    static constexpr int kShieldAbove = tuning::kShieldAbove;
    /// From this on the countdown ring and the "x" text show.
    static constexpr int kRingFrom = 2;
    /// Seconds without a perfect tap that take one off.
    static constexpr float kCooldownSeconds = tuning::kMultiplierCooldown;

    // Scene data.
    engine::Ref<engine::UiImage> mainImage;         ///< the plate
    engine::Ref<engine::UiImage> mainOutline;       ///< the plate's outline
    engine::Ref<engine::UiImage> multiplierCircle;  ///< countdown ring (radial fill), from x2 on
    engine::Ref<engine::Text> multiplierText;       ///< "x" followed by the multiplier

    /// The current multiplier, 0 or more.
    static int Multiplier();
    /// Seconds left before the next decay step.
    static float Cooldown();
    /// A perfect tap happened: +1 and a fresh 2-second cooldown.
    static void PerfectTap();
    /// A miss happened: back to 0 and the indicator fades out.
    static void Reset();

    void OnStart() override;
    void OnFrame() override;

  private:
    static void SetMultiplier(int value);
    static void FadeRing(PerfectMultiplier* self, float alpha, float seconds);

    engine::RectTransform* rect_ = nullptr;
};
