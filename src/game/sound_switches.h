#pragma once
// The player's two sound switches, music and effects, each a volume of one kind of sound kept in
// the preference store. Saves from before the split hold one "sound" value for everything: a
// switch not stored yet takes that value, so a player who had sound off finds both off.
#include "platform/sound_source.h"

/// The stored volume of `kind` (0..1), falling back on the old "sound" value.
float StoredSoundSwitch(engine::SoundKind kind);
/// Gives both kinds their stored volumes; at start-up, before anything plays.
void ApplyStoredSoundSwitches();
/// Sets the volume of `kind` now and stores it; "sound" is kept as the louder of the two, so
/// it still says whether any sound is on.
void StoreSoundSwitch(engine::SoundKind kind, float volume);
