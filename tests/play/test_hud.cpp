// The HUD of the game scene: counting up, the level banner, the game-over screen and its
// buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/rewarded_video.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/camera_follow.h"
#include "play/game_scene.h"
#include "play/game_wiring.h"
#include "play/hud.h"
#include "play/perfect_multiplier.h"
#include "route/crystal.h"
#include "route/route_platform.h"
#include "route/route_templates.h"
#include "support/fake_rewarded_video.h"
#include "support/headless_test.h"

using namespace engine;
using testing_support::FakeRewardedVideo;

namespace {

// SetUp prepares only the game's state and the video service, and Build makes the HUD, so a case
// can set score, crystals or level before the HUD first reads them. Cases that loop over a table
// call TearDown and then SetUp for each row; the pairs stay balanced because the framework's own
// SetUp comes before the first and its TearDown after the last.
class HudTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        auto fake = std::make_unique<FakeRewardedVideo>();
        // The raw pointer is taken before the move hands ownership to the service; the tests use
        // it to set what is ready and to read what was shown.
        ads = fake.get();
        RewardedVideoService::Install(std::move(fake));
        TwirlixGame::SetCurrentLevel(1);
    }
    /// Builds the rod and the HUD on a first tile and runs their start.
    void Build() {
        Object& cam = world().CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.Add<Camera>();
        cam.Add<CameraFollow>();
        Object& pad = world().CreateObject("pad");
        pad.Add<Rigidbody2D>()->type = BodyType::Kinematic;
        GameSceneRefs refs;
        refs.firstPlatform = Ref<NewLevelPlatform>(pad.Add<NewLevelPlatform>());
        BuildRodAndHud(world(), refs);
        WireGameScene(world(), refs);
        // The references live only as long as this call, so the tests keep the plain HUD pointer,
        // which is good until the next TearDown.
        hud = refs.hud.get();
        ASSERT_NE(hud, nullptr);
        // These cases read the card itself; the pause tests hold the moment it waits for.
        hud->cardDelay = 0;
        // The components start in this step, after the wiring and the zero delay are in place.
        Step(1);
    }
    /// Steps frames and records every new text the graphic shows.
    std::vector<std::string> Watch(Text& text, int frames) {
        // A text is compared only with the last one recorded, so one that returns after another is
        // listed again, and a change made and undone within a single frame is not seen. The first
        // entry is the text after the first step, not the one before it.
        std::vector<std::string> seen;
        for (int i = 0; i < frames; ++i) {
            Step(1);
            if (seen.empty() || seen.back() != text.text) seen.push_back(text.text);
        }
        return seen;
    }
    // An empty reference counts as not shown. Only the object's own switch is read, not those of
    // its parents.
    bool Shown(const Ref<Object>& o) { return o && o->ActiveSelf(); }

    FakeRewardedVideo* ads = nullptr;
    HUD* hud = nullptr;
};

// The HUD's labels come from the scene; one left out stops the test, naming it, instead of a
// counter or a card that never shows.
TEST_F(HudTest, AMissingLabelStopsNamingIt) {
    // In this style the child process runs the test afresh instead of going on from a fork, so
    // threads already running in the parent cannot upset it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            world().CreateObject("HUD without labels").Add<HUD>();
            Step(1);
        },
        "the HUD's distance label is missing");
    // The statement runs in the child process, so the Build inside it leaves this process's
    // fixture without a HUD.
    EXPECT_DEATH(
        {
            Build();
            hud->highScoreText.reset();
            hud->GameOver(true);
        },
        "the game over's highscore label is missing");
}

TEST_F(HudTest, StartShowsTheStateAndHidesTheGameOverScreen) {
    TwirlixGame::SetTravelled(120);
    TwirlixGame::SetCrystals(35);
    TwirlixGame::SetCurrentLevel(4);
    // Built after the state is set, because this case is about what the labels read at their
    // start, with no counting up towards it.
    Build();
    EXPECT_EQ(hud->scoreText->text, "0");
    EXPECT_EQ(hud->travelledText->text, "120m");
    EXPECT_EQ(hud->crystalsText->text, "35");
    EXPECT_EQ(hud->levelText->text, "Level 4");
    for (const Ref<Object>& o : {hud->restartButton, hud->shopButton, hud->collectedCrystals,
                                 hud->watchAdsButton, hud->nlIndicator, hud->cIndicator})
        EXPECT_FALSE(Shown(o)) << o->name;
    EXPECT_FALSE(hud->back->object().ActiveSelf());
    EXPECT_FALSE(hud->highScoreText->object().ActiveSelf());
}

