// The main menu scene as the player gets it (standing, markers, where the buttons lead, Escape)
// and the sound switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/art.h"
#include "game/sound_switches.h"
#include "game/twirlix_game.h"
#include "kit/sound_button.h"
#include "menu/menu.h"
#include "menu/menu_scene.h"
#include "platform/app_control.h"
#include "platform/input.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "platform/sound_source.h"
#include "platform/ui.h"
#include "route/route_platform.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Loads the real menu scene as scene 1, with empty scenes standing behind its buttons, so the
// current scene number tells where a click led. Tests store the player's standing first, then open
// the menu, which shows it once it has started, and only then click or press keys. One test puts a
// Menu together by hand to leave parts out. The sound button tests at the end need no menu: they
// turn one switch, then check the volumes, the stored values and a reload from the file.
class MenuTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        world().RegisterScene(1, "Menu", BuildMenuScene);
        for (int index : {2, 3, 5})
            world().RegisterScene(index, "S" + std::to_string(index), [](World&) {});
    }
    void TearDown() override {
        Input::Reset();
        AppControl::ClearQuitRequest();
        HeadlessTest::TearDown();
    }

    /// Loads the menu and lets it start.
    Menu& OpenMenu() {
        world().LoadSceneNow(1);
        // Looked up before the first step, while the menu has not yet had the chance to hide it.
        // The reference then lets a test ask about the label afterwards.
        travelledLabel = Ref<Object>(world().Find("TravelledLabel"));
        Step();
        Menu* menu = world().FindFirst<Menu>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    void ClickButton(const char* name) {
        Object* o = world().Find(name);
        // A failed ASSERT leaves only this helper, so the caller goes on and its own scene check
        // fails as well.
        ASSERT_NE(o, nullptr) << name;
        ASSERT_NE(o->Get<Button>(), nullptr) << name;
        o->Get<Button>()->Click();
        // Gives the scene change asked for by the click a frame to happen in.
        Step();
    }

    Ref<Object> travelledLabel;
};

struct StandingCase {
    const char* name;
    int travelled;
    int crystals;
    int freeSets;
    bool distanceShown;
    const char* distanceText;
    bool rollMarker;
    bool levelMarker;
    int shopScene;
};

class MenuStandingTest : public MenuTest, public ::testing::WithParamInterface<StandingCase> {};

TEST_P(MenuStandingTest, ShowsTheStandingAndLeadsToTheRightShop) {
    const StandingCase& c = GetParam();
    TwirlixGame::SetTravelled(c.travelled);
    TwirlixGame::SetCrystals(c.crystals);
    // With no free sets the stored value is left untouched, as it would be for a new player.
    if (c.freeSets > 0) TwirlixGame::SetFreeSetsAvailable(c.freeSets);
    // The cases with 40 and 39 crystals hold for a day without rolls, so this is checked before
    // the menu opens.
    ASSERT_EQ(TwirlixGame::RollsToday(), 0);

    Menu& menu = OpenMenu();
    ASSERT_TRUE(travelledLabel);
    EXPECT_EQ(menu.travelledText->object().ActiveSelf(), c.distanceShown);
    EXPECT_EQ(travelledLabel->ActiveSelf(), c.distanceShown);
    if (c.distanceShown) {
        EXPECT_EQ(menu.travelledText->text, c.distanceText);
    }
    EXPECT_EQ(menu.crystalsText->text, std::to_string(c.crystals));
    EXPECT_EQ(menu.rollShopIndicator->object().ActiveSelf(), c.rollMarker);
    EXPECT_EQ(menu.levelShopIndicator->object().ActiveSelf(), c.levelMarker);

    ClickButton("ShopButton");
    EXPECT_EQ(world().CurrentScene(), c.shopScene);
}

