// The shop: where its wheels start, which select buttons show, selecting, the roll at today's
// price, the next-free-set panel, the countdown to the price reset, the road decoration, and the
// ways out.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <ctime>
#include <string>
#include <vector>

#include "game/twirlix_game.h"
#include "platform/local_time.h"
#include "platform/preferences.h"
#include "shop/paint_screens.h"
#include "shop/rod_seeker.h"
#include "shop/roll_scene.h"
#include "shop/shop.h"
#include "shop/showcase.h"
#include "support/engine_doubles.h"

using namespace engine;

namespace {

// Opens the shop on a prepared state of owned sets, current set, wallet and clock, then calls its
// handlers and reads back its wheels, buttons, texts and the scene it leads to. A current set of 0
// or more is a preset, and a negative one is the complement of a rolled index; that sign also
// picks the tab. State the shop reads on opening has to be set before OpenShop, and scene changes
// are checked after a Step.
class ShopTest : public testing_support::PaintScreensTest {
  protected:
    // Each call loads the scene anew, so a Shop reference from an earlier call must not be used
    // after it.
    Shop& OpenShop() {
        Open(Shop::kScene);
        Shop* shop = world().FindFirst<Shop>();
        EXPECT_NE(shop, nullptr);
        return *shop;
    }
    // An unset reference counts as not shown. ActiveSelf ignores the parents, so a button on the
    // hidden tab can be checked as well.
    static bool Shown(const Ref<Button>& b) { return b && b->object().ActiveSelf(); }
    // Markers rise by 0.05 from the base: three sets from 0.1 are marked 0.1, 0.15 and 0.2. Bases
    // of 0.1 and 0.6 keep the presets and rolled sets of these tests distinct.
    static PaintSetList Sets(int n, float base) {
        PaintSetList list;
        for (int i = 0; i < n; ++i) list.push_back(Marked(base + 0.05f * static_cast<float>(i)));
        return list;
    }
};

TEST_F(ShopTest, OpensOnTheTabAndSetOfTheCurrentPaintSet) {
    struct Case {
        const char* name;
        int current, presets, rolled;
        bool presetTab;
        int presetWheel, rolledWheel;
        bool presetSelect, rolledSelect;
    };
    // The first case stores rolled set 2 as ~2 = -3. The wheel of the other tab rests on its last
    // set in these cases: index 2 of three presets, index 1 of two rolled sets. Its select button
    // shows, since what it points at is not the current set.
    const Case cases[] = {
        {"rolled set 2 is current", -3, 3, 4, false, 2, 2, true, false},
        {"preset 4 is current", 4, 5, 2, true, 4, 1, false, true},
        {"the default set of a new player", 0, 1, 1, true, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnSets(Sets(c.presets, 0.1f), Sets(c.rolled, 0.6f));
        TwirlixGame::SetCurrentPaintSet(c.current);
        Shop& shop = OpenShop();
        EXPECT_EQ(shop.presetsTab, c.presetTab);
        EXPECT_EQ(shop.levelsRodSeeker->SelectedIndex(), c.presetWheel);
        EXPECT_EQ(shop.rollingRodSeeker->SelectedIndex(), c.rolledWheel);
        EXPECT_EQ(Shown(shop.selectPresetButton), c.presetSelect);
        EXPECT_EQ(Shown(shop.selectRolledButton), c.rolledSelect);
        EXPECT_TRUE(shop.levelsRodSeeker->interactable);
        EXPECT_TRUE(shop.rollingRodSeeker->interactable);
        Step(30);  // the tab change runs its fades
        EXPECT_EQ(shop.rollingRodSeeker->object().ActiveInHierarchy(), !c.presetTab);
    }
}

// The current set is any int (the wheels wrap it): near the int limits the ring must still
// show its sets in order around the selection, on the tab the index belongs to.
TEST_F(ShopTest, ACurrentSetNearTheIntLimitsOpensTheWheelInOrder) {
    // The lowest int is written as a subtraction because 2147483648 does not fit an int, and the
    // minus sign would be applied only after the literal is read.
    const int cases[] = {2147483647, 2147483645, -2147483647 - 1, -2147483645};
    const PaintSetList presets = Sets(3, 0.1f), rolled = Sets(3, 0.6f);
    for (const int current : cases) {
        SCOPED_TRACE(current);
        OwnSets(presets, rolled);
        TwirlixGame::SetCurrentPaintSet(current);
        Shop& shop = OpenShop();
        RodSeeker& wheel = current >= 0 ? *shop.levelsRodSeeker : *shop.rollingRodSeeker;
        const PaintSetList& list = current >= 0 ? presets : rolled;
        std::vector<int> shown;
        for (const Ref<RectTransform>& slot : wheel.rodsRTsList) {
            const std::shared_ptr<RodPaintSet> set = slot->Get<RodSeekerItem>()->set;
            // The search compares pointers, so a slot has to hold the very record of the owned
            // list, not an equal copy.
            shown.push_back(
                static_cast<int>(std::find(list.begin(), list.end(), set) - list.begin()));
        }
        ASSERT_FALSE(shown.empty());
        // The wrapped start index is not spelled out here; slot 0 must simply hold the wheel's
        // selection, and the order is then checked relative to it.
        EXPECT_EQ(list[static_cast<size_t>(shown[0])], wheel.SelectedSet());
        // Slots 0 to 4 go on from the selection, slots 5 to 7 lead up to it.
        for (size_t k = 0; k < shown.size(); ++k) {
            const int offset = k <= 4 ? static_cast<int>(k) : static_cast<int>(k) - 8;
            // With three sets on eight slots the sets repeat. The remainder of a negative number
            // can be negative, so 3 is added before the second one: from set 0, slot 7 has offset
            // -1, which gives -1, then 2, the set before it.
            EXPECT_EQ(shown[k], ((shown[0] + offset) % 3 + 3) % 3) << "slot " << k;
        }
    }
}

TEST_F(ShopTest, TurningAwayFromTheCurrentSetOffersToSelectAndSelectingHidesIt) {
    OwnSets(Sets(3, 0.1f), Sets(2, 0.6f));
    TwirlixGame::SetCurrentPaintSet(0);
    Shop& shop = OpenShop();
    ASSERT_FALSE(Shown(shop.selectPresetButton));

    shop.levelsRodSeeker->SetSelectedIndex(1);
    EXPECT_TRUE(Shown(shop.selectPresetButton));
    // The rolled button shows throughout this part, because the current set is a preset and no
    // rolled set can match it.
    EXPECT_TRUE(Shown(shop.selectRolledButton));
    shop.levelsRodSeeker->SetSelectedIndex(0);
    EXPECT_FALSE(Shown(shop.selectPresetButton));

    shop.levelsRodSeeker->SetSelectedIndex(2);
    // The argument names the wheel to take the set from: true for the presets, false for the
    // rolled sets.
    shop.Select(true);
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), 2);
    EXPECT_FALSE(Shown(shop.selectPresetButton));

