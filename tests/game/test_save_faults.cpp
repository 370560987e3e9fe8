// A whole save against every fault of the disk under it: each operation of SaveData failed in
// turn (EIO, then ENOSPC), and the game stopped after each operation with what was not synced
// lost, or with any part of it on the disk. Whatever happens, each of the three files is its
// old or its new version, the store is never newer than the paint files it pays for, a failure
// is reported and the next save mends everything. Every save goes through the save writer's
// thread, as in the game; and a disk that does not answer holds saves queued behind one
// another, which land in order once it does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "content/app_identity.h"
#include "game/twirlix_game.h"
#include "platform/app_identity.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/player_data.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "support/bare_game.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"
#include "support/saving.h"
#include "support/sim_disk.h"

using engine::Prefs;
using testing_support::FaultyFiles;
using testing_support::SaveAndWait;
using testing_support::SimDisk;

namespace {

constexpr char kFolder[] = "/home/player/.local/share/twirlix";
const std::string kPrefsPath = std::string(kFolder) + "/preferences.json";
const std::string kPresetPath = std::string(kFolder) + "/PresetPaints";
const std::string kRandomPath = std::string(kFolder) + "/RandomPaints";

struct Files {
    std::optional<std::string> prefs, preset, random;
    bool operator==(const Files&) const = default;
};

Files Snapshot(const SimDisk& disk) {
    return {disk.Get(kPrefsPath), disk.Get(kPresetPath), disk.Get(kRandomPath)};
}

std::shared_ptr<RodPaintSet> Uniform(float v, PaintSetRarity rarity) {
    return std::make_shared<RodPaintSet>(std::vector<engine::Color>(11, {v, v, v, 1}), rarity);
}

// A game opened on `files` as a launch would: the folder locked, the progress loaded.
void Launch(engine::FileSystem& files) {
    engine::UseFileSystem(&files);
    testing_support::FreshPreferences();
    testing_support::FreshGame();
    engine::OpenPlayerData();
    TwirlixGame::LoadData();
}

void Quit() {
    engine::ClosePlayerData();
    testing_support::FreshPreferences();
    engine::UseFileSystem(nullptr);
}

// Progress already saved, then what one more visit to the shop and the game changes: a random
// set bought, a free preset set taken, a level and distance gained. All three files change.
void PlayAndBuy(SimDisk& disk) {
    Launch(disk);
    TwirlixGame::SetCrystals(120);
    TwirlixGame::SetCurrentLevel(3);
    TwirlixGame::SetHighscore(50);
    TwirlixGame::SetTravelled(90);
    TwirlixGame::RandomPaints().push_back(Uniform(0.5f, PaintSetRarity::rare));
    ASSERT_TRUE(SaveAndWait());

    TwirlixGame::SetCrystals(TwirlixGame::Crystals() - TwirlixGame::RandomPaintCost());
    TwirlixGame::SetRollsToday(TwirlixGame::RollsToday() + 1);
    TwirlixGame::RandomPaints().push_back(Uniform(0.25f, PaintSetRarity::legendary));
    TwirlixGame::PresetPaints().push_back(Uniform(0.75f, PaintSetRarity::common));
    TwirlixGame::SetCurrentPaintSet(-2);
    TwirlixGame::SetCurrentLevel(4);
    TwirlixGame::SetTravelled(130);
}

class SaveFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        // The game's own names, whose temporaries a launch clears.
        engine::SetAppIdentity(content::Identity());
        engine::SetPersistentDataFolderOverride(kFolder);
        // The versions every file may be in: before the save, and after it went through.
        SimDisk disk;
        PlayAndBuy(disk);
        old_ = Snapshot(disk);
        ASSERT_TRUE(SaveAndWait());
        new_ = Snapshot(disk);
        Quit();
        ASSERT_NE(old_.prefs, new_.prefs);
        ASSERT_NE(old_.preset, new_.preset);
        ASSERT_NE(old_.random, new_.random);
    }
    void TearDown() override {
        Quit();
        testing_support::DropGame();
        engine::SetPersistentDataFolderOverride("");
        engine::SetAppIdentity({});
    }

    // Each file old or new, never torn; the store new only when both paint files are.
    void ExpectConsistent(const Files& now) const {
        EXPECT_TRUE(now.prefs == old_.prefs || now.prefs == new_.prefs) << now.prefs.value_or("-");
        EXPECT_TRUE(now.preset == old_.preset || now.preset == new_.preset)
            << now.preset.value_or("-");
        EXPECT_TRUE(now.random == old_.random || now.random == new_.random)
            << now.random.value_or("-");
        if (now.prefs == new_.prefs) {
            EXPECT_EQ(now.preset, new_.preset) << "the store is newer than the preset sets";
            EXPECT_EQ(now.random, new_.random) << "the store is newer than the random sets";
        }
    }

    Files old_, new_;
    testing_support::TestClock clock_{1780000000};
    testing_support::LogCapture quiet_;  // the cases capture their own lines inside this one
};

