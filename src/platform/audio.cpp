/*
 * Computes clip lengths, simulates voices without hardware and picks the device to hand out.
 * SilentAudioDevice keeps a record per voice, and Update moves the clock of each playing voice
 * until its clip ends or loops. Open gives a silent device when hardware is not wanted or cannot
 * be opened, and otherwise passes one into the OpenAL device as its record. Time moves only
 * through Update, so without it a started voice counts as playing until it is stopped.
 */
#include "platform/audio.h"

#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/backend/openal/openal_device.h"
#include "platform/log.h"
#include "platform/math.h"

namespace engine {

// The division runs in double and narrows at the end: 22050 samples at 44100 per second give 0.5.
float AudioClip::Length() const {
    if (sampleRate <= 0) return 0;
    return static_cast<float>(static_cast<double>(samples.size()) / sampleRate);
}

namespace {

// Keeps voice state and a play clock. Used on its own when there is no hardware, and by the
// OpenAL device as its record of what each voice was told.
class SilentAudioDevice final : public AudioDevice {
  public:
    VoiceId CreateVoice() override {
        VoiceId id = next_++;
        if (next_ == 0) next_ = 1;  // wrapped: 0 stays invalid
        voices_[id] = Voice{};
        return id;
    }
    void DestroyVoice(VoiceId voice) override { voices_.erase(voice); }

    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override {
        Voice* v = Find(voice);
        // Same clip means the same pointer: an equal copy of the samples counts as a change and
        // stops the voice.
        if (!v || v->clip == clip) return;
        v->clip = std::move(clip);
        v->playing = false;
        v->time = 0;
    }
    std::shared_ptr<const AudioClip> Clip(VoiceId voice) const override {
        const Voice* v = Find(voice);
        return v ? v->clip : nullptr;
    }

    void Play(VoiceId voice) override {
        Voice* v = Find(voice);
        if (!v) return;
        v->time = 0;
        // Nothing to hear means nothing is playing, matching a source without a buffer.
        v->playing = v->clip && !v->clip->samples.empty() && v->clip->Length() > 0;
    }
    void Stop(VoiceId voice) override {
        if (Voice* v = Find(voice)) {
            v->playing = false;
            v->time = 0;
        }
    }
    bool IsPlaying(VoiceId voice) const override {
        const Voice* v = Find(voice);
        return v && v->playing;
    }

    void SetLoop(VoiceId voice, bool loop) override {
        if (Voice* v = Find(voice)) v->loop = loop;
    }
    bool Loop(VoiceId voice) const override {
        const Voice* v = Find(voice);
        return v && v->loop;
    }
    void SetPitch(VoiceId voice, float pitch) override {
        if (Voice* v = Find(voice)) v->pitch = pitch;
    }
    float Pitch(VoiceId voice) const override {
        const Voice* v = Find(voice);
        return v ? v->pitch : 1.0f;
    }
    void SetVolume(VoiceId voice, float volume) override {
        // NaN becomes silence before the clamp, because comparisons with NaN are false and could
        // let it through.
        if (Voice* v = Find(voice)) v->volume = std::isnan(volume) ? 0.0f : Clamp01(volume);
    }
    float Volume(VoiceId voice) const override {
        const Voice* v = Find(voice);
        return v ? v->volume : 1.0f;
    }

    void SetMasterVolume(float volume) override { master_ = volume; }
    float MasterVolume() const override { return master_; }

    void Update(float realDeltaSeconds) override {
        // Written as a negation so that NaN is turned away along with zero and negative steps; a
        // NaN added to a clock would never reach the end of its clip.
        if (!(realDeltaSeconds > 0)) return;
        for (auto& [id, v] : voices_) {
            if (!v.playing) continue;
            // Pitch scales the playback rate, so a faster voice finishes sooner, as on hardware.
            double rate = v.pitch > kMinRate ? v.pitch : kMinRate;
            // Play sets playing only for a clip with a positive length and SetClip clears it, so
            // the pointer is not null here and the fmod below has a non-zero divisor.
            double length = v.clip->Length();
            v.time += realDeltaSeconds * rate;
            if (v.time < length) continue;
            if (v.loop) {
                // Keeps the overshoot so the loop stays in step: 2.5 s into a 2 s clip goes on
                // from 0.5.
                v.time = std::fmod(v.time, length);
            } else {
                v.playing = false;
                v.time = 0;
            }
        }
    }
    bool IsSilent() const override { return true; }

  private:
    static constexpr double kMinRate = 1e-3;
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        bool loop = false;
        bool playing = false;
        float pitch = 1;
        float volume = 1;
        double time = 0;  // seconds into the clip at the current rate
    };
    Voice* Find(VoiceId id) {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }
    const Voice* Find(VoiceId id) const {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }
    std::unordered_map<VoiceId, Voice> voices_;
    VoiceId next_ = 1;
    float master_ = 1;
};

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(bool allowHardware) {
    if (!allowHardware) return std::make_unique<SilentAudioDevice>();
    std::string whyNot;
    if (auto device = OpenOpenALAudioDevice(std::make_unique<SilentAudioDevice>(), &whyNot)) {
        return device;
    }
    Diagnostic("sound is off: " + whyNot);
    return std::make_unique<SilentAudioDevice>();
}

}  // namespace engine
