#pragma once
// The game's sound effects, synthesised in code at start-up (44.1 kHz mono, identical on every
// run) so the game ships no audio files.
#include <cstddef>
#include <memory>

#include "platform/audio.h"

namespace content {

struct SoundBank {
    std::shared_ptr<const engine::AudioClip> click;        ///< soft UI tick, ~40 ms
    std::shared_ptr<const engine::AudioClip> tap;          ///< round wooden tock, ~90 ms
    std::shared_ptr<const engine::AudioClip> perfect;      ///< bright two-partial chime, ~250 ms
    std::shared_ptr<const engine::AudioClip> shieldCrack;  ///< glassy crack, ~300 ms
    std::shared_ptr<const engine::AudioClip> breakRod;     ///< low crunch, ~400 ms
    std::shared_ptr<const engine::AudioClip> crystal;      ///< sparkly rising blip, ~150 ms
    std::shared_ptr<const engine::AudioClip> levelUp;      ///< rising three-note arpeggio, ~600 ms
    std::shared_ptr<const engine::AudioClip> gameOver;     ///< gentle falling two notes, ~700 ms
    std::shared_ptr<const engine::AudioClip> fire;         ///< seamless loop of soft whoosh, ~1 s
    std::shared_ptr<const engine::AudioClip> wheelTick;    ///< tiny tick, ~25 ms
    std::shared_ptr<const engine::AudioClip> win;          ///< happy chord, ~800 ms
    /// Seamless loop of soft mallet tunes over a bass, 4.8 s at 22.05 kHz (music needs no top).
    std::shared_ptr<const engine::AudioClip> music;
};

/// The bank, built on first use and shared for the rest of the run.
const SoundBank& Sounds();
/// Makes the bank's clip number i ahead of its use, so the bank can be built a clip at a time;
/// false once i is past the last clip. Sounds() makes whatever is left.
bool PrepareSound(int i);
/// Bytes of the samples of the clips made so far.
std::size_t SoundBytes();

}  // namespace content