TEST_F(SaveFaults, EveryOperationOfASaveFailedInTurn) {
    int operations = 0, cases = 0;
    for (const int error : {EIO, ENOSPC}) {
        for (int k = 1;; ++k) {
            SCOPED_TRACE(engine::ErrorText(error) + " at operation " + std::to_string(k));
            SimDisk disk;
            PlayAndBuy(disk);
            FaultyFiles files(disk);
            engine::UseFileSystem(&files);
            testing_support::LogCapture log;
            files.FailAt(k, error);
            const bool saved = SaveAndWait();
            Prefs().Flush();  // what the end of the frame does
            if (!files.Failed()) {
                // The save ran out of operations before the fault: every one has been tried.
                EXPECT_TRUE(saved);
                EXPECT_EQ(Snapshot(disk), new_);
                operations = std::max(operations, k - 1);
                Quit();
                break;
            }
            ++cases;
            SCOPED_TRACE(files.Trace()[k - 1]);
            ExpectConsistent(Snapshot(disk));
            if (saved) {
                // A fault the save could work around (a failed read-back) must cost nothing.
                EXPECT_EQ(Snapshot(disk), new_);
                EXPECT_EQ(log.CountDebug("Data Saved"), 1);
            } else {
                EXPECT_TRUE(TwirlixGame::LastSaveFailed());
                EXPECT_EQ(log.CountDebug("Data Saved"), 0);
                ASSERT_EQ(log.diagnostics.size(), 1u);
                const std::string& line = log.diagnostics[0];
                // After the rename only the folder sync is left to fail: the new file is in
                // place, and the line must not claim the old one was kept.
                const bool renamed = files.Trace()[k - 1].rfind("fsync folder", 0) == 0;
                EXPECT_NE(line.find(renamed ? " was written, but sync folder"
                                            : "cannot write " + std::string(kFolder)),
                          std::string::npos)
                    << line;
                EXPECT_EQ(line.find("previous file was kept") == std::string::npos, renamed)
                    << line;
            }

            files.Clear();
            EXPECT_TRUE(SaveAndWait());
            EXPECT_EQ(Snapshot(disk), new_);
            EXPECT_EQ(disk.Names(kFolder), (std::vector<std::string>{"PresetPaints", "RandomPaints",
                                                                     "preferences.json"}));
            Quit();
        }
    }
    EXPECT_GE(operations, 18);  // open, write, fsync, close, rename, folder fsync of three files
    std::printf("[ figures  ] a save of %d operations, each failed with EIO and ENOSPC: %d cases\n",
                operations, cases);
}

