// The free-sets screen: its text, where a roll returns to, and the pool it rolls over (the
// designers' sets first, topped up with random ones).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"
#include "shop/free_sets_scene.h"
#include "shop/paint_screens.h"
#include "shop/roll_scene.h"
#include "support/log_capture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

class FreeSetsTest : public testing_support::PaintScreensTest {
  protected:
    /// The screen after its first frame; nullptr when it has already left for another scene.
    FreeSetsScene* OpenScreen() {
        Open(FreeSetsScene::kScene);
        return world().FindFirst<FreeSetsScene>();
    }
    /// Presses Open and follows the load: what the roll screen was opened with.
    RollRequest RollFrom(FreeSetsScene& screen) {
        screen.Open();
        // The scene change asked for by Open() takes effect during this frame, so don't use
        // `screen` after it.
        Step();
        EXPECT_EQ(world().CurrentScene(), RollScene::kScene);
        const RollRequest* roll = world().SceneRequest<RollRequest>();
        // ASSERT_* needs a function returning void, so a missing request is recorded as a failure
        // and a default one is handed back for the caller's own checks.
        if (!roll) {
            ADD_FAILURE() << "the roll screen was opened without a request";
            return {};
        }
        // Returned by value, so the caller's copy does not depend on the world keeping the
        // request.
        return *roll;
    }
    static std::string DesignerFile() { return AppDataFolder() + FreeSetsScene::kDesignerFile; }
    static void WriteDesignerFile(const std::string& text) {
        // The folder has to be there before the file is written into it. A failed assertion leaves
        // only this helper, not the test.
        ASSERT_TRUE(CreateFolder(AppDataFolder() + "/Data"));
        ASSERT_TRUE(WriteFileAtomic(DesignerFile(), text));
    }
};

// While more than one set waits, the roll comes back to scene 5 for the next; the last one leads
// to scene 3 instead. The roll costs nothing in each case.
TEST_F(FreeSetsTest, TellsHowManySetsWaitAndWhereTheRollReturns) {
    struct Case {
        int waiting;
        const char* text;
        int returnsTo;
    };
    const Case cases[] = {
        {3, "YOU HAVE 3 MORE PAINT SETS AVAILABLE!", 5},
        {2, "YOU HAVE 2 MORE PAINT SETS AVAILABLE!", 5},
        {1, "YOU HAVE ONE MORE PAINT SET AVAILABLE!", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.waiting);
        OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
        // Set after OwnSets, which loads the store again for each case; the count then applies to
        // the freshly loaded progress.
        TwirlixGame::SetFreeSetsAvailable(c.waiting);
        FreeSetsScene* screen = OpenScreen();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->setsText->text, c.text);
        const RollRequest roll = RollFrom(*screen);
        EXPECT_EQ(roll.returnTo, c.returnsTo);
        EXPECT_EQ(roll.cost, 0);
    }
}

// Sets no count, so it relies on the loaded store having no free sets. The result of OpenScreen is
// ignored because the screen may already be gone, and the extra frame lets the change to scene 1
// finish.
TEST_F(FreeSetsTest, WithNothingWaitingItGoesStraightBackToTheMenu) {
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    OpenScreen();
    Step();
    EXPECT_EQ(world().CurrentScene(), 1);
}

TEST_F(FreeSetsTest, ThePoolHoldsTheDesignerSetsToppedUpToTwentyFour) {
    Random::Seed(17);
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    TwirlixGame::SetFreeSetsAvailable(1);
    const auto a = Marked(0.15f, PaintSetRarity::custom);
    const auto b = Marked(0.85f, PaintSetRarity::legendary);
    // The two sets reach the screen as text, so the pool holds other objects with the same
    // content. That is why they are matched with SameSet below and not by pointer.
    WriteDesignerFile(TwirlixGame::RodPaintsData(PaintSetList{a, b}).ToJson());

    FreeSetsScene* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    // Kept in a named variable because `pool` below refers into it; the request returned by
    // RollFrom is gone after this statement.
    const std::optional<PaintSetList> offered = RollFrom(*screen).pool;
    ASSERT_TRUE(offered);
    const PaintSetList& pool = *offered;
    // Two sets from the file leave 22 places for random ones.
    ASSERT_EQ(pool.size(), 24u);
    int designer = 0;
    for (const auto& set : pool) {
        if (SameSet(set, a) || SameSet(set, b)) {
            ++designer;
        } else {
            EXPECT_NE(set->Rarity(), PaintSetRarity::common)
                << "random candidates are at least uncommon";
        }
    }
    EXPECT_EQ(designer, 2);
}

