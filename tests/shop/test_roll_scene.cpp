// The roll screen: a bought roll and a free-set roll from the opening to the purchase, the
// winner's presentation, Select and Proceed, and a purchase the balance no longer covers.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/save_writer.h"
#include "shop/paint_screens.h"
#include "shop/rod_seeker.h"
#include "shop/roll_scene.h"
#include "support/log_capture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// Plays the roll screen frame by frame and checks what a roll leaves behind in the wallet, the
// owned sets, the save file, the log and the scene. Each test fixes the random seed, the owned
// sets and, where it matters, the balance before the scene opens, because the roll starts from
// that state. The wheel then turns until it stops, which is when the purchase is made or refused.
// Only after that are Select and Proceed expected to lead out of the scene.
class RollSceneTest : public testing_support::PaintScreensTest {
  protected:
    // The component is looked up again at each call, so the result belongs to the scene loaded
    // now. Call it only while the roll screen is up, as the pointer is dereferenced unchecked.
    RollScene& Roll() { return *world().FindFirst<RollScene>(); }
    RodSeeker& Wheel() { return *Roll().seeker; }

    /// Opens the roll screen as the shop or the free-sets screen would, and waits for the stop.
    void RollAndWait(int cost, const PaintSetList* pool, int nextScene = 3) {
        // The pool decides the kind of roll: left unset it is a bought roll, while any list, even
        // one that ends up empty, makes it a free-set roll whose winner joins the presets.
        RollRequest request{.cost = cost, .returnTo = nextScene};
        if (pool) request.pool = *pool;
        Open(RollScene::kScene, request);
        // A failed ASSERT returns from this helper only, so the calling test still runs its own
        // checks.
        ASSERT_TRUE(StepUntil([&] { return Wheel().isStopped; }));
    }
    // True needs both buttons active, so a false result means that at least one of them is hidden.
    bool ButtonsShown() {
        return Roll().selectButton->object().ActiveSelf() &&
               Roll().proceedButton->object().ActiveSelf();
    }
};

TEST_F(RollSceneTest, ABoughtRollPaysOnceStoresTheWinnerAndSaves) {
    Random::Seed(21);
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    TwirlixGame::SetCrystals(200);
    LogCapture log;
    RollAndWait(40, nullptr);

    RollScene& roll = Roll();
    EXPECT_TRUE(roll.canProceed);
    EXPECT_FALSE(roll.presetRoll);
    // 200 crystals less the price of 40.
    EXPECT_EQ(TwirlixGame::Crystals(), 160);
    EXPECT_EQ(TwirlixGame::RollsToday(), 1);
    EXPECT_EQ(Prefs().GetInt("rollstoday"), 1);
    // The rolled list began with one locked placeholder. Its size stays 1 because the winner takes
    // that place instead of being added behind it.
    const PaintSetList& rolled = TwirlixGame::RandomPaints();
    ASSERT_EQ(rolled.size(), 1u) << "the placeholder made room for the won set";
    EXPECT_TRUE(SameSet(rolled[0], Wheel().SelectedSet()));
    // The entries are shared pointers, so this compares identity, while SameSet above compares the
    // contents. Both must hold for a true copy.
    EXPECT_NE(rolled[0], Wheel().SelectedSet()) << "a copy is stored, not the wheel's record";
    // Finish comes before the file is read back, so the checks below see the completed write.
    ASSERT_TRUE(engine::Saves().Finish());
    EXPECT_EQ(log.CountDebug("Data Saved"), 1);
    const auto stored = ReadWholeFile(PersistentDataFolder() + "/RandomPaints");
    ASSERT_TRUE(stored);
    const auto data = TwirlixGame::RodPaintsData::FromJson(*stored);
    ASSERT_TRUE(data);
    ASSERT_EQ(data->sets.size(), 1u);
    EXPECT_TRUE(SameSet(data->sets[0], rolled[0]));

    // The buttons fade in over half a real second.
    ASSERT_TRUE(ButtonsShown());
    // At 60 frames a second, 40 frames are about 0.67 seconds, enough for the half-second fade to
    // end.
    Step(40);
    EXPECT_FLOAT_EQ(roll.selectButton->Get<Graphic>()->Alpha(), 1);

    // The wheel coming to rest again buys nothing more.
    Wheel().speed = 5;
    ASSERT_TRUE(StepUntil([&] { return Wheel().isStopped; }));
    EXPECT_EQ(TwirlixGame::Crystals(), 160);
    EXPECT_EQ(TwirlixGame::RandomPaints().size(), 1u);
    EXPECT_EQ(log.CountDebug("Data Saved"), 1);

    roll.Select();
    // Rolled sets are stored as the bitwise complement of their index, which keeps them apart from
    // the presets: rolled set 0 becomes ~0 = -1, while preset 0 stays 0.
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), -1) << "rolled set 0";
    Step();
    EXPECT_EQ(world().CurrentScene(), 3);
}

