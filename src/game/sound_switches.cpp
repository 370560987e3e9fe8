/*
 * Resolves each sound kind's volume from its own key or the older shared one, and writes both keys
 * on a change.
 */
#include "game/sound_switches.h"

#include <algorithm>

#include "game/stored_values.h"
#include "platform/preferences.h"

using namespace engine;

namespace {

const StoredFloat& SwitchKey(SoundKind kind) {
    return kind == SoundKind::Music ? stored::kMusic : stored::kEffects;
}

}  // namespace

float StoredSoundSwitch(SoundKind kind) {
    const StoredFloat& key = SwitchKey(kind);
    // With no music key and "sound" at 0, music reads 0.
    return ReadStoredFloat({key.key, ReadStoredFloat(stored::kSound), key.min, key.max});
}

void ApplyStoredSoundSwitches() {
    for (SoundKind kind : {SoundKind::Effect, SoundKind::Music})
        SetKindVolume(kind, StoredSoundSwitch(kind));
}

void StoreSoundSwitch(SoundKind kind, float volume) {
    SetKindVolume(kind, volume);
    Preferences& prefs = Prefs();
    prefs.SetFloat(SwitchKey(kind).key, KindVolume(kind));
    // Needs the new volume applied first: music 0 with effects 1 keeps "sound" at 1.
    prefs.SetFloat(stored::kSound.key,
                   std::max(KindVolume(SoundKind::Effect), KindVolume(SoundKind::Music)));
}
