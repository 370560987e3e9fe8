#pragma once
// A dark translucent plate behind one of the HUD's counters, hugging the text it holds: white
// tiles and their level numbers pass under the counters, and a rim alone does not part a
// tile's "2" from the score's digits. The plate keeps to the text's side (a left-aligned
// distance grows to the right, the centred score both ways) and follows the text's rect, so a
// turn of the screen moves both together.
#include <string>

#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class Font;
class Text;
}  // namespace engine

class CounterPlate : public engine::Component {
  public:
    // Scene data.
    engine::Ref<engine::Text> text;  ///< the counter; a sibling drawn after the plate
    float padding = 28;              ///< canvas units left and right of the text
    float height = 100;              ///< canvas units
    float minWidth = 0;              ///< canvas units; the plate never gets narrower
    float extendLeft = 0;            ///< canvas units more at the left, for an icon there
    float extendRight = 0;           ///< likewise at the right
    /// The plate holds as much of the text as the text's alpha shows: a line that fades in
    /// beside an icon opens its plate as it comes (the multiplier's count beside its star).
    bool growWithAlpha = false;
    /// The plate fades with the text: for a label that fades out and in again as a whole (the
    /// level label's banner), not for a counter's brief blink at each count.
    bool followAlpha = false;

    /// Lays the plate out round the text as it reads now; done after every frame.
    void Fit();

    void OnStart() override { Fit(); }
    void OnAfterFrame() override { Fit(); }

  private:
    // The text's width is shaped anew only when its words or size change: a counter's number
    // changes a few times a second, and shaping it every frame was most of the plate's cost.
    const engine::Font* measuredFont_ = nullptr;
    std::string measuredText_;
    int measuredSize_ = -1;
    float measuredWidth_ = 0;
};
