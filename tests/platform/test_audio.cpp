/*
 * Checks the audio device through its voice ids, then the sound clips the game synthesises for
 * itself. Most device tests use a silent device, whose playback moves on only by the seconds
 * passed to Update, so they need neither sound hardware nor waiting. One test asks for real
 * hardware and accepts either outcome. The bank tests read the samples directly and hold them to
 * limits on length, loudness and clean edges, with all levels given as fractions of the 16-bit
 * full scale, 32767.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "content/sounds.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "support/log_capture.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;
using engine::VoiceId;

// The low default rate keeps clips small: half a second is 500 samples. Rounding matters because a
// product such as 0.2 * 44100 may fall just under 8820, and a plain cast would then drop a sample.
std::shared_ptr<const AudioClip> ClipOfSeconds(double seconds, int rate = 1000) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test";
    clip->sampleRate = rate;
    clip->samples.assign(static_cast<size_t>(std::lround(seconds * rate)), 1000);
    return clip;
}

class SilentDeviceTest : public ::testing::Test {
  protected:
    // The fixture is built anew for each test, so no voice or volume carries over from one test to
    // the next.
    std::unique_ptr<AudioDevice> device = AudioDevice::Open(false);
};

TEST(AudioClipTest, LengthIsSamplesOverRate) {
    AudioClip clip;
    EXPECT_EQ(clip.Length(), 0.0f);
    // The rate is left at its default here, so half a second from 22050 samples also pins that
    // default to 44100.
    clip.samples.resize(22050);
    EXPECT_FLOAT_EQ(clip.Length(), 0.5f);
    // A zero rate must give a length of zero and not a division by zero.
    clip.sampleRate = 0;
    EXPECT_EQ(clip.Length(), 0.0f);
}

TEST_F(SilentDeviceTest, OpensSilentlyWithoutDiagnostic) {
    // The capture has to exist before the device is opened, or a message logged while opening
    // would be missed.
    testing_support::LogCapture log;
    auto quiet = AudioDevice::Open(false);
    ASSERT_NE(quiet, nullptr);
    EXPECT_TRUE(quiet->IsSilent());
    EXPECT_TRUE(log.diagnostics.empty());
}

TEST_F(SilentDeviceTest, NewVoiceHasDefaults) {
    VoiceId a = device->CreateVoice();
    VoiceId b = device->CreateVoice();
    // Zero is never handed out, so it can stand for "no voice".
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(device->Clip(a), nullptr);
    EXPECT_FALSE(device->IsPlaying(a));
    EXPECT_FALSE(device->Loop(a));
    EXPECT_EQ(device->Pitch(a), 1.0f);
    EXPECT_EQ(device->Volume(a), 1.0f);
}

TEST_F(SilentDeviceTest, StateRoundTrips) {
    VoiceId v = device->CreateVoice();
    auto clip = ClipOfSeconds(1);
    device->SetClip(v, clip);
    EXPECT_EQ(device->Clip(v), clip);
    device->SetLoop(v, true);
    EXPECT_TRUE(device->Loop(v));
    device->SetLoop(v, false);
    EXPECT_FALSE(device->Loop(v));

    // Pitch is kept as given, even values only hardware has to be protected from.
    for (float pitch : {0.5f, 2.0f, 0.0f, -1.0f}) {
        device->SetPitch(v, pitch);
        EXPECT_EQ(device->Pitch(v), pitch);
    }
    struct {
        // Volume is held between 0 and 1. NAN needs care, because every comparison with it is
        // false and a plain clamp could let it through; it has to become silence.
        float given, stored;
    } volumes[] = {{0.3f, 0.3f}, {0.0f, 0.0f},  {1.0f, 1.0f},
                   {1.7f, 1.0f}, {-0.5f, 0.0f}, {NAN, 0.0f}};
    for (auto [given, stored] : volumes) {
        device->SetVolume(v, given);
        EXPECT_EQ(device->Volume(v), stored) << "given " << given;
    }
}

TEST_F(SilentDeviceTest, MasterVolumeIsKeptAsGiven) {
    EXPECT_EQ(device->MasterVolume(), 1.0f);
    // Unlike the volume of a voice, the master volume is not clamped: 1.5 stays 1.5.
    for (float volume : {0.5f, 0.0f, 1.5f, 1.0f}) {
        device->SetMasterVolume(volume);
        EXPECT_EQ(device->MasterVolume(), volume);
    }
}

TEST_F(SilentDeviceTest, NonLoopingClipStopsPlayingAfterItsLength) {
    struct {
        // A clip lasts its length divided by its pitch. Half a second at pitch 2 takes 0.25 s,
        // which lies between the checks at 0.2 and 0.3; at pitch 0.5 it takes 1 s, between 0.9 and
        // 1.1.
        float pitch;
        float stillPlayingAt, doneBy;  // seconds of real time
    } cases[] = {{1.0f, 0.45f, 0.55f}, {2.0f, 0.2f, 0.3f}, {0.5f, 0.9f, 1.1f}};
    for (auto [pitch, stillPlayingAt, doneBy] : cases) {
        SCOPED_TRACE(pitch);
        VoiceId v = device->CreateVoice();
        device->SetClip(v, ClipOfSeconds(0.5));
        device->SetPitch(v, pitch);
        device->Play(v);
        EXPECT_TRUE(device->IsPlaying(v));
        device->Update(stillPlayingAt);
        EXPECT_TRUE(device->IsPlaying(v));
        // Update takes the time since the last call and not a total, so only the difference is
        // passed.
        device->Update(doneBy - stillPlayingAt);
        EXPECT_FALSE(device->IsPlaying(v));
        device->DestroyVoice(v);
    }
}

TEST_F(SilentDeviceTest, PlayRestartsFromTheBeginning) {
    VoiceId v = device->CreateVoice();
    device->SetClip(v, ClipOfSeconds(0.5));
    device->Play(v);
    device->Update(0.4f);
    device->Play(v);
    // 0.8 s have now passed in all, more than the clip's 0.5, but only 0.4 since the second Play.
    // The next 0.2 brings that to 0.6 and ends it.
    device->Update(0.4f);
    EXPECT_TRUE(device->IsPlaying(v));
    device->Update(0.2f);
    EXPECT_FALSE(device->IsPlaying(v));
    // A clip that has played through can be played again.
    device->Play(v);
    EXPECT_TRUE(device->IsPlaying(v));
}

TEST_F(SilentDeviceTest, LoopingClipKeepsPlayingUntilStopped) {
    VoiceId v = device->CreateVoice();
    device->SetClip(v, ClipOfSeconds(0.25));
    device->SetLoop(v, true);
    device->Play(v);
    // 200 frames are about 3.3 s, some thirteen rounds of the clip in small steps. The single
    // update of 10 s that follows passes forty rounds at once, which must not end the loop either.
    for (int frame = 0; frame < 200; ++frame) device->Update(1.0f / 60);
    EXPECT_TRUE(device->IsPlaying(v));
    device->Update(10.0f);
    EXPECT_TRUE(device->IsPlaying(v));
    device->Stop(v);
    EXPECT_FALSE(device->IsPlaying(v));
}

// Two ways of having nothing to play: a voice without a clip, and a clip without samples.
TEST_F(SilentDeviceTest, NothingToPlayIsNotPlaying) {
    VoiceId v = device->CreateVoice();
    device->Play(v);
    EXPECT_FALSE(device->IsPlaying(v));
    device->SetClip(v, std::make_shared<AudioClip>());
    device->Play(v);
    EXPECT_FALSE(device->IsPlaying(v));
}

TEST_F(SilentDeviceTest, ChangingTheClipStopsButTheSameClipDoesNot) {
    VoiceId v = device->CreateVoice();
    auto clip = ClipOfSeconds(1);
    device->SetClip(v, clip);
    device->Play(v);
    device->SetClip(v, clip);
    EXPECT_TRUE(device->IsPlaying(v));
    // This clip has the same content but is another object. Clips are told apart by identity, so
    // setting it counts as a change and stops the voice.
    device->SetClip(v, ClipOfSeconds(1));
    EXPECT_FALSE(device->IsPlaying(v));
}

TEST_F(SilentDeviceTest, UnknownVoicesAreIgnored) {
    VoiceId gone = device->CreateVoice();
    device->DestroyVoice(gone);
    // The id that is never valid, one whose voice is destroyed, and one never handed out. Setters
    // must do nothing with them, and getters must answer with the defaults of a new voice.
    for (VoiceId id : {VoiceId{0}, gone, VoiceId{987654}}) {
        SCOPED_TRACE(id);
        device->SetClip(id, ClipOfSeconds(1));
        device->SetLoop(id, true);
        device->SetPitch(id, 3);
        device->SetVolume(id, 0.2f);
        device->Play(id);
        device->Stop(id);
        device->DestroyVoice(id);
        EXPECT_EQ(device->Clip(id), nullptr);
        EXPECT_FALSE(device->IsPlaying(id));
        EXPECT_FALSE(device->Loop(id));
        EXPECT_EQ(device->Pitch(id), 1.0f);
        EXPECT_EQ(device->Volume(id), 1.0f);
    }
    // The id of a destroyed voice is not given to the next one, so a holder of the old id cannot
    // steer a stranger's voice.
    EXPECT_NE(device->CreateVoice(), gone);
}

// CI machines have no sound hardware, developer machines usually do; both must work.
TEST(AudioHardwareTest, OpenWithHardwareAlwaysGivesAWorkingDevice) {
    testing_support::LogCapture log;
    auto device = AudioDevice::Open(true);
    ASSERT_NE(device, nullptr);
    if (device->IsSilent()) {
        // Falling back to silence is reported exactly once, whereas asking for a silent device
        // reports nothing.
        ASSERT_EQ(log.diagnostics.size(), 1u);
        EXPECT_NE(log.diagnostics[0].find("sound is off"), std::string::npos);
    } else {
        EXPECT_TRUE(log.diagnostics.empty());
    }
    device->SetMasterVolume(0);  // exercise a real device without making noise
    EXPECT_EQ(device->MasterVolume(), 0.0f);
    auto clip = ClipOfSeconds(0.2, 44100);
    VoiceId a = device->CreateVoice();
    VoiceId b = device->CreateVoice();
    device->SetClip(a, clip);
    device->SetClip(b, clip);  // shares one uploaded buffer
    device->SetPitch(a, 0);
    EXPECT_EQ(device->Pitch(a), 0.0f);
    device->SetVolume(a, 2);
    EXPECT_EQ(device->Volume(a), 1.0f);
    device->Play(a);
    EXPECT_TRUE(device->IsPlaying(a));
    device->Stop(a);
    EXPECT_FALSE(device->IsPlaying(a));
    // A null clip takes the clip away from the voice, so the Play that follows has nothing to
    // start.
    device->SetClip(b, nullptr);
    device->Play(b);
    EXPECT_FALSE(device->IsPlaying(b));
    device->DestroyVoice(a);
    device->DestroyVoice(b);
    // No voices are left by now, and updating the device must still work.
    device->Update(0.1f);
}

// ---- the synthesised bank ---------------------------------------------------------------

struct BankClip {
    const char* name;
    // A pointer to the member lets a single loop check all these clips. A clip added to the bank
    // is checked only once it has a row here, and the row's name must equal the name stored in the
    // clip.
    std::shared_ptr<const AudioClip> content::SoundBank::*member;
    float minSeconds, maxSeconds;
};

// The music is not listed because its rate and length differ; it has a test of its own.
const BankClip kBank[] = {
    {"click", &content::SoundBank::click, 0.02f, 0.07f},
    {"tap", &content::SoundBank::tap, 0.05f, 0.14f},
    {"perfect", &content::SoundBank::perfect, 0.15f, 0.4f},
    {"shieldCrack", &content::SoundBank::shieldCrack, 0.2f, 0.45f},
    {"breakRod", &content::SoundBank::breakRod, 0.25f, 0.6f},
    {"crystal", &content::SoundBank::crystal, 0.08f, 0.25f},
    {"levelUp", &content::SoundBank::levelUp, 0.4f, 0.9f},
    {"gameOver", &content::SoundBank::gameOver, 0.45f, 1.0f},
    {"fire", &content::SoundBank::fire, 0.7f, 1.5f},
    {"wheelTick", &content::SoundBank::wheelTick, 0.01f, 0.045f},
    {"win", &content::SoundBank::win, 0.5f, 1.2f},
};

TEST(SoundBankTest, EveryClipIsShortCleanAndAudible) {
    const content::SoundBank& bank = content::Sounds();
    for (const BankClip& entry : kBank) {
        SCOPED_TRACE(entry.name);
        const auto& clip = bank.*entry.member;
        ASSERT_NE(clip, nullptr);
        ASSERT_FALSE(clip->samples.empty());
        EXPECT_EQ(clip->name, entry.name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GE(clip->Length(), entry.minSeconds);
        EXPECT_LE(clip->Length(), entry.maxSeconds);

        // A non-finite synthesised sample is written as full scale, so the peak check sees it.
        int peak = 0;
        double energy = 0;
        for (std::int16_t s : clip->samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy += static_cast<double>(s) * s;
        }
        // The root of the mean square tells how loud the clip is as a whole. The peak alone would
        // accept a clip that is silent but for one spike.
        double rms = std::sqrt(energy / clip->samples.size());
        // The limit is 26213, so a sample at full scale, 32767, fails.
        EXPECT_LT(peak, static_cast<int>(0.8 * 32767));
        EXPECT_GT(peak, static_cast<int>(0.1 * 32767));
        EXPECT_GT(rms, 0.005 * 32767);

        // Starting or ending away from zero is an audible click.
        const int nearZero = static_cast<int>(0.01 * 32767);
        EXPECT_LE(std::abs(clip->samples.front()), nearZero);
        EXPECT_LE(std::abs(clip->samples.back()), nearZero);
    }
}

TEST(SoundBankTest, IsBuiltOnceAndTheSameEveryTime) {
    const content::SoundBank& a = content::Sounds();
    const content::SoundBank& b = content::Sounds();
    // The same address shows that the bank is built once, and the equal clip pointers below that
    // its clips are not made again.
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.click, b.click);
}

TEST(SoundBankTest, FireLoopHasNoSeam) {
    const auto& samples = content::Sounds().fire->samples;
    ASSERT_GT(samples.size(), 2u);
    int largestStep = 0;
    for (size_t i = 1; i < samples.size(); ++i) {
        largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    }
    // When the clip repeats, the first sample follows the last, so their difference is the step
    // heard at the wrap. The subtraction is done in int and cannot overflow 16 bits.
    int seam = std::abs(samples.front() - samples.back());
    EXPECT_LE(seam, static_cast<int>(0.01 * 32767));
    // Across the wrap the wave moves no more than it does anywhere inside the loop.
    EXPECT_LE(seam, largestStep);
}

TEST(SoundBankTest, MusicIsASmallSeamlessLoopThatStartsQuietly) {
    // Read before the call to Sounds, which may build the bank if this test runs first, so the
    // count may grow in between but not shrink.
    const std::size_t before = content::SoundBytes();
    const auto& music = content::Sounds().music;
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->name, "music");
    EXPECT_EQ(music->sampleRate, 22050) << "half rate: the tune has nothing up there";
    EXPECT_GE(music->Length(), 3.0f);
    EXPECT_LE(music->Length(), 8.0f);
    // At two bytes a sample, 256 KiB hold 131072 samples, or about 5.9 s at this rate. This is
    // tighter than the 8 s allowed above, so a longer tune meets this limit first.
    EXPECT_LE(music->samples.size() * sizeof(std::int16_t), 256u * 1024u);
    EXPECT_GE(content::SoundBytes(), before);

    const auto& samples = music->samples;
    int peak = 0, largestStep = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        if (i > 0) largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    }
    // Under the effects (their peaks are 0.3 to 0.65 of full scale), yet clearly there.
    EXPECT_LE(peak, static_cast<int>(0.32 * 32767));
    EXPECT_GE(peak, static_cast<int>(0.2 * 32767));
    const int seam = std::abs(samples.front() - samples.back());
    EXPECT_LE(seam, largestStep) << "the wrap moves no more than the wave does inside the loop";
    // A small seam is not enough: both ends could be equally far from zero, which loops well but
    // jumps when the music first starts.
    EXPECT_LE(std::abs(samples.front()), static_cast<int>(0.01 * 32767))
        << "the first play would start with a click";
}

}  // namespace