// 40 and 39 crystals sit on both sides of the roll marker's limit. A waiting free set shows the
// level marker and sends the shop button to scene 5 instead of 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuStandingTest,
    ::testing::Values(StandingCase{"NewPlayer", 0, 0, 0, false, "", false, false, 3},
                      StandingCase{"Distance1234", 1234, 0, 0, true, "1234 m", false, false, 3},
                      StandingCase{"FortyCrystalsPayARoll", 5, 40, 0, true, "5 m", true, false, 3},
                      StandingCase{"ThirtyNineDoNot", 5, 39, 0, true, "5 m", false, false, 3},
                      StandingCase{"FreeSetWaiting", 5, 0, 1, true, "5 m", false, true, 5}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(MenuTest, ShowsLevelAndHighscoreAndPlayStartsTheGame) {
    TwirlixGame::SetCurrentLevel(7);
    TwirlixGame::SetHighscore(321);
    Menu& menu = OpenMenu();
    ASSERT_TRUE(menu.platform);
    EXPECT_EQ(menu.platform->level, 7);
    ASSERT_TRUE(menu.platform->text);
    EXPECT_EQ(menu.platform->text->text, "7");
    EXPECT_EQ(menu.hsText->text, "321");

    ClickButton("PlayButton");
    EXPECT_EQ(world().CurrentScene(), 2);
}

TEST_F(MenuTest, TheRodSwingsUnderTheLevelNumberAndNeverHidesIt) {
    TwirlixGame::SetCurrentLevel(888);  // a wide number
    Menu& menu = OpenMenu();
    ASSERT_TRUE(menu.platform && menu.platform->text);
    const RectTransform* number = menu.platform->text->Get<RectTransform>();
    const Object* ball = world().Find("ball0");
    const Object* arm = world().Find("Arm");
    ASSERT_TRUE(number && ball && arm);
    float least = 1e9f, most = -1e9f;
    // Twelve seconds: more than two swings there and back.
    for (int frame = 0; frame < 720; ++frame) {
        Step();
        const auto label = number->ScreenCorners();
        const auto far = ball->Get<RectTransform>()->ScreenCorners();
        ASSERT_TRUE(label && far);
        // Corners 0 and 2 lie opposite each other. Taking min and max makes the box right
        // whichever of the two is the lower or the left one.
        const float x0 = std::min((*label)[0].x, (*label)[2].x);
        const float x1 = std::max((*label)[0].x, (*label)[2].x);
        const float y0 = std::min((*label)[0].y, (*label)[2].y);
        const float y1 = std::max((*label)[0].y, (*label)[2].y);
        const Vec2 centre = ((*far)[0] + (*far)[2]) * 0.5f;
        // Half the diagonal, not half the side: a 10 by 10 ball counts as 7.07 instead of 5, so
        // the check is stricter than the drawn circle needs.
        const float radius = ((*far)[2] - (*far)[0]).Length() / 2;
        // Distance from the ball's centre to the nearest point of the number's box. With a box
        // from 100 to 200, a centre at 230 gives 30, and one at 150 gives 0.
        const float dx = centre.x - std::clamp(centre.x, x0, x1);
        const float dy = centre.y - std::clamp(centre.y, y0, y1);
        // Compared as squares, which needs no root. A centre inside the box gives 0 and fails.
        EXPECT_GT(dx * dx + dy * dy, radius * radius)
            << "the far ball over the number at frame " << frame;
        float angle = arm->LocalRotation().ZAngle();  // (-180, 180]
        // Moves the jump from 180 to 0 degrees, so a swing through 180 stays in one piece: 170 and
        // -170 become 170 and 190, a range of 20 and not 340.
        if (angle < 0) angle += 360;
        least = std::min(least, angle);
        most = std::max(most, angle);
    }
    // Without this a rod that stood still clear of the number would pass.
    EXPECT_GT(most - least, 120) << "the rod still swings";
}

TEST_F(MenuTest, EscapeAsksTheAppToQuit) {
    OpenMenu();
    EXPECT_FALSE(AppControl::QuitRequested());
    // The key event is queued between frames, and the next step is the one in which the menu sees
    // it.
    Input::KeyEvent(Key::Escape, true);
    Step();
    EXPECT_TRUE(AppControl::QuitRequested());
}

TEST_F(MenuTest, WithoutADistanceCaptionOnlyTheDistanceHides) {
    Object& canvasObject = world().CreateObject("Canvas");
    canvasObject.Add<Canvas>();
    auto addText = [&](const char* name) {
        Object& o = world().CreateObject(name, &canvasObject);
        return Ref<Text>(o.Add<Text>());
    };
    // Gets only the three texts. The platform and the shop markers stay unset, and no caption
    // object exists, so the first frame has to run without them.
    auto* menu = world().CreateObject("Menu").Add<Menu>();
    menu->hsText = addText("hs");
    menu->travelledText = addText("travelled");
    menu->crystalsText = addText("crystals");
    Step();
    EXPECT_FALSE(menu->travelledText->object().ActiveSelf());
    EXPECT_EQ(menu->hsText->text, "0");
}

// ---------------------------------------------------------------- sound button

struct SoundCase {
    const char* name;
    SoundKind kind;  ///< the switch's
    float volumeBefore;
    float otherBefore;  ///< the other kind's volume, which the switch leaves alone
    bool shownOnBefore;
    float volumeAfter;
    int clicksHeard;
    float soundStored;  ///< "sound": whether any sound is on, for the saves that only know it
};

class SoundButtonTest : public testing_support::HeadlessTest,
                        public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundButtonTest, ShowsAndSwitchesItsOwnKindAndKeepsItAcrossARelaunch) {
    const SoundCase& c = GetParam();
    const SoundKind other = c.kind == SoundKind::Music ? SoundKind::Effect : SoundKind::Music;
    // Both volumes are set before the button's first frame, because its starting picture must
    // match them.
    SetKindVolume(c.kind, c.volumeBefore);
    SetKindVolume(other, c.otherBefore);
    Object& canvasObject = world().CreateObject("Canvas");
    canvasObject.Add<Canvas>();
    Object& o = world().CreateObject("Sound", &canvasObject);
    o.Add<UiImage>();
    o.Add<SoundSource>();
    auto* button = o.Add<SoundButton>();
    button->kind = c.kind;
    button->spriteEnabled = Sprite{content::Art(content::Pic::IconSoundOn), "on"};
    button->spriteDisabled = Sprite{content::Art(content::Pic::IconSoundOff), "off"};
    Step();
    ASSERT_TRUE(button->image);
    ASSERT_TRUE(button->audioSource);
    const Sprite& before = c.shownOnBefore ? button->spriteEnabled : button->spriteDisabled;
    EXPECT_EQ(button->image->sprite, before);

    button->Turn();
    Step();
    // Any volume above zero goes to 0, so 0.5 is switched off and not raised. From 0 it goes to
    // the full 1.
    EXPECT_EQ(KindVolume(c.kind), c.volumeAfter);
    EXPECT_EQ(KindVolume(other), c.otherBefore);
    // The switch works on its own kind only; the master volume must stay at 1, or the other kind
    // would be silenced too.
    EXPECT_EQ(MasterVolume(), 1.0f);
    const Sprite& after = c.volumeAfter > 0 ? button->spriteEnabled : button->spriteDisabled;
    EXPECT_EQ(button->image->sprite, after);
    // Switching on plays one click and switching off plays none.
    EXPECT_EQ(button->audioSource->PlayCount(), c.clicksHeard);
    EXPECT_EQ(Prefs().GetFloat(c.kind == SoundKind::Music ? "music" : "effects"), c.volumeAfter);
    // Stays 1 while either kind is on: music off with effects at 1 stores 1, music off with
    // effects at 0 stores 0.
    EXPECT_EQ(Prefs().GetFloat("sound"), c.soundStored);
    // The pending write has to succeed before the file is opened again below.
    ASSERT_TRUE(engine::Saves().Finish());
    EXPECT_FALSE(Prefs().IsDirty()) << "the choice is handed to the writer at the end of the frame";

    // A relaunch: a fresh process at full volume reads the file again.
    const std::string path = Prefs().Path();
    testing_support::FreshPreferences().Open(path);
    // Set to full first, so that a 0 found afterwards can only have come from the file.
    SetKindVolume(c.kind, 1);
    ApplyStoredSoundSwitches();
    EXPECT_EQ(KindVolume(c.kind), c.volumeAfter);
}

// The cases cover both kinds in both directions. The last one starts with effects already off, so
// turning the music off leaves no sound on.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundButtonTest,
    ::testing::Values(
        SoundCase{"HalfEffectsCountAsOnAndGoOffSilently", SoundKind::Effect, 0.5f, 1, true, 0, 0,
                  1},
        SoundCase{"EffectsGoOffAndTheMusicPlaysOn", SoundKind::Effect, 1, 1, true, 0, 0, 1},
        SoundCase{"EffectsOffGoOnWithAClick", SoundKind::Effect, 0, 0, false, 1, 1, 1},
        SoundCase{"MusicGoesOffSilently", SoundKind::Music, 1, 1, true, 0, 0, 1},
        SoundCase{"MusicOffGoesOnWithAClick", SoundKind::Music, 0, 1, false, 1, 1, 1},
        SoundCase{"TheLastKindOffStoresSoundOff", SoundKind::Music, 1, 0, true, 0, 0, 0}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
