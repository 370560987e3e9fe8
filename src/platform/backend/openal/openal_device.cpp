/*
 * Plays voices through OpenAL while a second device, the shadow, keeps their state: setters write
 * to both, and the getters for clip, loop, pitch and volume read the shadow. The shadow also
 * issues the voice ids, which key a map to each voice's OpenAL source and attached buffer. Buffers
 * are uploaded per clip and shared between voices through a cache. AL calls act on the current
 * context, so the opening function makes one current before it constructs the device, whose
 * constructor already sets the listener's gain.
 */
#include "platform/backend/openal/openal_device.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>

#include "platform/log.h"
#include "platform/quiet_stderr.h"

namespace engine {
namespace {

// Formats an error code for log lines: 40965 gives "0xA005". Even a negative code fits, as eight
// digits, the prefix and the terminator take 11 of the 16 bytes.
std::string Hex(int code) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(code));
    return text;
}

// OpenAL rejects a pitch of zero or below; the stored value stays as the game gave it.
float AlPitch(float pitch) {
    // NaN fails the comparison too, so -2, 0 and NaN all become 0.001, while 0.5 passes unchanged.
    return pitch > 1e-3f ? pitch : 1e-3f;
}

class OpenALAudioDevice final : public AudioDevice {
  public:
    OpenALAudioDevice(ALCdevice* device, ALCcontext* context, std::unique_ptr<AudioDevice> shadow)
        : device_(device), context_(context), shadow_(std::move(shadow)) {
        // The shadow must not be null. Its master volume is applied at once, so a level set on it
        // beforehand is heard from the first sound.
        alListenerf(AL_GAIN, ListenerGain(shadow_->MasterVolume()));
    }

