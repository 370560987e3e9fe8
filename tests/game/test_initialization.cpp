// Start-up, frame by frame, and the doubled crystals of a rewarded video: the start routine's
// order and timing, the saves it guards and the reward callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "content/sounds.h"
#include "game/initialization.h"
#include "game/records.h"
#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/rewarded_video.h"
#include "platform/sound_source.h"
#include "platform/ui.h"
#include "scenes/startup_scene.h"
#include "support/fake_rewarded_video.h"
#include "support/headless_test.h"
#include "support/log_capture.h"

using namespace engine;
using testing_support::FakeRewardedVideo;
using testing_support::LogCapture;

namespace {

// Notes a rect's anchors just before a scene load tears it down.
struct LastLook : WorldSystem {
    // A Ref, so that a rect already destroyed is skipped instead of being read.
    Ref<RectTransform> rect;
    Vec2 min, max;
    // Tells a real reading from the untouched min and max, and is checked before they are used.
    bool seen = false;
    void OnSceneUnloading() override {
        if (RectTransform* r = rect.get()) {
            min = r->anchorMin;
            max = r->anchorMax;
            seen = true;
        }
    }
};

// Scene 0 is the real start-up scene; scene 1 stands in for the menu.
class StartupTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        auto fake = std::make_unique<FakeRewardedVideo>();
        // The raw pointer is taken before the move: the service owns the fake from then on, and
        // the tests only watch and drive it through `ads`.
        ads = fake.get();
        RewardedVideoService::Install(std::move(fake));
        world().RegisterScene(0, "Startup", BuildStartupScene);
        world().RegisterScene(1, "Menu", [this](World& w) {
            // Counts how often the menu is built, so a hand-over that loads it twice is noticed.
            ++menuBuilds;
            Object& cam = w.CreateObject("Main Camera");
            cam.tag = "MainCamera";
            cam.Add<Camera>();
        });
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        // The volume is global to the process, so it is put back for the tests that follow.
        SetMasterVolume(1);
    }

    void Start() {
        // Loads at once, without a frame, so a test can look at the start-up objects before their
        // routine has run.
        world().LoadSceneNow(0);
        init = world().FindFirst<Initialization>();
        ASSERT_NE(init, nullptr);
    }
    // 30 frames of the 0.5 s logo fade, 50 logo steps, then the frame that hands over.
    static constexpr int kStartupFrames = 81;

    FakeRewardedVideo* ads = nullptr;
    Initialization* init = nullptr;
    int menuBuilds = 0;
};

TEST_F(StartupTest, RunsFrameByFrame) {
    Start();
    UiImage* logo = init->logo.get();
    ASSERT_NE(logo, nullptr);
    RectTransform* rect = logo->Get<RectTransform>();
    ASSERT_NE(rect, nullptr);
    // Entry 0 is where the logo starts and entry n where it should be after n steps.
    std::vector<Vec2> mins{rect->anchorMin}, maxs{rect->anchorMax};
    for (int n = 1; n <= 50; ++n) {
        // Each step covers a fixed share of what is left: 10 % for the lower-left anchor and 20 %
        // for the upper-right. The same Lerp is repeated in the same order as the routine's, which
        // lets the checks below compare exactly.
        mins.push_back(Lerp(mins.back(), init->targetMin, 0.1f));
        maxs.push_back(Lerp(maxs.back(), init->targetMax, 0.2f));
    }

    Step();
    // The first frame draws the logo at alpha 0, so frame n shows (n - 1) / 30: frame 2 has 1/30,
    // frame 30 has 29/30, and full alpha comes with the first logo step.
    EXPECT_FLOAT_EQ(logo->Alpha(), 0.0f);
    EXPECT_TRUE(init->object().KeptAcrossLoads());
    for (int frame = 2; frame <= 30; ++frame) {
        Step();
        EXPECT_NEAR(logo->Alpha(), (frame - 1) / 30.0f, 1e-4f) << "frame " << frame;
        EXPECT_TRUE(rect->anchorMin == mins[0] && rect->anchorMax == maxs[0])
            << "the logo waits for the fade, frame " << frame;
    }

    for (int step = 1; step <= 50; ++step) {
        Step();
        EXPECT_FLOAT_EQ(logo->Alpha(), 1.0f);
        EXPECT_TRUE(rect->anchorMin == mins[step] && rect->anchorMax == maxs[step])
            << "exactly one step per frame; expected step " << step;
        // Checked at each step, the 50th included: sign-in date, ads and scene change must all
        // wait for the frame after it.
        EXPECT_FALSE(Prefs().HasKey("lastsignin")) << "no date check before the last step";
        EXPECT_EQ(ads->InitializeCount(), 0);
        EXPECT_FALSE(init->isInitialized);
        EXPECT_EQ(world().CurrentScene(), 0);
    }
    // The lower-left anchor has covered 1 - 0.9^50 of its way.
    EXPECT_NEAR(rect->anchorMin.y,
                mins[0].y + (init->targetMin.y - mins[0].y) * (1 - std::pow(0.9f, 50.0f)), 1e-5f);

    // The logo goes with scene 0 in the frame that hands over; look at it on its way out.
    LastLook look;
    look.rect = Ref<RectTransform>(rect);
    // Added just for the hand-over frame, since the load destroys the logo's rect before Step
    // returns.
    world().AddSystem(&look);
    Step();
    // `look` is a local, so the world must let go of it before the test ends.
    world().RemoveSystem(&look);
    ASSERT_TRUE(look.seen);
    EXPECT_TRUE(look.min == mins[50] && look.max == maxs[50]) << "no 51st step";
    EXPECT_TRUE(Prefs().HasKey("lastsignin"));
    EXPECT_EQ(ads->InitializeCount(), 1);
    EXPECT_EQ(ads->GameId(), Initialization::GameId());
    // One listener is what lets a finished video reach the reward code; a second would reward it
    // twice.
    EXPECT_EQ(ads->ListenerCount(), 1);
    EXPECT_TRUE(init->isInitialized);
    EXPECT_EQ(world().CurrentScene(), 1);
    EXPECT_EQ(menuBuilds, 1);

    // The menu appears under the opaque cover, which clears over 0.5 s.
    ASSERT_TRUE(game().parts.fader);
    UiImage& cover = *game().parts.fader->image;
    EXPECT_FLOAT_EQ(cover.Alpha(), 1.0f);
    // 15 frames are 0.25 s, half of the clearing time.
    Step(15);
    EXPECT_NEAR(cover.Alpha(), 0.5f, 1e-4f);
    Step(15);
    EXPECT_FLOAT_EQ(cover.Alpha(), 0.0f);
    // A cover that is fully clear is switched off as well, not just left transparent.
    EXPECT_FALSE(game().parts.fader->canvas->object().ActiveInHierarchy());

    // What start-up leaves behind for the rest of the app.
    EXPECT_EQ(world().FindFirst<Initialization>(), init);
    EXPECT_TRUE(game().parts.records);
    EXPECT_EQ(world().Find("Logo"), nullptr) << "the logo went with scene 0";
}