TEST_F(HudTest, ScoreCatchesUpWithinFiveThenOneAtATime) {
    Build();
    TwirlixGame::SetScore(12);
    // The label jumps to five short of the score, 12 - 5 = 7, and then goes up by one at a time.
    const std::vector<std::string> expected = {"0", "7", "8", "9", "10", "11", "12"};
    EXPECT_EQ(Watch(*hud->scoreText, 30), expected);
}

TEST_F(HudTest, DistanceAndCrystalsCountUpOneByOne) {
    Build();
    TwirlixGame::SetTravelled(3);
    TwirlixGame::SetCrystals(2);
    const std::vector<std::string> distance = {"0m", "1m", "2m", "3m"};
    EXPECT_EQ(Watch(*hud->travelledText, 20), distance);
    EXPECT_EQ(hud->crystalsText->text, "2");
}

TEST_F(HudTest, ANewLevelsBonusCountsUpOnTheCrystalLabel) {
    TwirlixGame::SetCrystals(3);
    Build();
    // Starting level 2 adds a bonus of 10 crystals to the 3 held, and sixty frames are enough for
    // the label to count up to 13.
    TwirlixGame::StartLevel(2);
    Step(60);
    EXPECT_EQ(hud->crystalsText->text, "13");
}

TEST_F(HudTest, RunEndingBehindTheScoreBlinksToTheFinalScore) {
    struct Case {
        int shown, final;
        std::string text;
    };
    // In the first row the label is three behind when the run ends: it shows "40!" at once and
    // "43" twelve frames later. In the second it is already right and reads "43!" both times.
    for (const Case& c : {Case{40, 43, "43"}, Case{43, 43, "43!"}}) {
        SCOPED_TRACE(c.text);
        TearDown();
        SetUp();
        Build();
        TwirlixGame::SetScore(c.shown);
        // Lets the label catch up with the first score, so that it is behind only by what is added
        // next.
        Step(60);
        ASSERT_EQ(hud->scoreText->text, std::to_string(c.shown));
        // No step comes between this and the game over, so the label still holds the old number
        // when the run ends.
        TwirlixGame::SetScore(c.final);
        TwirlixGame::GameOver();
        EXPECT_EQ(hud->scoreText->text, std::to_string(c.shown) + "!");
        Step(12);
        EXPECT_EQ(hud->scoreText->text, c.text);
    }
}

TEST_F(HudTest, NewLevelBannerFadesOutInOutAndBack) {
    Build();
    hud->NewLevel(2);
    Text& level = *hud->levelText;
    int frame = 0;
    // Times are absolute, not relative to the last call: at(0.3f) after at(0.1f) steps only 18 - 6
    // = 12 frames. Rounding to the nearest frame keeps a float error from losing one, and a time
    // already past steps nothing.
    auto at = [&](float seconds) {  // steps to that many seconds after the call
        while (frame < static_cast<int>(std::lround(seconds * 60))) {
            Step(1);
            ++frame;
        }
    };
    at(0.1f);
    EXPECT_EQ(level.text, "Level 1");
    // After 0.1 s of a 0.25 s fade, 1 - 0.1 / 0.25 = 0.6 is left.
    EXPECT_NEAR(level.Alpha(), 0.6f, 0.02f) << "fading out over 0.25 s";
    at(0.3f);
    EXPECT_EQ(level.text, "New Level");
    // A fade out of 0.25 s followed by a fade in of 1 s ends at 1.25 s, so here the text is about
    // 0.95 opaque. The checks at 1.4 s and 1.55 s stand on either side of the change to the new
    // level's text.
    at(1.2f);
    EXPECT_GT(level.Alpha(), 0.9f) << "faded in over a second";
    EXPECT_EQ(level.text, "New Level");
    at(1.4f);
    EXPECT_LT(level.Alpha(), 0.6f) << "fading out again";
    at(1.55f);
    EXPECT_EQ(level.text, "Level 2");
    at(2.6f);
    EXPECT_FLOAT_EQ(level.Alpha(), 1);
    hud->NewLevel(2);  // already showing it: no banner
    // This is 0.4 s after the second call, when a banner, had one begun, would be showing "New
    // Level".
    at(3.0f);
    EXPECT_EQ(level.text, "Level 2");
    EXPECT_FLOAT_EQ(level.Alpha(), 1);
}

