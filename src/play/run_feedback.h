#pragma once
// Two moments of a run the HUD marks over the play field: a shield that takes a miss in place of
// the rod (a flash of the shield's colour, a ring bursting from the rod and a short line), and a
// level reached for the first time (a banner across the view). Each lives on an object that
// stays active, and shows and hides its own graphics, so its routine runs to the end.
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/world.h"

namespace engine {
class CanvasGroup;
class Text;
class UiImage;
}  // namespace engine
class Rod;

class ShieldSaveFlash : public engine::Component {
  public:
    static constexpr const char* kText = "SAVED BY THE SHIELD";
    /// Real seconds: the flash fading away, the line held and then fading.
    static constexpr float kFlashSeconds = 0.45f;
    static constexpr float kHoldSeconds = 0.9f;
    static constexpr float kFadeSeconds = 0.4f;
    /// Game seconds the ring takes to burst to kRingGrowth times its size and fade.
    static constexpr float kRingSeconds = 0.6f;
    static constexpr float kRingGrowth = 2.6f;

    // Scene data.
    engine::Ref<engine::UiImage> flash;  ///< over the whole view, the shield's colour
    engine::Ref<engine::Text> label;
    engine::Ref<Rod> rod;  ///< the ring bursts from its middle

    /// Saves shown since the scene started.
    int Saves() const { return saves_; }
    /// Shows one save; a save while the last is still showing starts it afresh.
    void Play();

    void OnStart() override;

  private:
    engine::Routine Show();
    int saves_ = 0;
    bool popping_ = false;
    engine::Vec3 restScale_{1, 1, 1};  ///< the line's scale outside a pop
};

class LevelUpBanner : public engine::Component {
  public:
    static constexpr const char* kCaption = "LEVEL UP";
    /// Real seconds: popping in, held, fading out.
    static constexpr float kInSeconds = 0.25f;
    static constexpr float kHoldSeconds = 1.3f;
    static constexpr float kOutSeconds = 0.45f;

    /// The banner's big line for `level`.
    static std::string Title(int level) { return "LEVEL " + std::to_string(level); }

    // Scene data.
    engine::Ref<engine::Object> banner;      ///< shown only while it plays
    engine::Ref<engine::CanvasGroup> group;  ///< on `banner`, fades it as a whole
    engine::Ref<engine::Text> title;

    /// Plays the banner for reaching `level`; a later level replaces one still showing.
    void Play(int level);
    /// Whether the banner is on screen.
    bool Showing() const;

    void OnStart() override;

  private:
    engine::Routine Show();
};