TEST_F(StartupTest, GameIdIsTheBuildsDigits) {
    const std::string id = Initialization::GameId();
    // Needed first, because all_of is true for an empty string.
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; }))
        << id;
}

TEST_F(StartupTest, TheMusicStartsAtTheHandOverAndPlaysOnAcrossScenes) {
    Start();
    Object* musicObject = world().Find("Music");
    ASSERT_NE(musicObject, nullptr);
    SoundSource* music = musicObject->Get<SoundSource>();
    ASSERT_NE(music, nullptr);
    // Frame 80 is the last logo step, one before the hand-over.
    Step(kStartupFrames - 1);
    EXPECT_EQ(music->PlayCount(), 0) << "not over the logo";
    Step();
    EXPECT_EQ(world().CurrentScene(), 1);
    EXPECT_EQ(music->PlayCount(), 1);
    EXPECT_EQ(music->LastPlayedClip(), content::Sounds().music.get());
    EXPECT_EQ(music->kind, SoundKind::Music) << "the music switch must reach it";
    EXPECT_TRUE(music->loop);
    world().LoadSceneNow(1);
    Step();
    // The same object must be found, not one like it; an ASSERT, because `music` is used again
    // right after.
    ASSERT_EQ(world().Find("Music"), musicObject) << "kept across scene loads";
    EXPECT_EQ(music->PlayCount(), 1) << "not restarted by a scene load";
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(StartupTest, StartupLoadsTheProgress) {
    // Stored before the scene loads, since one frame of start-up is enough to read it.
    Prefs().SetInt("crystals", 321);
    Start();
    Step();
    EXPECT_EQ(TwirlixGame::Crystals(), 321);
}

struct VolumeCase {
    const char* name;
    // The two switches are separate values; `sound` is the single older one, which stands in for
    // whichever switch is missing.
    std::optional<float> sound, music, effects;  ///< stored; nullopt: not in the file
    float effectsHeard, musicHeard;
};

// gtest finds this by the argument's type and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const VolumeCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupVolumeTest : public StartupTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(StartupVolumeTest, EachSwitchFollowsItsStoredValueOrTheOldSound) {
    const VolumeCase& c = GetParam();
    // 0.3 is not expected in any case, so a volume that start-up fails to set is noticed.
    SetKindVolume(SoundKind::Effect, 0.3f);
    SetKindVolume(SoundKind::Music, 0.3f);
    // A value that is absent is not written at all, because a missing key and a stored 0 lead to
    // different results.
    if (c.sound) Prefs().SetFloat("sound", *c.sound);
    if (c.music) Prefs().SetFloat("music", *c.music);
    if (c.effects) Prefs().SetFloat("effects", *c.effects);
    Start();
    Step();
    EXPECT_FLOAT_EQ(KindVolume(SoundKind::Effect), c.effectsHeard);
    EXPECT_FLOAT_EQ(KindVolume(SoundKind::Music), c.musicHeard);
    // The old sound value goes into the two kinds and must not be applied again to the master
    // volume, or half would be heard as a quarter.
    EXPECT_FLOAT_EQ(MasterVolume(), 1.0f);
}