TEST_F(HudTest, HighscoreLineKeepsItsWordsTogether) {
    struct Case {
        bool newHS;
        std::string text;
    };
    // The no-break space keeps the two words on one line, while the number goes below them by an
    // explicit line break.
    for (const Case& c :
         {Case{true, "NEW\u00A0HIGHSCORE!"}, Case{false, "YOUR\u00A0HIGHSCORE:\n250"}}) {
        TearDown();
        SetUp();
        TwirlixGame::SetHighscore(250);
        Build();
        hud->GameOver(c.newHS);
        EXPECT_EQ(hud->highScoreText->text, c.text);
        EXPECT_TRUE(hud->highScoreText->object().ActiveSelf());
        EXPECT_EQ(hud->animator->GetBool("highscore"), c.newHS);
        ASSERT_FALSE(hud->animator->TriggerHistory().empty());
        EXPECT_EQ(hud->animator->TriggerHistory().back(), "hide_indicators");
        EXPECT_TRUE(Shown(hud->restartButton));
        EXPECT_TRUE(Shown(hud->shopButton));
        EXPECT_TRUE(hud->back->object().ActiveSelf());
        // No frame has been stepped since the game over, so this reads the fade's starting value.
        EXPECT_FLOAT_EQ(hud->back->Alpha(), 0) << "the backdrop fades in from nothing";
    }
}

TEST_F(HudTest, WatchVideoNeedsCrystalsGainedAndAReadyVideo) {
    struct Case {
        int gained;
        bool ready, shown;
    };
    // The first two rows each lack one condition and the last has both, so neither crystals nor a
    // ready video is enough alone. The crystal count starts at 0 in each row, which makes the
    // number set also the number gained.
    for (const Case& c : {Case{0, true, false}, Case{5, false, false}, Case{5, true, true}}) {
        SCOPED_TRACE(c.gained);
        TearDown();
        SetUp();
        Build();
        // Readiness is set before the game over, since the button is checked straight after that
        // call without a step in between.
        ads->SetReady("rewardedVideo", c.ready);
        TwirlixGame::SetCrystals(c.gained);
        hud->GameOver(false);
        EXPECT_EQ(hud->collectedCrystalsText->text, std::to_string(c.gained));
        EXPECT_TRUE(Shown(hud->collectedCrystals));
        EXPECT_EQ(Shown(hud->watchAdsButton), c.shown);
    }
}

TEST_F(HudTest, WatchedVideoShowsTheDoubledCrystals) {
    Build();
    ads->SetReady("rewardedVideo", true);
    TwirlixGame::SetCrystals(25);
    hud->GameOver(false);
    hud->watchAdsButton->Get<Button>()->Click();
    EXPECT_FALSE(Shown(hud->watchAdsButton));
    ASSERT_EQ(ads->Shown(), std::vector<std::string>{"rewardedVideo"});
    // The doubling reaches the HUD as the game's event.
    TwirlixGame::DoubleReward();
    EXPECT_EQ(hud->collectedCrystalsText->text, "50");
}

TEST_F(HudTest, IndicatorsTellWhatTheShopHolds) {
    struct Case {
        int crystals, freeSets;
        bool roll, free;
    };
    // The rows 39 and 40 pin the threshold of the crystal indicator from both sides. The last row
    // has no crystals at all, so the free sets indicator is shown to depend on the sets alone.
    for (const Case& c :
         {Case{39, 0, false, false}, Case{40, 0, true, false}, Case{0, 2, false, true}}) {
        SCOPED_TRACE(c.crystals);
        TearDown();
        SetUp();
        Build();
        TwirlixGame::SetCrystals(c.crystals);
        TwirlixGame::SetFreeSetsAvailable(c.freeSets);
        hud->GameOver(false);
        EXPECT_EQ(Shown(hud->cIndicator), c.roll);
        EXPECT_EQ(Shown(hud->nlIndicator), c.free);
    }
}

TEST_F(HudTest, TheCrystalCounterShowsTheCrystalsOfTheRoute) {
    Build();
    Crystal* crystal = MakeCrystalTemplate().Clone(world(), {5, 5, 0});
    ASSERT_NE(crystal, nullptr);
    const SpriteRenderer* gem = crystal->object().FindChild("gem")->Get<SpriteRenderer>();
    ASSERT_TRUE(gem && gem->sprite.image);
    for (const char* name : {"crystal icon", "collected icon"}) {
        // An icon that is not found at first is looked for again after the game over, which allows
        // for one that exists only with the card.
        Object* icon = world().Find(name);
        if (!icon) {
            hud->GameOver(false);
            icon = world().Find(name);
        }
        ASSERT_NE(icon, nullptr) << name;
        EXPECT_EQ(icon->Get<UiImage>()->sprite.image, gem->sprite.image) << name;
        EXPECT_EQ(icon->Get<UiImage>()->color, Color::White()) << name << " is not tinted";
    }
}