TEST_F(RollSceneTest, TheWinnerGrowsIntoTheSquareAndTurns) {
    Random::Seed(4);
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    TwirlixGame::SetCrystals(50);
    RollAndWait(40, nullptr);
    RollScene& roll = Roll();
    ASSERT_TRUE(roll.selected);
    // The winner's parent is its wheel slot, and that whole slot must now hang under the zoom
    // square. The growth is therefore measured on the slot, and the turning on the winner inside
    // it.
    Object& slot = *roll.selected->object().Parent();
    EXPECT_EQ(slot.Parent(), &roll.zoomedRoot->object());
    Object* label = roll.zoomedRoot->object().FindChild("Rarity");
    ASSERT_NE(label, nullptr) << "the rarity label moved beside the card, off the turning picture";
    Text* band = label->Get<Text>();
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(band->text,
              RodPaintSet::GetRarityLabelText(TwirlixGame::RandomPaints()[0]->Rarity()));
    EXPECT_TRUE(band->settings.wrap);

    // 130 frames are a little over two seconds, by which time the growth must have finished.
    Step(130);
    // The slot fills the square; the label lies upright as a band right under it.
    const auto square = roll.zoomedRoot->RectInCanvas();
    const auto card = slot.Get<RectTransform>()->RectInCanvas();
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(card[i].x, square[i].x, 2);
        EXPECT_NEAR(card[i].y, square[i].y, 2);
    }
    const auto bandRect = band->Get<RectTransform>()->RectInCanvas();
    // Corner 1 lies straight above corner 0, so their difference in y is the height of the square.
    // The band's limits below are fractions of it, which keeps them independent of the canvas
    // size.
    const float side = square[1].y - square[0].y;
    EXPECT_LT(bandRect[1].y, square[0].y) << "under the card, not over it";
    EXPECT_GT(bandRect[1].y, square[0].y - 0.1f * side) << "close under it";
    EXPECT_NEAR(bandRect[1].y - bandRect[0].y, 0.23f * side, 2);
    // Corners 0 and 2 are opposite, so the sum of their x values is twice the centre. A tolerance
    // of 2 on the sum allows the centres to differ by 1.
    EXPECT_NEAR(bandRect[0].x + bandRect[2].x, square[0].x + square[2].x, 2) << "centred";
    EXPECT_NEAR(label->LocalRotation().ZAngle(), 0, 0.5f);

    const float before = roll.selected->object().LocalRotation().ZAngle();
    Step(30);  // half a second
    float turned = roll.selected->object().LocalRotation().ZAngle() - before;
    // The angle wraps at a full turn: from 350 to 20 the difference is -330, and adding 360 gives
    // the real 30 degrees. Half a second at 60 degrees a second makes the expected 30.
    if (turned < 0) turned += 360;
    EXPECT_NEAR(turned, 30, 0.5f);
}