TEST_F(SaveFaults, TheGameStoppedAfterEveryOperationRecoversOldOrNewFiles) {
    int operations = 0, dropped = 0, reordered = 0;
    for (int k = 1;; ++k) {
        SCOPED_TRACE("stopped after operation " + std::to_string(k));
        SimDisk disk;
        PlayAndBuy(disk);
        FaultyFiles files(disk);
        engine::UseFileSystem(&files);
        files.StopAfter(k);
        SaveAndWait();
        Prefs().Flush();
        const bool finished = !files.Stopped();
        SCOPED_TRACE(finished ? "" : files.Trace()[k - 1]);
        engine::UseFileSystem(nullptr);
        testing_support::FreshPreferences();

        // Every way the unsynced changes may have reached the disk: each entry change lost or
        // kept, each unsynced file lost, kept or torn.
        const int entries = disk.UnsyncedEntryChanges();
        const int contents = disk.UnsyncedFiles();
        int ways = 1 << entries;
        for (int i = 0; i < contents; ++i) ways *= 3;
        for (int way = 0; way < ways; ++way) {
            std::vector<SimDisk::Fate> fates;
            int rest = way;
            for (int i = 0; i < entries; ++i, rest /= 2)
                fates.push_back(rest % 2 ? SimDisk::Fate::Kept : SimDisk::Fate::Lost);
            for (int i = 0; i < contents; ++i, rest /= 3)
                fates.push_back(static_cast<SimDisk::Fate>(rest % 3));
            SCOPED_TRACE("way " + std::to_string(way) + " of " + std::to_string(ways));
            (way == 0 ? dropped : reordered) += 1;

            SimDisk recovered = disk.Recovered(fates);
            ExpectConsistent(Snapshot(recovered));
            testing_support::LogCapture log;
            Launch(recovered);
            EXPECT_TRUE(log.diagnostics.empty()) << log.diagnostics[0];
            const int crystals = TwirlixGame::Crystals();
            EXPECT_TRUE(crystals == 120 || crystals == 80) << crystals;
            // The temporaries of the stopped game are gone, and the next save mends the rest.
            EXPECT_TRUE(SaveAndWait());
            EXPECT_EQ(
                recovered.Names(kFolder),
                (std::vector<std::string>{"PresetPaints", "RandomPaints", "preferences.json"}));
            Quit();
        }
        if (finished) {
            EXPECT_EQ(Snapshot(disk), new_);
            operations = k - 1;
            break;
        }
    }
    std::printf(
        "[ figures  ] a save of %d operations stopped after each: %d recoveries with the unsynced "
        "changes dropped, %d with them partly on the disk\n",
        operations, dropped, reordered);
}

// Renames in the order the writer made them, by file name.
std::vector<std::string> Renames(const FaultyFiles& files) {
    std::vector<std::string> out;
    for (const std::string& op : files.Trace()) {
        if (op.rfind("rename ", 0) != 0) continue;
        const std::size_t slash = op.rfind('/');
        out.push_back(op.substr(slash + 1));
    }
    return out;
}