TEST_F(HudTest, RestartFadesBackIntoANewRun) {
    int built = 0;
    // A counter stands in for the game scene, so the test sees how often it is built without
    // building a real one.
    world().RegisterScene(2, "Game", [&built](World&) { ++built; });
    Object& fader = world().CreateObject("ScreenFader");
    Object& canvasObject = world().CreateObject("FaderCanvas", &fader);
    canvasObject.Add<Canvas>()->sortOrder = 1000;
    Object& cover = world().CreateObject("Cover", &canvasObject);
    cover.Add<RectTransform>()->Stretch();
    cover.Add<UiImage>();
    // The fader component comes last, when its canvas and cover are already in place beneath it.
    fader.Add<ScreenFader>();
    Build();
    hud->GameOver(false);
    Step(1);
    ASSERT_TRUE(Shown(hud->restartButton));
    hud->restartButton->Get<Button>()->Click();
    // Twelve frames are 0.2 s of a quarter-second fade, so the cover is about 0.8 opaque and the
    // scene must not have changed yet. Six more make 0.3 s, just past the fade's end.
    Step(12, 1.0 / 60);  // a fifth of a second: the cover is still fading in
    EXPECT_EQ(built, 0);
    EXPECT_GT(cover.Get<UiImage>()->Alpha(), 0.6f);
    Step(6, 1.0 / 60);  // past a quarter of a second
    EXPECT_EQ(built, 1) << "the game scene is loaded once, under the opaque cover";
    EXPECT_EQ(world().CurrentScene(), 2);
}

// The multiplier badge: the plate at the first perfect tap, the ring with "x2" from the
// second, the ring running down over the two seconds before the multiplier drops, and all of it
// gone at a reset. Its fades run in real time.
TEST_F(HudTest, MultiplierIndicatorShowsPlateRingAndCountdown) {
    Build();
    PerfectMultiplier* indicator = game().parts.multiplier.get();
    ASSERT_NE(indicator, nullptr);
    UiImage& plate = *indicator->mainImage;
    UiImage& outline = *indicator->mainOutline;
    UiImage& ring = *indicator->multiplierCircle;
    Text& text = *indicator->multiplierText;
    RectTransform& rt = *indicator->Get<RectTransform>();
    // The list's type is written out because the pointers are of different classes, images and a
    // text, from which no common type could be deduced.
    for (Graphic* g : std::initializer_list<Graphic*>{&plate, &outline, &ring, &text})
        EXPECT_EQ(g->Alpha(), 0.0f);

    PerfectMultiplier::PerfectTap();
    // The first tap brings the plate but no ring; these 20 frames, a third of a second, are enough
    // for the plate's fade.
    Step(20, 1.0 / 60);
    EXPECT_EQ(plate.Alpha(), 1.0f);
    EXPECT_EQ(outline.Alpha(), 1.0f);
    EXPECT_EQ(ring.Alpha(), 0.0f) << "no ring at x1";
    EXPECT_NEAR(rt.anchorMin.x, 0.5f, 1e-3f) << "the plate alone sits in the middle";

    PerfectMultiplier::PerfectTap();
    EXPECT_EQ(text.text, "x2");
    Step(31, 1.0 / 60);  // just over half a second
    EXPECT_EQ(ring.Alpha(), 1.0f);
    EXPECT_EQ(text.Alpha(), 1.0f);
    EXPECT_NEAR(rt.anchorMin.x, 0.4f, 1e-3f) << "the plate moved over for the ring";
    EXPECT_NEAR(rt.anchorMax.x, 0.4f, 1e-3f);
    // The ring empties at half its circle per second: after 31 frames (2 - 0.517) * 0.5 leaves
    // about 0.74 of it.
    EXPECT_NEAR(ring.fillAmount, (2 - 31.0f / 60) * 0.5f, 0.02f) << "a full ring is two seconds";

    // With the 31 frames above this makes 126, or 2.1 s since the second tap. The multiplier has
    // just dropped, and the ring gets the next 15 frames to fade.
    Step(95, 1.0 / 60);  // past two seconds without a perfect tap
    EXPECT_EQ(PerfectMultiplier::Multiplier(), 1);
    Step(15, 1.0 / 60);
    EXPECT_EQ(ring.Alpha(), 0.0f) << "the ring goes below x2";
    EXPECT_EQ(plate.Alpha(), 1.0f);

    // At 0 the indicator resets itself every frame, each time fading from where it is.
    PerfectMultiplier::Reset();
    Step(30, 1.0 / 60);
    for (Graphic* g : std::initializer_list<Graphic*>{&plate, &outline, &ring, &text})
        EXPECT_LT(g->Alpha(), 0.01f);
}

TEST_F(HudTest, ShopButtonLeadsToFreeSetsWhileAnyWait) {
    for (int freeSets : {0, 1}) {
        TearDown();
        SetUp();
        world().RegisterScene(3, "Shop", [](World&) {});
        world().RegisterScene(5, "FreeSets", [](World&) {});
        Build();
        TwirlixGame::SetFreeSetsAvailable(freeSets);
        hud->GameOver(false);
        hud->shopButton->Get<Button>()->Click();
        Step(2);
        EXPECT_EQ(world().CurrentScene(), freeSets > 0 ? 5 : 3);
    }
}

}  // namespace