// In aStoredSwitchBeatsTheOldSound the music has its own 1 and keeps it, while the effects have
// none and take the old 0. In outOfRangeIsClamped, 7 becomes 1 and -2 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupVolumeTest,
    ::testing::Values(VolumeCase{"fresh", std::nullopt, std::nullopt, std::nullopt, 1, 1},
                      VolumeCase{"oldSaveSilent", 0.0f, std::nullopt, std::nullopt, 0, 0},
                      VolumeCase{"oldSaveHalf", 0.5f, std::nullopt, std::nullopt, 0.5f, 0.5f},
                      VolumeCase{"musicOff", 1.0f, 0.0f, 1.0f, 1, 0},
                      VolumeCase{"effectsOff", 1.0f, 1.0f, 0.0f, 0, 1},
                      VolumeCase{"aStoredSwitchBeatsTheOldSound", 0.0f, 1.0f, std::nullopt, 0, 1},
                      VolumeCase{"outOfRangeIsClamped", std::nullopt, 7.0f, -2.0f, 0, 1}),
    [](const auto& c) { return std::string(c.param.name); });

enum class AppEvent { Pause, Resume, Quit };

struct SaveCase {
    const char* name;
    // Frames run before the event, which decides whether start-up has finished when it comes.
    int framesFirst;
    AppEvent event;
    int expectedSaves;
};

void PrintTo(const SaveCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupSaveTest : public StartupTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(StartupSaveTest, SavesOnlyOnceStartedAndOnlyWhenLeaving) {
    LogCapture log;
    Start();
    Step(GetParam().framesFirst);
    switch (GetParam().event) {
        case AppEvent::Pause:
            world().NotifyAppPaused(true);
            break;
        case AppEvent::Resume:
            world().NotifyAppPaused(false);
            break;
        case AppEvent::Quit:
            world().NotifyAppQuitting();
            break;
    }
    // The debug line is counted, so a save that happens twice fails just like one that is missing.
    EXPECT_EQ(log.CountDebug("Data Saved"), GetParam().expectedSaves);
}

// 10 frames are inside the logo fade, 60 are 30 steps into the logo's movement, and 81 is the
// hand-over, the first point where leaving may save. Resuming saves nothing even then.
INSTANTIATE_TEST_SUITE_P(Cases, StartupSaveTest,
                         ::testing::Values(SaveCase{"PauseDuringLogo", 10, AppEvent::Pause, 0},
                                           SaveCase{"QuitDuringLogo", 10, AppEvent::Quit, 0},
                                           SaveCase{"PauseWhileLogoMoves", 60, AppEvent::Pause, 0},
                                           SaveCase{"PauseInMenu", 81, AppEvent::Pause, 1},
                                           SaveCase{"ResumeInMenu", 81, AppEvent::Resume, 0},
                                           SaveCase{"QuitInMenu", 81, AppEvent::Quit, 1}),
                         [](const auto& c) { return std::string(c.param.name); });

struct RewardCase {
    const char* name;
    const char* placement;
    ShowResult result;
    // Added on top of what the run itself brought in.
    int extraCrystals;
};

void PrintTo(const RewardCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupRewardTest : public StartupTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(StartupRewardTest, OnlyAFinishedRewardedVideoDoublesTheRun) {
    Prefs().SetInt("crystals", 100);
    Start();
    Step(kStartupFrames);
    ASSERT_TRUE(init->isInitialized);
    // A run that gains 25 crystals.
    world().CreateObject("Game").Add<TwirlixGame>();
    // The game component has to start before the gain, so that its session count begins at the
    // stored 100.
    Step();
    TwirlixGame::SetCrystals(TwirlixGame::Crystals() + 25);
    // 125 - 100 = 25 for this session, which is the amount a reward adds once more.
    ASSERT_EQ(TwirlixGame::CrystalsThisSession(), 25);

    ads->ReportFinished(GetParam().placement, GetParam().result);
    // A finished rewarded video gives 125 + 25 = 150; the run's gain is doubled, not the whole
    // balance.
    EXPECT_EQ(TwirlixGame::Crystals(), 125 + GetParam().extraCrystals);
}

// The last case finishes a video at another placement, so the result alone is not enough for a
// reward.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartupRewardTest,
    ::testing::Values(RewardCase{"Finished", "rewardedVideo", ShowResult::Finished, 25},
                      RewardCase{"Skipped", "rewardedVideo", ShowResult::Skipped, 0},
                      RewardCase{"Failed", "rewardedVideo", ShowResult::Failed, 0},
                      RewardCase{"OtherPlacement", "video", ShowResult::Finished, 0}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