    shop.rollingRodSeeker->SetSelectedIndex(1);
    shop.Select(false);
    // ~1 is -2, so the same index 1 on the presets wheel would be a different value.
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), ~1);
    EXPECT_FALSE(Shown(shop.selectRolledButton));
    // The presets wheel still rests on set 2, which has just stopped being the current one, so its
    // button comes back.
    EXPECT_TRUE(Shown(shop.selectPresetButton));
    EXPECT_TRUE(SameSet(TwirlixGame::GetCurrentSet(), TwirlixGame::RandomPaints()[1]));
}

TEST_F(ShopTest, ThePlaceholderIsNeverSelected) {
    OwnSets(Sets(2, 0.1f), {RodPaintSet::Locked()});
    TwirlixGame::SetCurrentPaintSet(1);
    Shop& shop = OpenShop();
    EXPECT_FALSE(Shown(shop.selectRolledButton));
    // Selecting the placeholder would have stored ~0 = -1; the current set has to stay 1.
    shop.Select(false);
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), 1);
    // Turning the other wheel changes which buttons show, and that must not bring up the one for
    // the placeholder.
    shop.levelsRodSeeker->SetSelectedIndex(0);
    EXPECT_FALSE(Shown(shop.selectRolledButton));
}

TEST_F(ShopTest, ARollNeedsTheWholePriceAndThePriceRisesEachRoll) {
    OwnSets(Sets(1, 0.1f), {RodPaintSet::Locked()});
    TwirlixGame::SetRollsToday(1);
    // The base price is 40 and one roll today has raised it to 50. The wallet below is first one
    // crystal short, then exactly enough.
    ASSERT_EQ(TwirlixGame::RandomPaintCost(), 50);
    TwirlixGame::SetCrystals(49);
    Shop& shop = OpenShop();
    EXPECT_EQ(shop.rollCostText->text, "50");
    shop.RollRod();
    Step();
    EXPECT_EQ(world().CurrentScene(), Shop::kScene);

    TwirlixGame::SetCrystals(50);
    OpenShop().RollRod();
    Step();
    ASSERT_EQ(world().CurrentScene(), RollScene::kScene);
    // The request the roll screen was opened with is still readable from the world, which shows
    // what the shop passed on without playing the roll.
    const RollRequest* roll = world().SceneRequest<RollRequest>();
    ASSERT_NE(roll, nullptr);
    EXPECT_EQ(roll->cost, 50);
    EXPECT_EQ(roll->returnTo, 3);
    EXPECT_FALSE(roll->pool.has_value()) << "a bought roll draws fresh random sets";
}

