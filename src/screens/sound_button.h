#pragma once
// The on/off switch of all sound. It shows whether sound is on, toggles the global volume
// between 0 and 1 and stores the choice under "sound", which start-up applies at the next launch.
#include "platform/image.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class SoundSource;
class UiImage;
}  // namespace engine

class SoundButton : public engine::Component {
  public:
    // Scene data.
    engine::Sprite spriteEnabled;   ///< shown while the global volume is above 0
    engine::Sprite spriteDisabled;  ///< shown while it is 0
    /// Taken from the own object when the button starts.
    engine::Ref<engine::UiImage> image;
    /// Taken from the own object when the button starts; its click is heard on switching on.
    engine::Ref<engine::SoundSource> audioSource;

    void OnStart() override;
    /// Click handler: sound off when any volume is set, else full volume with a click; stored.
    void Turn();

  private:
    void UpdateSprite();
};