    // The order matters: OpenAL will not delete a buffer that a source still uses, so sources go
    // first. AL calls need the context, so it is released only after them, and it must be
    // destroyed before the device can close.
    ~OpenALAudioDevice() override {
        for (auto& [id, v] : voices_) {
            if (v.source) {
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                alDeleteSources(1, &v.source);
            }
        }
        for (auto& [clip, cached] : buffers_) alDeleteBuffers(1, &cached.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    VoiceId CreateVoice() override {
        VoiceId id = shadow_->CreateVoice();
        AlVoice v;
        // Clears any error left by an earlier call, so the check below reports on alGenSources
        // alone.
        alGetError();
        alGenSources(1, &v.source);
        if (alGetError() != AL_NO_ERROR) {
            // Out of sources: the voice still works, just without being heard.
            v.source = 0;
            if (!warnedSources_) {
                warnedSources_ = true;
                Diagnostic("sound: out of OpenAL sources; extra voices stay silent");
            }
        } else {
            // Mono clips are positional in OpenAL; pin them to the listener so they play centred.
            alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(v.source, AL_POSITION, 0, 0, 0);
            alSourcef(v.source, AL_ROLLOFF_FACTOR, 0);
        }
        // Stored even when the source is 0, so that Find succeeds and later calls still reach the
        // shadow.
        voices_[id] = v;
        return id;
    }

    void DestroyVoice(VoiceId voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return;
        if (it->second.source) {
            alSourceStop(it->second.source);
            alSourcei(it->second.source, AL_BUFFER, 0);
            alDeleteSources(1, &it->second.source);
        }
        // The source has let go of its buffer before the shadow is told to drop the voice, and
        // with it the clip that keeps the buffer cached.
        voices_.erase(it);
        shadow_->DestroyVoice(voice);
    }

    void SetClip(VoiceId voice, std::shared_ptr<const AudioClip> clip) override {
        AlVoice* v = Find(voice);
        // Setting the clip a voice already has changes nothing, so a sound in progress is not cut
        // off.
        if (!v || shadow_->Clip(voice) == clip) return;
        if (v->source) {
            // OpenAL refuses a new buffer on a playing source, so it is stopped first. A null
            // clip, an empty one or a failed upload all attach buffer 0.
            alSourceStop(v->source);
            v->buffer = clip ? BufferFor(clip) : 0;
            alSourcei(v->source, AL_BUFFER, static_cast<ALint>(v->buffer));
        }
        // Comes last so that the old clip stays held while BufferFor sweeps its cache; otherwise
        // the sweep could meet a buffer still attached to this source.
        shadow_->SetClip(voice, std::move(clip));
    }
    std::shared_ptr<const AudioClip> Clip(VoiceId voice) const override {
        return shadow_->Clip(voice);
    }

    void Play(VoiceId voice) override {
        AlVoice* v = Find(voice);
        if (!v) return;
        // The shadow is started even when a source exists. A source without a buffer is not
        // started, so IsPlaying gives false for it.
        shadow_->Play(voice);
        // Playing an already playing source restarts it from the beginning.
        if (v->source && v->buffer) alSourcePlay(v->source);
    }
    void Stop(VoiceId voice) override {
        AlVoice* v = Find(voice);
        if (!v) return;
        shadow_->Stop(voice);
        if (v->source) alSourceStop(v->source);
    }
    bool IsPlaying(VoiceId voice) const override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) return false;
        // Only a voice without a source relies on the shadow here; otherwise OpenAL knows best
        // when the sound has run out.
        if (!it->second.source) return shadow_->IsPlaying(voice);
        // Starting from stopped means a failed query reads as not playing.
        ALint state = AL_STOPPED;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    void SetLoop(VoiceId voice, bool loop) override {
        AlVoice* v = Find(voice);
        if (!v) return;
        shadow_->SetLoop(voice, loop);
        if (v->source) alSourcei(v->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }
    bool Loop(VoiceId voice) const override { return shadow_->Loop(voice); }

    void SetPitch(VoiceId voice, float pitch) override {
        AlVoice* v = Find(voice);
        if (!v) return;
        shadow_->SetPitch(voice, pitch);
        if (v->source) alSourcef(v->source, AL_PITCH, AlPitch(pitch));
    }
    float Pitch(VoiceId voice) const override { return shadow_->Pitch(voice); }

    void SetVolume(VoiceId voice, float volume) override {
        AlVoice* v = Find(voice);
        if (!v) return;
        shadow_->SetVolume(voice, volume);
        // Reads the volume back, so the source gets what the shadow stored rather than the raw
        // argument.
        if (v->source) alSourcef(v->source, AL_GAIN, shadow_->Volume(voice));
    }
    float Volume(VoiceId voice) const override { return shadow_->Volume(voice); }

    void SetMasterVolume(float volume) override {
        shadow_->SetMasterVolume(volume);
        alListenerf(AL_GAIN, ListenerGain(volume));
    }
    float MasterVolume() const override { return shadow_->MasterVolume(); }

    // OpenAL advances its sources by itself; only the shadow needs to be told of passing time.
    void Update(float realDeltaSeconds) override { shadow_->Update(realDeltaSeconds); }
    bool IsSilent() const override { return false; }

  private:
    struct AlVoice {
        ALuint source = 0;
        ALuint buffer = 0;  // 0 when the voice has no clip or an empty one
    };
    struct CachedBuffer {
        std::weak_ptr<const AudioClip> clip;  // detects a freed clip whose address is reused
        ALuint buffer = 0;
    };

    // NaN, infinities and negative volumes become silence. There is no upper limit: 1.5 stays 1.5.
    static float ListenerGain(float volume) {
        return std::isfinite(volume) && volume > 0 ? volume : 0.0f;
    }

    // Null for an unknown id. The pointer is good until DestroyVoice erases the entry.
    AlVoice* Find(VoiceId id) {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // Each clip is uploaded once. Buffers of clips nobody holds any more are freed on the way;
    // a voice keeps its clip alive, so such buffers are never attached to a source.
    ALuint BufferFor(const std::shared_ptr<const AudioClip>& clip) {
        auto found = buffers_.find(clip.get());
        if (found != buffers_.end() && !found->second.clip.expired()) return found->second.buffer;
        // A miss sweeps the whole cache, so an expired entry under this same address is gone
        // before the new buffer takes its key.
        for (auto it = buffers_.begin(); it != buffers_.end();) {
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
        }
        if (clip->samples.empty() || clip->sampleRate <= 0) return 0;
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() == AL_NO_ERROR) {
            // The size is in bytes: 22050 samples make 44100.
            alBufferData(buffer, AL_FORMAT_MONO16, clip->samples.data(),
                         static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)),
                         clip->sampleRate);
            ALenum error = alGetError();
            if (error == AL_NO_ERROR) {
                // Only successful uploads are cached, so after a failure the next SetClip that
                // brings this clip to a voice tries again.
                buffers_[clip.get()] = CachedBuffer{clip, buffer};
                return buffer;
            }
            alDeleteBuffers(1, &buffer);
            Diagnostic("sound: could not upload clip '" + clip->name + "' (AL error " + Hex(error) +
                       "); it stays silent");
        }
        return 0;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unique_ptr<AudioDevice> shadow_;
    std::unordered_map<VoiceId, AlVoice> voices_;
    std::unordered_map<const AudioClip*, CachedBuffer> buffers_;
    bool warnedSources_ = false;
};

}  // namespace

// The shadow is handed on only on success; on failure it is destroyed with the parameter, so a
// caller that wants to go on silently needs another one.
std::unique_ptr<AudioDevice> OpenOpenALAudioDevice(std::unique_ptr<AudioDevice> shadow,
                                                   std::string* whyNot) {
    // OpenAL Soft logs through its own channel (off unless the player asks for it) and the ALSA
    // library straight to stderr while the backends probe; the caller reports in one line.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    ALCdevice* device = nullptr;
    {
        QuietStderr quiet;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        if (whyNot) *whyNot = "no OpenAL audio device could be opened; playing silently";
        return nullptr;
    }
    ALCcontext* context = nullptr;
    bool current = false;
    {
        QuietStderr quiet;
        context = alcCreateContext(device, nullptr);
        // False when either step fails, so the one branch below handles both a missing context and
        // one that could not be made current.
        current = context && alcMakeContextCurrent(context);
    }
    if (!current) {
        // Read before the clean-up calls, which could replace the error.
        ALCenum error = alcGetError(device);
        if (whyNot) {
            *whyNot = "OpenAL could not create an audio context (ALC error " + Hex(error) +
                      "); playing silently";
        }
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    // From here the new object owns the context and the device and closes both in its destructor.
    return std::make_unique<OpenALAudioDevice>(device, context, std::move(shadow));
}

}  // namespace engine
