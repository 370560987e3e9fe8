#pragma once
// Sound sources on scene objects and the audio system that owns the device. Without a device
// (tests, or no sound hardware) sources keep their state and count their plays, so game logic
// behaves the same and tests can see what was played.
#include <memory>

#include "platform/object.h"
#include "platform/world.h"

namespace engine {

class AudioDevice;
struct AudioClip;

/// What a source plays, for the player's switches: each kind has its own volume, and music
/// makes room for the effects (it ducks while a short effect plays).
enum class SoundKind { Effect, Music };

class SoundSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnStart = false;
    SoundKind kind = SoundKind::Effect;

    ~SoundSource() override;
    /// Plays `clip` from the start.
    void Play();
    void Stop();
    bool IsPlaying() const;
    float Pitch() const { return pitch_; }
    void SetPitch(float pitch);
    float Volume() const { return volume_; }
    /// Clamped to 0..1.
    void SetVolume(float volume);
    void SetLoop(bool on);
    /// Plays since creation (for tests and diagnostics).
    int PlayCount() const { return plays_; }
    const AudioClip* LastPlayedClip() const { return lastPlayed_.get(); }
    /// What reaches the device: the own volume times the kind's volume (and the duck for music).
    float OutputVolume() const;
    /// The device's voice, 0 without a device.
    std::uint32_t Voice() const { return voice_; }

    void OnCreated() override;
    void OnStart() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
    friend class AudioSystem;
    void Sync();
    std::uint32_t voice_ = 0;
    float pitch_ = 1;
    float volume_ = 1;
    bool playing_ = false;  // used when there is no device
    int plays_ = 0;
    std::shared_ptr<const AudioClip> lastPlayed_;
};

/// Owns the audio device and advances it once per frame.
class AudioSystem : public WorldSystem {
  public:
    explicit AudioSystem(std::unique_ptr<AudioDevice> device);
    ~AudioSystem() override;
    void OnFrameEnd() override;
    /// The live device, or nullptr when no audio system exists.
    static AudioDevice* Device();

  private:
    std::unique_ptr<AudioDevice> device_;
};

/// The global volume of all sound (the listener gain). Kept even without a device.
float MasterVolume();
void SetMasterVolume(float volume);

/// The volume of every source of one kind, clamped to 0..1; kept even without a device.
float KindVolume(SoundKind kind);
void SetKindVolume(SoundKind kind, float volume);
/// The factor music plays at while a short (non-looping) audible effect plays.
inline constexpr float kMusicDuckGain = 0.35f;
/// Seconds the music takes to go down to the duck gain, and to come back up after the effect.
inline constexpr float kMusicDuckFallSeconds = 0.05f;
inline constexpr float kMusicDuckRiseSeconds = 0.4f;
/// The factor music plays at now: 1, or lower while an effect plays.
float MusicDuck();

}  // namespace engine
