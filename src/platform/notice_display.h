#pragma once
// Shows the player the notices posted with Notice() (log.h): a band of text across the upper
// part of the screen, under its top row of controls, above everything, for a few seconds of real
// time, kept across scene loads. It takes no pointers, so the game underneath plays on.
#include <string>

#include "platform/ref.h"
#include "platform/world.h"

namespace engine {

class Text;

class NoticeDisplay : public WorldSystem {
  public:
    /// Real seconds a notice stays up; a new one starts the time again.
    static constexpr float kShowSeconds = 8;
    /// Where the band lies, in units of a 1080x1920 layout: its top this far below the screen's
    /// top edge, and its height.
    static constexpr float kTopRowUnits = 200;
    static constexpr float kBandUnits = 180;

    explicit NoticeDisplay(World& world) : world_(world) {}
    void OnPointerPhase() override;
    /// The text shown now, "" while nothing is.
    std::string Shown() const;

  private:
    void Show(const std::string& text);

    World& world_;
    Ref<Object> banner_;
    Ref<Text> text_;
    float remaining_ = 0;
};

}  // namespace engine
