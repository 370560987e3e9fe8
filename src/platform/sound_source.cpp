#include "platform/sound_source.h"

#include <algorithm>
#include <vector>

#include "platform/audio.h"
#include "platform/backend/engine_context.h"

namespace engine {
namespace {
EngineContext::AudioPart& Audio() {
    return Context().audio;
}

int KindIndex(SoundKind kind) {
    return kind == SoundKind::Music ? 1 : 0;
}

void Forget(SoundSource* source) {
    Audio().sources.erase(std::remove(Audio().sources.begin(), Audio().sources.end(), source),
                          Audio().sources.end());
}
}  // namespace

float KindVolume(SoundKind kind) {
    return Audio().kindVolume[KindIndex(kind)];
}

void SetKindVolume(SoundKind kind, float volume) {
    Audio().kindVolume[KindIndex(kind)] = Clamp01(volume);
    for (SoundSource* source : Audio().sources)
        if (source->kind == kind && Audio().device && source->Voice())
            Audio().device->SetVolume(source->Voice(), source->OutputVolume());
}

float MusicDuck() {
    return Audio().musicDuck;
}

float MasterVolume() {
    return Audio().device ? Audio().device->MasterVolume() : Audio().masterVolume;
}
void SetMasterVolume(float volume) {
    Audio().masterVolume = volume;
    if (Audio().device) Audio().device->SetMasterVolume(volume);
}

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device) : device_(std::move(device)) {
    Audio().system = this;
    Audio().device = device_.get();
    if (Audio().device) Audio().device->SetMasterVolume(Audio().masterVolume);
}

AudioSystem::~AudioSystem() {
    if (Audio().system == this) {
        Audio().system = nullptr;
        Audio().device = nullptr;
        Audio().musicDuck = 1;
    }
}

void AudioSystem::OnFrameEnd() {
    const float dt = World::Current().Time().unscaledDelta;
    // Only a device knows when a clip has played through; without one nothing is heard anyway.
    // A looping effect (the fire) is a bed under the play, not a moment to make room for.
    bool effectHeard = false;
    if (device_ && KindVolume(SoundKind::Effect) > 0)
        for (const SoundSource* source : Audio().sources)
            if (source->kind == SoundKind::Effect && !source->loop && source->volume_ > 0 &&
                source->IsPlaying()) {
                effectHeard = true;
                break;
            }
    const float target = effectHeard ? kMusicDuckGain : 1;
    const float seconds =
        target < Audio().musicDuck ? kMusicDuckFallSeconds : kMusicDuckRiseSeconds;
    const float step = (1 - kMusicDuckGain) * dt / seconds;
    const float duck = target < Audio().musicDuck ? std::max(target, Audio().musicDuck - step)
                                                  : std::min(target, Audio().musicDuck + step);
    if (duck != Audio().musicDuck) {
        Audio().musicDuck = duck;
        for (SoundSource* source : Audio().sources)
            if (source->kind == SoundKind::Music && source->voice_)
                device_->SetVolume(source->voice_, source->OutputVolume());
    }
    if (device_) device_->Update(dt);
}

AudioDevice* AudioSystem::Device() {
    return Audio().device;
}

SoundSource::~SoundSource() {
    Forget(this);
    if (voice_ && Audio().device) Audio().device->DestroyVoice(voice_);
}

void SoundSource::OnCreated() {
    Audio().sources.push_back(this);
    if (Audio().device) voice_ = Audio().device->CreateVoice();
    Sync();
}

float SoundSource::OutputVolume() const {
    return volume_ * KindVolume(kind) * (kind == SoundKind::Music ? Audio().musicDuck : 1);
}

void SoundSource::OnStart() {
    if (playOnStart) Play();
}

void SoundSource::Sync() {
    if (!Audio().device || !voice_) return;
    Audio().device->SetClip(voice_, clip);
    Audio().device->SetLoop(voice_, loop);
    Audio().device->SetPitch(voice_, pitch_);
    Audio().device->SetVolume(voice_, OutputVolume());
}

void SoundSource::Play() {
    ++plays_;
    lastPlayed_ = clip;
    playing_ = clip != nullptr;
    if (Audio().device && voice_) {
        Sync();
        Audio().device->Play(voice_);
    }
}

void SoundSource::Stop() {
    playing_ = false;
    if (Audio().device && voice_) Audio().device->Stop(voice_);
}

bool SoundSource::IsPlaying() const {
    if (Audio().device && voice_) return Audio().device->IsPlaying(voice_);
    return playing_;
}

void SoundSource::SetPitch(float pitch) {
    pitch_ = pitch;
    if (Audio().device && voice_) Audio().device->SetPitch(voice_, pitch);
}

void SoundSource::SetVolume(float volume) {
    volume_ = Clamp01(volume);
    if (Audio().device && voice_) Audio().device->SetVolume(voice_, OutputVolume());
}

void SoundSource::SetLoop(bool on) {
    loop = on;
    if (Audio().device && voice_) Audio().device->SetLoop(voice_, on);
}

void SoundSource::OnDisabled() {
    Stop();
}

void SoundSource::OnDestroyed() {
    Forget(this);
    if (voice_ && Audio().device) Audio().device->DestroyVoice(voice_);
    voice_ = 0;
}

}  // namespace engine