// A first save held by a disk that does not answer, a second queued behind it and a third that
// takes the second's place: the third lands after the first, whatever the first met, and the
// store never lands before the paint files of its own save.
TEST(SaveQueue, SavesBehindAHeldOneLandInOrderAndTheLatestReplacesAQueuedOne) {
    struct Case {
        const char* name;
        const char* held;  ///< the fsync the first save is held at
        bool heldFails;    ///< that fsync then fails with EIO
        int saved;         ///< "Data Saved" lines
        std::vector<std::string> renames;
    };
    const Case cases[] = {
        {"NothingFails",
         "PresetPaints",
         false,
         2,
         {"PresetPaints", "RandomPaints", "preferences.json", "RandomPaints", "preferences.json"}},
        {"TheFirstSavesPresetSetsFail",
         "PresetPaints",
         true,
         1,
         {"PresetPaints", "RandomPaints", "preferences.json"}},
        {"TheFirstSavesStoreFails",
         "preferences.json",
         true,
         1,
         {"PresetPaints", "RandomPaints", "RandomPaints", "preferences.json"}},
    };
    engine::SetPersistentDataFolderOverride(kFolder);
    testing_support::TestClock clock(1780000000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimDisk disk;
        FaultyFiles files(disk);
        // However the case ends, the writer is let go and done with `files` before it goes.
        struct LetGo {
            FaultyFiles& files;
            ~LetGo() {
                files.Release();
                engine::Saves().Finish();
            }
        } letGo{files};
        Launch(files);
        testing_support::LogCapture log;
        files.ResetCount();
        files.HoldAt(FaultyFiles::Op::Sync, c.held, std::chrono::seconds(60));

        TwirlixGame::SetCrystals(120);
        TwirlixGame::RandomPaints().push_back(Uniform(0.5f, PaintSetRarity::rare));
        TwirlixGame::SaveData(SaveReason::Purchase);
        ASSERT_TRUE(files.WaitUntilHeld());
        // The game's thread checks the folder at each save meanwhile, so the failure is tied to
        // the held operation rather than to the next one counted.
        if (c.heldFails) files.FailHeld(EIO);
        // Two more saves while the first is held: the second waits in the queue, and the third
        // takes its place. The store written meanwhile waits too.
        TwirlixGame::SetCrystals(80);
        TwirlixGame::RandomPaints().push_back(Uniform(0.25f, PaintSetRarity::legendary));
        TwirlixGame::SaveData(SaveReason::Purchase);
        TwirlixGame::SetCrystals(60);
        TwirlixGame::SetCurrentLevel(4);
        TwirlixGame::SaveData(SaveReason::LevelStart);
        Prefs().SetInt("records_maxdistance", 5);
        Prefs().FlushLater();
        EXPECT_EQ(engine::Saves().Pending(), 2);
        EXPECT_EQ(log.CountDebug("Data Saved"), 0) << "nothing is reported before it is written";

        files.Release();
        ASSERT_TRUE(engine::Saves().Finish());
        EXPECT_FALSE(files.HoldTimedOut());
        EXPECT_EQ(Renames(files), c.renames);
        EXPECT_EQ(log.CountDebug("Data Saved"), c.saved);
        EXPECT_EQ(log.diagnostics.size(), c.heldFails ? 1u : 0u);
        EXPECT_FALSE(TwirlixGame::LastSaveFailed());

        // The store is no longer held: what changed after the last save lands with the next
        // flush, after it.
        Prefs().FlushLater();
        ASSERT_TRUE(engine::Saves().Finish());
        EXPECT_EQ(Renames(files).back(), "preferences.json");
        EXPECT_FALSE(Prefs().IsDirty());
        engine::ClosePlayerData();

        Launch(disk);
        EXPECT_EQ(TwirlixGame::Crystals(), 60);
        EXPECT_EQ(TwirlixGame::CurrentLevel(), 4);
        EXPECT_EQ(TwirlixGame::RandomPaints().size(), 2u);
        EXPECT_EQ(Prefs().GetInt("records_maxdistance"), 5);
        Quit();
    }
    testing_support::FreshGame();
    engine::SetPersistentDataFolderOverride("");
}

// Closing the data folder lets go of its lock, after which another game may write there: a
// save still being written must land first. The disk holds the save's store for half a second
// and then answers by itself; the lock goes only after the store is renamed into place.
TEST(SaveQueue, TheFolderLockIsLetGoOnlyOnceTheSaveHasLanded) {
    engine::SetPersistentDataFolderOverride(kFolder);
    testing_support::TestClock clock(1780000000);
    testing_support::LogCapture log;
    SimDisk disk;
    FaultyFiles files(disk);
    Launch(files);
    files.ResetCount();
    files.HoldAt(FaultyFiles::Op::Sync, "preferences.json", std::chrono::milliseconds(500));
    TwirlixGame::SetCrystals(42);
    TwirlixGame::SaveData(SaveReason::GameOver);
    ASSERT_TRUE(files.WaitUntilHeld());
    engine::ClosePlayerData();
    EXPECT_TRUE(files.HoldTimedOut());
    EXPECT_FALSE(engine::Saves().Busy());
    const std::vector<std::string>& ops = files.Trace();
    const auto at = [&](const std::string& op) {
        return std::find(ops.begin(), ops.end(), op) - ops.begin();
    };
    const auto renamed = std::find_if(ops.begin(), ops.end(), [](const std::string& op) {
        return op.rfind("rename " + kPrefsPath, 0) == 0;
    });
    ASSERT_NE(renamed, ops.end());
    EXPECT_LT(renamed - ops.begin(), at("close " + std::string(kFolder)));
    EXPECT_EQ(log.CountDebug("Data Saved"), 1);
    Launch(disk);
    EXPECT_EQ(TwirlixGame::Crystals(), 42);
    Quit();
    testing_support::FreshGame();
    engine::SetPersistentDataFolderOverride("");
}

}  // namespace
