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

class SoundSource : public Component {
  public:
    std::shared_ptr<const AudioClip> clip;
    bool loop = false;
    bool playOnStart = false;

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

    void OnCreated() override;
    void OnStart() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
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

}  // namespace engine
