// Music and effects as separate kinds: each kind's volume reaches only its own sources, and the
// music makes room (ducks) while a short effect is heard, then comes back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/sound_source.h"
#include "support/headless_test.h"

namespace {

using namespace engine;

std::shared_ptr<const AudioClip> ClipOfSeconds(double seconds) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "test";
    clip->sampleRate = 1000;
    clip->samples.assign(static_cast<size_t>(std::lround(seconds * 1000)), 1000);
    return clip;
}

class SoundKindTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        EnableSound();
        music = Source(SoundKind::Music, ClipOfSeconds(2), true);
        effect = Source(SoundKind::Effect, ClipOfSeconds(0.3), false);
        Step();
    }
    SoundSource* Source(SoundKind kind, std::shared_ptr<const AudioClip> clip, bool loop) {
        auto* s = world().CreateObject("Source").Add<SoundSource>();
        s->kind = kind;
        s->clip = std::move(clip);
        s->loop = loop;
        return s;
    }
    /// The gain the device plays `source` at.
    float Heard(const SoundSource& source) const {
        return AudioSystem::Device()->Volume(source.Voice());
    }
    SoundSource* music = nullptr;
    SoundSource* effect = nullptr;
};

TEST_F(SoundKindTest, EachKindsVolumeSilencesOnlyItsOwnSources) {
    struct Case {
        const char* name;
        float effects, musicVolume;
    };
    const Case cases[] = {
        {"music off", 1, 0}, {"effects off", 0, 1}, {"both off", 0, 0}, {"half music", 1, 0.5f}};
    ASSERT_NE(AudioSystem::Device(), nullptr);
    music->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetKindVolume(SoundKind::Effect, c.effects);
        SetKindVolume(SoundKind::Music, c.musicVolume);
        // Set while the music plays, before the effect is started: both paths must apply it.
        effect->Play();
        EXPECT_FLOAT_EQ(Heard(*effect), c.effects);
        EXPECT_TRUE(effect->IsPlaying()) << "a silenced effect still plays out, unheard";
        Step(60);  // the effect over, the music back from any duck
        EXPECT_FLOAT_EQ(Heard(*music), c.musicVolume);
        EXPECT_TRUE(music->IsPlaying());
    }
}

TEST_F(SoundKindTest, MusicDucksUnderAShortHeardEffectAndComesBack) {
    struct Case {
        const char* name;
        bool effectLoops;
        float effects;
        bool ducks;
    };
    const Case cases[] = {{"a short effect", false, 1, true},
                          {"a looping effect is a bed, not a moment", true, 1, false},
                          {"an effect with the effects off", false, 0, false}};
    music->Play();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetKindVolume(SoundKind::Effect, c.effects);
        effect->SetLoop(c.effectLoops);
        effect->Play();
        Step(6);  // 0.1 s: past the fall, still inside the 0.3 s effect
        const float ducked = c.ducks ? kMusicDuckGain : 1.0f;
        EXPECT_FLOAT_EQ(MusicDuck(), ducked);
        EXPECT_FLOAT_EQ(Heard(*music), ducked);
        EXPECT_FLOAT_EQ(Heard(*effect), c.effects) << "the effect itself is not lowered";
        effect->Stop();
        Step(3);
        if (c.ducks) {
            EXPECT_LT(Heard(*music), 1.0f) << "it comes back gently, not at once";
        }
        Step(30);  // 0.5 s more: past the rise
        EXPECT_FLOAT_EQ(Heard(*music), 1.0f);
    }
}

TEST_F(SoundKindTest, TheDuckEndsWhenTheEffectPlaysThroughOnItsOwn) {
    music->Play();
    effect->Play();
    Step(6);
    EXPECT_FLOAT_EQ(Heard(*music), kMusicDuckGain);
    Step(60);  // the 0.3 s effect is over and the rise done
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_FLOAT_EQ(Heard(*music), 1.0f);
    // A music volume set by the player is ducked from and restored to, not replaced.
    SetKindVolume(SoundKind::Music, 0.5f);
    effect->Play();
    Step(6);
    EXPECT_FLOAT_EQ(Heard(*music), 0.5f * kMusicDuckGain);
    Step(60);
    EXPECT_FLOAT_EQ(Heard(*music), 0.5f);
}

}  // namespace
