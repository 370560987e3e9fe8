/*
 * Switches one kind of sound and picks the icon from KindVolume on each update, holding no on/off
 * flag of its own.
 */
#include "kit/sound_button.h"

#include "game/sound_switches.h"
#include "platform/ui.h"

using namespace engine;

void SoundButton::OnStart() {
    image = Ref<UiImage>(Get<UiImage>());
    audioSource = Ref<SoundSource>(Get<SoundSource>());
    UpdateSprite();
}

void SoundButton::UpdateSprite() {
    if (UiImage* picture = image.get())
        picture->sprite = KindVolume(kind) > 0 ? spriteEnabled : spriteDisabled;
}

void SoundButton::Turn() {
    // A volume of 0.4 counts as on: one turn stores 0 and the next stores 1, not 0.4.
    if (KindVolume(kind) > 0) {
        StoreSoundSwitch(kind, 0);
    } else {
        StoreSoundSwitch(kind, 1);
        if (SoundSource* click = audioSource.get()) click->Play();
    }
    UpdateSprite();
}