TEST_F(FreeSetsTest, AMissingOrDamagedDesignerFileGivesTwentyFourRandomSets) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // nullopt: no file
        int diagnostics;
        const char* says = "";
    };
    // Sound sets, but more bytes than the player's paint file may hold, where they would go.
    const std::string padded = "{\"sets\":[{}]}" + std::string(4 * 1024 * 1024, ' ');
    // The case without a file has to stay first: the later ones write the file and nothing here
    // deletes it between cases.
    const Case cases[] = {
        {"no file", std::nullopt, 0},
        {"not JSON", "{\"sets\":[{\"colors\":", 1},
        {"larger than a paint file", padded, 1, "(larger than 4194304 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Random::Seed(3);
        OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
        TwirlixGame::SetFreeSetsAvailable(1);
        if (c.file) WriteDesignerFile(*c.file);
        // Created after the file is written and anew for each case, so it counts only what opening
        // the screen and rolling report.
        LogCapture log;
        FreeSetsScene* screen = OpenScreen();
        ASSERT_NE(screen, nullptr);
        const std::optional<PaintSetList> pool = RollFrom(*screen).pool;
        ASSERT_TRUE(pool);
        EXPECT_EQ(pool->size(), 24u);
        // Fatal on a mismatch, so that diagnostics[0] is read only when it exists.
        ASSERT_EQ(static_cast<int>(log.diagnostics.size()), c.diagnostics);
        if (c.diagnostics > 0) {
            EXPECT_NE(log.diagnostics[0].find(c.says), std::string::npos) << log.diagnostics[0];
        }
        if (c.file) {
            // The app's own data is reported, never moved or rewritten.
            EXPECT_EQ(ReadWholeFile(DesignerFile()).value_or(""), c.file);
        }
    }
}

TEST_F(FreeSetsTest, TheShippedDesignerSetsAreFoundAndOfferedFirstOverEveryRarity) {
    // DesignerFile() asks for the data folder on each call, so both the read below and the screen
    // opened later use the source tree's file.
    SetAppDataFolderOverride(std::string(TWIRLIX_SOURCE_DIR) + "/data");
    auto shipped = TwirlixGame::RodPaintsData::FromJson(ReadWholeFile(DesignerFile()).value_or(""));
    ASSERT_TRUE(shipped) << DesignerFile();
    // Between 12 and 16 shipped sets leave 8 to 12 of the pool's 24 places to random ones.
    ASSERT_GE(shipped->sets.size(), 12u);
    ASSERT_LE(shipped->sets.size(), 16u);
    bool rarities[6] = {};
    for (const auto& set : shipped->sets) {
        EXPECT_EQ(set->ColorsCount(), RodPaintSet::kSlotCount);
        rarities[static_cast<int>(set->Rarity())] = true;
    }
    // Each rarity value from 0 up to legendary must occur among the shipped sets; a value above
    // legendary may be marked but is not required.
    for (int r = 0; r <= static_cast<int>(PaintSetRarity::legendary); ++r)
        EXPECT_TRUE(rarities[r]) << r;

    Random::Seed(5);
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    TwirlixGame::SetFreeSetsAvailable(1);
    FreeSetsScene* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    const std::optional<PaintSetList> pool = RollFrom(*screen).pool;
    ASSERT_TRUE(pool);
    ASSERT_EQ(pool->size(), 24u);
    for (const auto& set : shipped->sets) {
        // Compares by content, since the screen loads its own copies, and accepts a match anywhere
        // in the pool.
        const bool offered = std::any_of(pool->begin(), pool->end(), [&](const auto& candidate) {
            return SameSet(candidate, set);
        });
        EXPECT_TRUE(offered);
    }
}

// Plays the roll through to its end instead of using RollFrom, because the effects on progress
// show only once the roll has run.
TEST_F(FreeSetsTest, TheLastFreeRollLeavesForTheShopWithCrystalsAndRollsUntouched) {
    Random::Seed(29);
    OwnSets({std::make_shared<RodPaintSet>()}, {RodPaintSet::Locked()});
    TwirlixGame::SetFreeSetsAvailable(1);
    TwirlixGame::SetCrystals(55);
    FreeSetsScene* screen = OpenScreen();
    ASSERT_NE(screen, nullptr);
    screen->Open();
    Step();
    ASSERT_EQ(world().CurrentScene(), RollScene::kScene);
    RollScene* roll = world().FindFirst<RollScene>();
    // Proceed() is called only after canProceed turns true; the wait gives up after 2000 frames.
    ASSERT_TRUE(StepUntil([&] { return roll->canProceed; }));
    EXPECT_EQ(TwirlixGame::FreeSetsAvailable(), 0);
    EXPECT_EQ(TwirlixGame::Crystals(), 55);
    EXPECT_EQ(TwirlixGame::RollsToday(), 0);
    // OwnSets put in one preset, so the second is the set this roll added.
    EXPECT_EQ(TwirlixGame::PresetPaints().size(), 2u);
    roll->Proceed();
    Step();
    // Scene 3 is the return target that the first test expects when a single set is waiting.
    EXPECT_EQ(world().CurrentScene(), 3);
}

}  // namespace
