#pragma once
// Sound output: clips of mono PCM and the device that plays them through voices. When no sound
// hardware is available (headless runs, CI, a machine without a device) the device is silent but
// keeps every voice's state and play time, so game code sees the same behaviour either way.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// Mono 16-bit PCM sound, shared between voices as std::shared_ptr<const AudioClip>.
struct AudioClip {
    std::string name;
    int sampleRate = 44100;  ///< samples per second
    std::vector<std::int16_t> samples;
    /// Duration in seconds (0 for an empty clip or a non-positive sample rate).
    float Length() const;
};

/// Handle of one playing slot on a device; 0 is never a valid voice.
using VoiceId = std::uint32_t;

class AudioDevice {
  public:
    virtual ~AudioDevice() = default;

    /// OpenAL's default device when allowHardware is true and one can be opened, otherwise a
    /// silent device (writing one diagnostic line when hardware was asked for but failed).
    static std::unique_ptr<AudioDevice> Open(bool allowHardware);

    /// Calls with an unknown VoiceId are ignored; getters then return the defaults.
    virtual VoiceId CreateVoice() = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;
    /// Changing the clip stops the voice; setting the same clip again does nothing.
    virtual void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) = 0;
    virtual std::shared_ptr<const AudioClip> Clip(VoiceId voice) const = 0;
    /// Starts the clip from its beginning (restarting it if already playing).
    virtual void Play(VoiceId voice) = 0;
    virtual void Stop(VoiceId voice) = 0;
    /// False once a non-looping clip has played through, or after Stop.
    virtual bool IsPlaying(VoiceId voice) const = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual bool Loop(VoiceId voice) const = 0;
    /// Playback rate factor (1 = as recorded); stored as given.
    virtual void SetPitch(VoiceId voice, float pitch) = 0;
    virtual float Pitch(VoiceId voice) const = 0;
    /// Linear gain, stored clamped to 0..1.
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual float Volume(VoiceId voice) const = 0;
    /// Linear gain of everything (the listener); stored as given.
    virtual void SetMasterVolume(float volume) = 0;
    virtual float MasterVolume() const = 0;
    /// Advances play time by real (unscaled) seconds; called once per frame.
    virtual void Update(float realDeltaSeconds) = 0;
    /// True when nothing reaches the speakers.
    virtual bool IsSilent() const = 0;
};

}  // namespace engine
