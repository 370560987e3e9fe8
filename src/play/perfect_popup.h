#pragma once
// The look of the popup a perfect tap leaves at the ball: "PERFECT" over the points won, the
// whole drawn larger and warmer the longer the combo runs, so a streak feels like one.
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class Text;
}  // namespace engine

class PerfectPopup : public engine::Component {
  public:
    static constexpr const char* kText = "PERFECT";
    /// The popup's size at multiplier 1; each further step adds kGrowth, up to kLargest.
    static constexpr float kGrowth = 0.1f;
    static constexpr float kLargest = 1.7f;

    // Scene data.
    engine::Ref<engine::Text> title;  ///< the "PERFECT" line; the points are the rod's

    /// Size of the popup at `multiplier` against the template's (1 at 1, growing and then
    /// holding at kLargest).
    static float ScaleFor(int multiplier);
    /// The title's colour at `multiplier`: gold turning to a hot coral as the combo runs.
    static engine::Color ColourFor(int multiplier);
    /// Sizes and tints the popup for the multiplier its tap reached; once, before it starts
    /// fading.
    void Show(int multiplier);
};
