// What the data folder holds after a player's launches, byte for byte: a table of plays through
// the real scenes with the built-in player, on a fixed day and seeded randomness, each compared
// with the files an earlier build of the game wrote for the same play (tests/scenes/stored_bytes/).
// A change to how the game saves that alters one byte of what a player keeps fails here.
//
// After a deliberate change of the stored form, write the copies anew and review their diff:
//   TWIRLIX_WRITE_STORED_BYTES=1 build/tests/twirlix_tests --gtest_filter='StoredBytes.*'
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>

#include "game/run_records.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "platform/files.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "scenes/game_flow.h"
#include "shop/roll_scene.h"
#include "support/case_names.h"
#include "support/engine_doubles.h"

namespace fs = std::filesystem;

namespace {

// The day of every play: 23 December 2026 at noon, local time, so the stored date is the same
// in every time zone.
std::time_t PlayDay() {
    return testing_support::LocalNoon(2026, 12, 23);
}

const std::string kCopies = std::string(TWIRLIX_SOURCE_DIR) + "/tests/scenes/stored_bytes";

// Every file under `folder`, by its path relative to it.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file()) continue;
        const std::string name = fs::relative(entry.path(), folder).string();
        // The runs' records are files of their own with tests of their own; the progress
        // files beside them are what must not change.
        if (name == run_records::kBestRun || name == run_records::kLastRun) continue;
        files[name] = engine::ReadWholeFile(entry.path().string()).value_or("<unreadable>");
    }
    return files;
}

class StoredBytes : public testing_support::GameFlow {
  protected:
    testing_support::TestClock clock{PlayDay()};

    /// Plays a run to the given tap, and waits on the game-over card.
    void PlayTo(int missAt) {
        const testing_support::RunSeen run = PlayRun(missAt);
        ASSERT_TRUE(run.ended);
    }
    /// From the menu: the shop button, then the named buttons of the screens it opens, then
    /// the roll to its end and the winner's named button; back where the roll returns to.
    void Roll(std::initializer_list<const char*> openers, const std::string& taken) {
        ASSERT_TRUE(PressButton("ShopButton"));
        for (const char* opener : openers) ASSERT_TRUE(PressButton(opener)) << opener;
        ASSERT_TRUE(StepUntil(
            [&] {
                engine::Object* o = world().Find("Roll");
                RollScene* roll = o ? o->Get<RollScene>() : nullptr;
                return roll && roll->canProceed;
            },
            60 * 30))
            << "the wheel stops and the roll is paid";
        ASSERT_TRUE(PressButton(taken));
        Step(60 * 2, kFrame);
    }
};

TEST_F(StoredBytes, ThePlayersFilesStayAsTheyWereWrittenBefore) {
    struct Case {
        const char* name;
        std::map<std::string, int> storedBefore;  // preference integers of an earlier launch
        std::function<void()> play;
    };
    const Case cases[] = {
        {"a new player's first runs",
         {},
         [this] {
             PressPlay();
             PlayTo(30);
             PressRestart();
             PlayTo(24);
             BackToMenu();
             Relaunch();
             PressPlay();
             PlayTo(28);
         }},
        {"a long run through several levels",
         {},
         [this] {
             PressPlay();
             PlayTo(160);
         }},
        {"a roll bought and selected",
         {{"crystals", 200}},
         [this] {
             Roll({"RolledTab", "RollButton"}, "SelectButton");
         }},
        {"a free set taken",
         {{"crystals", 15}, {"level", 6}, {"freesetsavailable", 1}},
         [this] { Roll({"OpenButton"}, "ProceedButton"); }},
        {"a run paused, sent to the background and quit",
         {{"crystals", 7}, {"highscore", 40}},
         [this] {
             PressPlay();
             Step(60 * 4, kFrame);
             ASSERT_TRUE(PressButton("pause"));
             Step(30, kFrame);
             world().NotifyAppPaused(true);
             Step(1, kFrame);
             world().NotifyAppPaused(false);
             Step(1, kFrame);
         }},
    };
    const bool write = std::getenv("TWIRLIX_WRITE_STORED_BYTES") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        for (const auto& [key, value] : c.storedBefore) engine::Prefs().SetInt(key, value);
        ASSERT_TRUE(engine::Prefs().Flush());
        Launch();
        c.play();
        if (HasFatalFailure()) return;
        // The player quits: the quit saves, and the writer lands it.
        world().NotifyAppQuitting();
        ASSERT_TRUE(engine::Saves().Finish());

        const std::string copies = kCopies + "/" + testing_support::CaseName(c.name);
        const std::map<std::string, std::string> now = FilesUnder(dataFolder);
        if (write) {
            fs::remove_all(copies);
            for (const auto& [name, text] : now) {
                fs::create_directories(fs::path(copies + "/" + name).parent_path());
                ASSERT_TRUE(engine::WriteFileAtomic(copies + "/" + name, text)) << name;
            }
            continue;
        }
        const std::map<std::string, std::string> before = FilesUnder(copies);
        ASSERT_FALSE(before.empty()) << "no copies in " << copies;
        for (const auto& [name, text] : before) {
            const auto found = now.find(name);
            ASSERT_NE(found, now.end()) << name << " is no longer written";
            EXPECT_EQ(found->second, text) << name;
        }
        for (const auto& [name, text] : now)
            EXPECT_TRUE(before.count(name)) << name << " is written now and was not before";
    }
}

}  // namespace