TEST_F(RollSceneTest, CrystalsBelowThePriceAtTheStopBuyAndSaveNothing) {
    Random::Seed(8);
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    TwirlixGame::SetCrystals(30);
    LogCapture log;
    RollAndWait(40, nullptr);
    // A further second of frames gives a late purchase or button fade the chance to show itself.
    Step(60);
    RollScene& roll = Roll();
    EXPECT_FALSE(roll.canProceed);
    EXPECT_FALSE(ButtonsShown());
    EXPECT_EQ(TwirlixGame::Crystals(), 30);
    EXPECT_EQ(TwirlixGame::RollsToday(), 0);
    EXPECT_TRUE(SameSet(TwirlixGame::RandomPaints().at(0), RodPaintSet::Locked()));
    EXPECT_EQ(log.CountDebug("Data Saved"), 0);
    EXPECT_FALSE(FileExists(PersistentDataFolder() + "/RandomPaints"));
    // Calling the handlers directly goes past the hidden buttons, so this tests that they refuse
    // by themselves while canProceed is false.
    roll.Select();
    roll.Proceed();
    Step();
    EXPECT_EQ(world().CurrentScene(), RollScene::kScene);
    // Had Select gone through, this would be -1, the stored form of rolled set 0.
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), 0);
}

TEST_F(RollSceneTest, ASetThePaintFileCouldNotHoldIsRefusedBeforeItIsPaidFor) {
    // Room for 300 more bytes, less than any set takes.
    const std::size_t nearlyFull = Preferences::kMaxFileBytes - 300;
    const PaintSetList pool = {Marked(0.5f), Marked(0.6f)};
    const struct {
        const char* name;
        bool free;
    } cases[] = {{"a bought roll", false}, {"a free set", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop gives both cases the same starting point for their random draws.
        Random::Seed(8);
        const PaintSetList full = testing_support::SetsFillingAFileOf(nearlyFull);
        // The nearly full list goes where the winner would be added: the presets for a free set,
        // the rolled sets for a bought one.
        if (c.free) {
            OwnSets(full, {RodPaintSet::Locked()});
        } else {
            OwnSets({std::make_shared<RodPaintSet>()}, full);
        }
        TwirlixGame::SetCrystals(200);
        // Both cases start with enough crystals and one free set, so the full collection is the
        // only reason left to refuse, and both balances can be checked for staying untouched.
        TwirlixGame::SetFreeSetsAvailable(1);
        LogCapture log;
        RollAndWait(c.free ? 0 : 40, c.free ? &pool : nullptr);
        Step(60);
        RollScene& roll = Roll();
        EXPECT_FALSE(roll.canProceed);
        EXPECT_TRUE(roll.collectionFull);
        EXPECT_FALSE(ButtonsShown());
        EXPECT_EQ(TwirlixGame::Crystals(), 200);
        EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), 1);
        EXPECT_EQ(TwirlixGame::RollsToday(), 0);
        EXPECT_EQ((c.free ? TwirlixGame::PresetPaints() : TwirlixGame::RandomPaints()).size(),
                  full.size());
        EXPECT_EQ(log.CountDebug("Data Saved"), 0);
        ASSERT_EQ(log.notices.size(), 1u);
        EXPECT_NE(log.notices[0].find("no room for another paint set"), std::string::npos)
            << log.notices[0];
        Text* note = FindText("NotEnoughText");
        ASSERT_NE(note, nullptr);
        EXPECT_TRUE(note->object().ActiveInHierarchy());
        EXPECT_EQ(note->text, "NO ROOM FOR MORE SETS\nNOTHING WAS BOUGHT");
    }
}

TEST_F(RollSceneTest, AFreeSetRollUsesOneFreeSetAndAddsAPresetSet) {
    Random::Seed(13);
    const auto owned = Marked(0.2f);
    OwnSets({std::make_shared<RodPaintSet>(), owned}, {RodPaintSet::Locked()});
    TwirlixGame::SetCrystals(77);
    TwirlixGame::SetFreeSetsAvailable(2);
    // Two copies of a set the player owns: one leaves the pool, one stays.
    const PaintSetList pool = {std::make_shared<RodPaintSet>(*owned), Marked(0.5f),
                               std::make_shared<RodPaintSet>(*owned)};
    RollAndWait(0, &pool, 5);

    const std::optional<PaintSetList>& left = Roll().request.pool;
    ASSERT_TRUE(left);
    ASSERT_EQ(left->size(), 2u);
    // Pointer comparison: the first copy of the owned set was taken out, and the remaining entries
    // are the pool's own records in their old order.
    EXPECT_EQ((*left)[0], pool[1]);
    EXPECT_EQ((*left)[1], pool[2]);
    EXPECT_TRUE(Roll().presetRoll);
    EXPECT_TRUE(Roll().canProceed);
    EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), 1);
    EXPECT_EQ(Prefs().GetInt("freesetsavailable"), 1);
    EXPECT_EQ(TwirlixGame::Crystals(), 77);
    EXPECT_EQ(TwirlixGame::RollsToday(), 0);
    // Two presets plus the winner. No placeholder is replaced here, so the new set lands at index
    // 2, which Select below makes current.
    ASSERT_EQ(TwirlixGame::PresetPaints().size(), 3u);
    EXPECT_TRUE(SameSet(TwirlixGame::PresetPaints()[2], Wheel().SelectedSet()));

    Roll().Select();
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), 2);
    Step();
    EXPECT_EQ(world().CurrentScene(), 5);
}

