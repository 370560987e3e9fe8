#pragma once
// The on/off switch of one kind of sound (music or effects). It shows whether that kind is on,
// toggles its volume between 0 and 1 and stores the choice, which start-up applies at the next
// launch.
#include "platform/image.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/sound_source.h"

namespace engine {
class UiImage;
}  // namespace engine

class SoundButton : public engine::Component {
  public:
    // Scene data.
    engine::SoundKind kind = engine::SoundKind::Effect;
    engine::Sprite spriteEnabled;   ///< shown while the kind's volume is above 0
    engine::Sprite spriteDisabled;  ///< shown while it is 0
    /// Taken from the own object when the button starts.
    engine::Ref<engine::UiImage> image;
    /// Taken from the own object when the button starts; its click is heard on switching on.
    engine::Ref<engine::SoundSource> audioSource;

    void OnStart() override;
    /// Click handler: the kind off when any volume is set, else full volume with a click; stored.
    void Turn();

  private:
    void UpdateSprite();
};
