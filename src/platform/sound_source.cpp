#include "platform/sound_source.h"

#include <algorithm>
#include <vector>

#include "platform/audio.h"

namespace engine {
namespace {
AudioSystem* gAudio = nullptr;
AudioDevice* gDevice = nullptr;
float gMasterVolume = 1;
float gKindVolume[2] = {1, 1};
float gMusicDuck = 1;
// Every live source, so a kind's volume and the duck reach the sources already playing.
std::vector<SoundSource*> gSources;

int KindIndex(SoundKind kind) {
    return kind == SoundKind::Music ? 1 : 0;
}

void Forget(SoundSource* source) {
    gSources.erase(std::remove(gSources.begin(), gSources.end(), source), gSources.end());
}
}  // namespace

float KindVolume(SoundKind kind) {
    return gKindVolume[KindIndex(kind)];
}

void SetKindVolume(SoundKind kind, float volume) {
    gKindVolume[KindIndex(kind)] = Clamp01(volume);
    for (SoundSource* source : gSources)
        if (source->kind == kind && gDevice && source->Voice())
            gDevice->SetVolume(source->Voice(), source->OutputVolume());
}

float MusicDuck() {
    return gMusicDuck;
}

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
    if (gAudio == this) {
        gAudio = nullptr;
        gDevice = nullptr;
        gMusicDuck = 1;
    }
}

void AudioSystem::OnFrameEnd() {
    const float dt = World::Current().Time().unscaledDelta;
    // Only a device knows when a clip has played through; without one nothing is heard anyway.
    // A looping effect (the fire) is a bed under the play, not a moment to make room for.
    bool effectHeard = false;
    if (device_ && KindVolume(SoundKind::Effect) > 0)
        for (const SoundSource* source : gSources)
            if (source->kind == SoundKind::Effect && !source->loop && source->volume_ > 0 &&
                source->IsPlaying()) {
                effectHeard = true;
                break;
            }
    const float target = effectHeard ? kMusicDuckGain : 1;
    const float seconds = target < gMusicDuck ? kMusicDuckFallSeconds : kMusicDuckRiseSeconds;
    const float step = (1 - kMusicDuckGain) * dt / seconds;
    const float duck = target < gMusicDuck ? std::max(target, gMusicDuck - step)
                                           : std::min(target, gMusicDuck + step);
    if (duck != gMusicDuck) {
        gMusicDuck = duck;
        for (SoundSource* source : gSources)
            if (source->kind == SoundKind::Music && source->voice_)
                device_->SetVolume(source->voice_, source->OutputVolume());
    }
    if (device_) device_->Update(dt);
}

AudioDevice* AudioSystem::Device() {
    return gDevice;
}

SoundSource::~SoundSource() {
    Forget(this);
    if (voice_ && gDevice) gDevice->DestroyVoice(voice_);
}

void SoundSource::OnCreated() {
    gSources.push_back(this);
    if (gDevice) voice_ = gDevice->CreateVoice();
    Sync();
}

float SoundSource::OutputVolume() const {
    return volume_ * KindVolume(kind) * (kind == SoundKind::Music ? gMusicDuck : 1);
}

void SoundSource::OnStart() {
    if (playOnStart) Play();
}

void SoundSource::Sync() {
    if (!gDevice || !voice_) return;
    gDevice->SetClip(voice_, clip);
    gDevice->SetLoop(voice_, loop);
    gDevice->SetPitch(voice_, pitch_);
    gDevice->SetVolume(voice_, OutputVolume());
}

void SoundSource::Play() {
    ++plays_;
    lastPlayed_ = clip;
    playing_ = clip != nullptr;
    if (gDevice && voice_) {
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
    return playing_;
}

void SoundSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (gDevice && voice_) gDevice->SetPitch(voice_, pitch);
}

void SoundSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (gDevice && voice_) gDevice->SetVolume(voice_, OutputVolume());
}

void SoundSource::SetLoop(bool on) {
    loop = on;
    if (gDevice && voice_) gDevice->SetLoop(voice_, on);
}

void SoundSource::OnDisabled() {
    Stop();
}

void SoundSource::OnDestroyed() {
    Forget(this);
    if (voice_ && gDevice) gDevice->DestroyVoice(voice_);
    voice_ = 0;
}

}  // namespace engine