// A greyed roll tells how many crystals are still missing; a wallet that covers the price
// shows no tag at all.
TEST_F(ShopTest, AShortWalletSaysHowManyCrystalsTheRollStillNeeds) {
    struct Case {
        int crystals, rollsToday;
        const char* tag;  // nullptr: none shows
    };
    // The tag is the price less the wallet. After three rolls the price is 70, so 38 crystals
    // leave 32 to find. A wallet equal to the price, 50 at 50, already counts as enough.
    const Case cases[] = {
        {49, 1, "1 MORE"}, {0, 0, "40 MORE"},  {38, 3, "32 MORE"},
        {50, 1, nullptr},  {9999, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crystals);
        OwnSets(Sets(1, 0.1f), Sets(2, 0.6f));
        TwirlixGame::SetRollsToday(c.rollsToday);
        TwirlixGame::SetCrystals(c.crystals);
        Shop& shop = OpenShop();
        ASSERT_TRUE(shop.rollMissing && shop.rollMissingText);
        EXPECT_EQ(shop.rollMissing->ActiveSelf(), c.tag != nullptr);
        if (c.tag) {
            EXPECT_EQ(shop.rollMissingText->text, c.tag);
        }
    }
}

TEST_F(ShopTest, TheNextFreeSetPanelSaysWhenTheNextSetComes) {
    struct Case {
        int next;
        bool shown;
        const char* text;
    };
    // A value of -1 hides the panel, 0 shows the general wording, and a positive value is put into
    // the text as the level to reach.
    const Case cases[] = {
        {-1, false, ""},
        {0, true, "REACH NEW LEVELS \n TO UNLOCK"},
        {12, true, "REACH 12 LEVEL \n TO UNLOCK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        // Written before the shop opens, so the panel is already right on the first frame checked.
        Prefs().SetInt("nextfreeset", c.next);
        OwnSets(Sets(1, 0.1f), {RodPaintSet::Locked()});
        Shop& shop = OpenShop();
        EXPECT_EQ(shop.nextLevelTable->ActiveSelf(), c.shown);
        if (c.shown) {
            EXPECT_EQ(shop.nextFreeSetLevelText->text, c.text);
        }
    }
}

TEST_F(ShopTest, TheCountdownRunsToTheNextLocalMidnight) {
    struct Case {
        int hour, minute, second;
        const char* text;
    };
    // The text is 24 hours less the time of day: 20:52:15 leaves 3 hours, 7 minutes and 45
    // seconds. Midnight itself counts as the start of a day, so it shows the full 24 hours and not
    // zero.
    const Case cases[] = {
        {23, 59, 30, "PRICE RESET IN 00:00:30"},
        {20, 52, 15, "PRICE RESET IN 03:07:45"},
        {0, 0, 0, "PRICE RESET IN 24:00:00"},
    };
    OwnSets(Sets(1, 0.1f), {RodPaintSet::Locked()});
    Shop& shop = OpenShop();
    testing_support::TestClock clock;
    for (const Case& c : cases) {
        std::tm local{};
        // The tm structure counts years from 1900 and months from 0, hence the subtraction here
        // and the 2 for March.
        local.tm_year = 2026 - 1900;
        local.tm_mon = 2;  // March: a day long either side of a clock change in most places
        local.tm_mday = 10;
        local.tm_hour = c.hour;
        local.tm_min = c.minute;
        local.tm_sec = c.second;
        // A negative value leaves it to mktime to work out whether daylight saving time applies in
        // the local zone.
        local.tm_isdst = -1;
        clock.Set(std::mktime(&local));
        // The same shop stays open through the cases, so one frame must be enough for the text to
        // follow the clock.
        Step();
        EXPECT_EQ(shop.priceResetTimeText->text, c.text);
    }
}

TEST_F(ShopTest, TheRoadDecorationFadesNearTheEndsAndWraps) {
    OwnSets(Sets(1, 0.1f), {RodPaintSet::Locked()});
    OpenShop();
    ShopBackRoadBlock* block = world().FindFirst<ShopBackRoadBlock>();
    ASSERT_NE(block, nullptr);
    RectTransform& rt = *block->rt;
    UiImage& image = *block->image;
    struct Case {
        float y;
        float opacity;
    };
    // The values fit 3.5 - 5 * |y - 0.25|: at 0.95 the distance is 0.7, which gives 0, and at -0.2
    // it is 0.45, which gives 1.25. Results above 1 and below 0 are expected as they are, without
    // clamping.
    const Case cases[] = {{0.25f, 3.5f}, {-0.2f, 1.25f}, {0.75f, 1},
                          {0.95f, 0},    {1.05f, -0.5f}, {1.25f, -1.5f}};
    for (const Case& c : cases) {
        // The height is taken before the lower anchor moves, so that the block keeps its size when
        // both anchors are set.
        const float height = rt.anchorMax.y - rt.anchorMin.y;
        rt.anchorMin.y = c.y;
        rt.anchorMax.y = c.y + height;
        Step(1, 0);  // no time passes: nothing moves
        EXPECT_NEAR(image.color.a, c.opacity, 1e-5f) << c.y;
    }
    // Half the screen a second, down; once below the screen it comes back up by one and a half.
    rt.anchorMin.y = 0.5f;
    rt.anchorMax.y = 0.59f;
    Step(1, 0.1);
    EXPECT_NEAR(rt.anchorMin.y, 0.45f, 1e-5f);
    // A tenth of a second moves the block down by 0.05, to -0.25, and the wrap then lifts it to
    // 1.25. Both anchors must shift alike, or the block would change its height.
    rt.anchorMin.y = -0.2f;
    rt.anchorMax.y = -0.11f;
    Step(1, 0.1);
    EXPECT_NEAR(rt.anchorMin.y, -0.25f + 1.5f, 1e-5f);
    EXPECT_NEAR(rt.anchorMax.y, -0.16f + 1.5f, 1e-5f);
}

TEST_F(ShopTest, TheShowcaseOpensOnTheSetOfTheTabThatShows) {
    OwnSets(Sets(3, 0.1f), Sets(2, 0.6f));
    TwirlixGame::SetCurrentPaintSet(1);
    Shop& shop = OpenShop();
    shop.GoToShowcase();
    Step();
    EXPECT_EQ(world().CurrentSceneName(), "Showcase");
    ASSERT_NE(world().FindFirst<Showcase>(), nullptr);
    // Compares pointers: the showcase receives the owned record itself.
    EXPECT_EQ(world().FindFirst<Showcase>()->current, TwirlixGame::PresetPaints()[1]);

    TwirlixGame::SetCurrentPaintSet(~1);
    // The shop is opened again so that it starts on the rolled tab; GoToShowcase takes its set
    // from the tab that shows.
    Shop& again = OpenShop();
    again.GoToShowcase();
    Step();
    ASSERT_NE(world().FindFirst<Showcase>(), nullptr);
    EXPECT_EQ(world().FindFirst<Showcase>()->current, TwirlixGame::RandomPaints()[1]);
}

TEST_F(ShopTest, FreeSetsOpenOnlyWhileSomeWaitAndBackLeadsToTheMenu) {
    OwnSets(Sets(1, 0.1f), {RodPaintSet::Locked()});
    Shop& shop = OpenShop();
    shop.RollFreeSets();
    Step();
    EXPECT_EQ(world().CurrentScene(), Shop::kScene);
    // The count changes while the shop is already open, so the handler has to look at it when
    // pressed and not rely on what it was at opening.
    TwirlixGame::SetFreeSetsAvailable(2);
    shop.RollFreeSets();
    Step();
    EXPECT_EQ(world().CurrentScene(), 5);

    OpenShop().Back();
    Step();
    EXPECT_EQ(world().CurrentScene(), 1);
}

TEST_F(ShopTest, BackLeadsWhereTheShopWasOpenedFrom) {
    struct Case {
        const char* name;
        // An empty any stands for a scene loaded without a request. It must lead to the same place
        // as a request left at its defaults.
        std::any request;
        int back;
    };
    const Case cases[] = {
        {"opened bare", {}, 1},
        {"a request with the defaults", ShopRequest{}, 1},
        {"from the game", ShopRequest{.returnTo = 2}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OwnSets(Sets(1, 0.1f), {RodPaintSet::Locked()});
        Open(Shop::kScene, c.request);
        ASSERT_NE(world().FindFirst<Shop>(), nullptr);
        world().FindFirst<Shop>()->Back();
        Step();
        EXPECT_EQ(world().CurrentScene(), c.back);
    }
}

}  // namespace
