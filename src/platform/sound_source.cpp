/*
 * Connects sound sources to voices on one global device. The audio system publishes its device on
 * construction and withdraws it on destruction, and sources reach it through that shared pointer.
 * Each source keeps its own settings and forwards them when it has both a device and a voice;
 * otherwise its fields alone carry the state.
 */
#include "platform/sound_source.h"

#include "platform/audio.h"

namespace engine {
namespace {
AudioSystem* gAudio = nullptr;
AudioDevice* gDevice = nullptr;
float gMasterVolume = 1;
}  // namespace

float MasterVolume() {
    return gDevice ? gDevice->MasterVolume() : gMasterVolume;
}
void SetMasterVolume(float volume) {
    gMasterVolume = volume;
    if (gDevice) gDevice->SetMasterVolume(volume);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    gAudio = this;
    gDevice = device_.get();
    if (gDevice) gDevice->SetMasterVolume(gMasterVolume);
}

AudioSystem::~AudioSystem() {
    // If a newer system has already taken over the globals, destroying this one must leave them
    // alone.
    if (gAudio == this) {
        gAudio = nullptr;
        gDevice = nullptr;
    }
}

void AudioSystem::OnFrameEnd() {
    if (device_) device_->Update(World::Current().Time().unscaledDelta);
}

AudioDevice* AudioSystem::Device() {
    return gDevice;
}

SoundSource::~SoundSource() {
    if (voice_ && gDevice) gDevice->DestroyVoice(voice_);
}

void SoundSource::OnCreated() {
    // Voices are made only here, so a source created without a device keeps voice 0, meaning none.
    if (gDevice) voice_ = gDevice->CreateVoice();
    Sync();
}

void SoundSource::OnStart() {
    if (playOnStart) Play();
}

void SoundSource::Sync() {
    if (!gDevice || !voice_) return;
    gDevice->SetClip(voice_, clip);
    gDevice->SetLoop(voice_, loop);
    gDevice->SetPitch(voice_, pitch_);
    gDevice->SetVolume(voice_, volume_);
}

void SoundSource::Play() {
    ++plays_;
    lastPlayed_ = clip;
    playing_ = clip != nullptr;
    if (gDevice && voice_) {
        // The clip and loop fields are public and may have changed without a call, so everything
        // is pushed again before playing.
        Sync();
        gDevice->Play(voice_);
    }
}

void SoundSource::Stop() {
    playing_ = false;
    if (gDevice && voice_) gDevice->Stop(voice_);
}

bool SoundSource::IsPlaying() const {
    if (gDevice && voice_) return gDevice->IsPlaying(voice_);
    // Without a device no clip runs out: this stays true until Stop() or a Play() with no clip.
    return playing_;
}

void SoundSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (gDevice && voice_) gDevice->SetPitch(voice_, pitch);
}

void SoundSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (gDevice && voice_) gDevice->SetVolume(voice_, volume_);
}

void SoundSource::SetLoop(bool on) {
    loop = on;
    if (gDevice && voice_) gDevice->SetLoop(voice_, on);
}

void SoundSource::OnDisabled() {
    Stop();
}

void SoundSource::OnDestroyed() {
    if (voice_ && gDevice) gDevice->DestroyVoice(voice_);
    // Zero keeps the destructor from destroying the same voice again.
    voice_ = 0;
}

}  // namespace engine
