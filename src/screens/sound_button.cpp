/*
 * Treats the master volume itself as the on/off state: Turn flips it, picks the matching sprite
 * and stores the result. No separate flag is kept that could disagree with it.
 */
#include "screens/sound_button.h"

#include "platform/preferences.h"
#include "platform/sound_source.h"
#include "platform/ui.h"

using namespace engine;

void SoundButton::OnStart() {
    image = Ref<UiImage>(Get<UiImage>());
    audioSource = Ref<SoundSource>(Get<SoundSource>());
    UpdateSprite();
}

void SoundButton::UpdateSprite() {
    if (UiImage* picture = image.get())
        picture->sprite = MasterVolume() > 0 ? spriteEnabled : spriteDisabled;
}

void SoundButton::Turn() {
    if (MasterVolume() > 0) {
        SetMasterVolume(0);
    } else {
        // The volume goes up before the click plays, or the click would be silent.
        SetMasterVolume(1);
        if (SoundSource* click = audioSource.get()) click->Play();
    }
    UpdateSprite();
    Prefs().SetFloat("sound", MasterVolume());
}