TEST_F(RollSceneTest, APoolOfOwnedSetsLeavesEightRandomOnes) {
    Random::Seed(2);
    const auto owned = Marked(0.3f);
    OwnSets({owned}, {RodPaintSet::Locked()});
    TwirlixGame::SetFreeSetsAvailable(1);
    const PaintSetList pool = {std::make_shared<RodPaintSet>(*owned)};
    RollAndWait(0, &pool);
    ASSERT_TRUE(Roll().request.pool);
    // The pool is now empty but still present, so the roll stays a free one even though the wheel
    // has to be filled with random sets.
    EXPECT_TRUE(Roll().request.pool->empty());
    ASSERT_EQ(Wheel().paintsList.size(), 8u);
    for (const auto& set : Wheel().paintsList) {
        EXPECT_FALSE(SameSet(set, owned));
        EXPECT_NE(set->Rarity(), PaintSetRarity::common) << "random entries are at least uncommon";
    }
    EXPECT_EQ(TwirlixGame::PresetPaints().size(), 2u) << "the winner still goes to the presets";
}

TEST_F(RollSceneTest, ProceedKeepsTheCurrentSetAndButtonsWaitForThePurchase) {
    Random::Seed(6);
    OwnSets({std::make_shared<RodPaintSet>(), Marked(0.1f)}, {Marked(0.7f)});
    TwirlixGame::SetCurrentPaintSet(1);
    TwirlixGame::SetCrystals(100);
    // Opened without waiting for the stop, so that both handlers are called while the wheel has
    // yet to pay.
    Open(RollScene::kScene, RollRequest{.cost = 40, .returnTo = 3});
    Roll().Proceed();
    Roll().Select();
    Step();
    EXPECT_EQ(world().CurrentScene(), RollScene::kScene) << "nothing before the purchase";
    // Waits for canProceed and not just for the stop, because that flag is what lets Proceed
    // leave.
    ASSERT_TRUE(StepUntil([&] { return Roll().canProceed; }));
    Roll().Proceed();
    Step();
    EXPECT_EQ(world().CurrentScene(), 3);
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), 1);
    // The rolled list held a real set and no placeholder, so the winner is added and the count
    // goes from 1 to 2.
    EXPECT_EQ(TwirlixGame::RandomPaints().size(), 2u);
}

// A developer starting in the roll screen, or a test loading it bare: no price, fresh random
// sets, and the way out leads to the shop.
TEST_F(RollSceneTest, WithoutARequestItRollsAtNoPriceAndReturnsToTheShop) {
    Random::Seed(11);
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    TwirlixGame::SetCrystals(25);
    Open(RollScene::kScene);
    ASSERT_TRUE(StepUntil([&] { return Roll().canProceed; }));
    EXPECT_FALSE(Roll().presetRoll);
    // No request means a price of 0, so the balance stays whole while the winner is still stored.
    EXPECT_EQ(TwirlixGame::Crystals(), 25);
    ASSERT_EQ(TwirlixGame::RandomPaints().size(), 1u);
    EXPECT_TRUE(SameSet(TwirlixGame::RandomPaints()[0], Wheel().SelectedSet()));
    Roll().Proceed();
    Step();
    EXPECT_EQ(world().CurrentScene(), 3);
}

}  // namespace
