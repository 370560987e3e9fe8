// Watching the best run again from the menu and from the game-over card: the run played is the
// recorded one, and however the watching ends (SKIP, Escape, a pause, a quit, the run's own
// end) it ends in the menu with the player's progress, store and data folder as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/game_context.h"
#include "game/run_records.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "play/best_run_watch.h"
#include "scenes/game_flow.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Limits in steps for the waits below: 600 for a change of scene, 10800 for a run watched to its
// end. They bound the wait, so a condition that fails to come true ends in a failed check and not
// in a hang.
constexpr int kFrames = 60 * 10;
constexpr int kWholeRun = 60 * 60 * 3;

// The keys are full paths, so two results can be compared when both come from the same folder. A
// file added, removed or changed makes the maps unequal, and one that can't be read stays in as
// "<unreadable>". The records of the best and last run are included, so a watching that rewrote
// them shows up too.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] =
                ReadWholeFile(entry.path().string()).value_or("<unreadable>");
    return files;
}

// Everything of the player's the game holds in memory, and the store as it stands.
std::string Standing(const GameContext& game) {
    const Progress& p = game.progress;
    // Each pair that starts with a string becomes a member of one JSON object, whose keys are
    // sorted, so equal values give equal text. The paint sets count by number alone; a changed
    // colour inside a set has to show in the store's text or in the files.
    nlohmann::json j = {{"crystals", p.crystals},
                        {"level", p.level},
                        {"highscore", p.highscore},
                        {"travelled", p.travelled},
                        {"selected", p.selectedSet},
                        {"presets", p.presetSets.size()},
                        {"randoms", p.randomSets.size()},
                        {"rollsToday", p.rollsToday},
                        {"rollDay", p.rollDay},
                        {"freeSets", p.freeSetsAvailable},
                        {"nextFreeSet", p.nextFreeSet},
                        {"score", game.run.score},
                        {"state", game.run.state},
                        {"taps", game.run.taps.taps},
                        {"perfectTaps", game.run.taps.perfectTaps},
                        {"misses", game.run.taps.misses},
                        {"lastSaveOk", game.lastSaveOk},
                        {"store", Prefs().SaveText()}};
    return j.dump();
}

// The tests take a snapshot with FilesUnder and Standing, watch, come back through BackInMenu and
// compare. A best run has to be on disk before StartWatching, since the button is offered for a
// kept run.
class WatchBest : public testing_support::GameFlow {
  protected:
    // A player who has played one run (kept as the best) and launched again, so that all they
    // own is on disk and in memory alike.
    void PlayOneRunAndRelaunch() {
        Launch();
        PressPlay();
        ASSERT_TRUE(PlayRun(30).ended);
        BackToMenu();
        Relaunch();
        // Pending writes land here; otherwise one of them could reach the folder after a test's
        // first snapshot and look like a change made by the watching.
        ASSERT_TRUE(Saves().Finish());
        Step(2);
    }

    // A record that can't be read fails the test but still returns, as an empty record, so a
    // caller that needs its taps checks for them before going on.
    RunRecord Best() {
        Outcome<RunRecord> best = run_records::Read(run_records::PathOf(run_records::kBestRun));
        EXPECT_TRUE(best) << best.Reason();
        return best ? *std::move(best).Value() : RunRecord{};
    }

    // Presses WATCH BEST (the menu's or the card's) and waits for the watched run's first frame.
    void StartWatching(const char* button) {
        ASSERT_TRUE(PressButton(button)) << button << " never took the pointer";
        // Both conditions are needed: from the game-over card the game scene is already the
        // current one, so the scene number alone would end the wait before the watching starts.
        ASSERT_TRUE(StepUntil(
            [&] { return game().watching && world().CurrentScene() == scene::kGame; }, kFrames));
    }

    bool BackInMenu() {
        const bool back = StepUntil(
            [&] { return !game().watching && world().CurrentScene() == scene::kMenu; }, kFrames);
        Step(2);  // the menu's start
        return back;
    }
};

enum class Way { Skip, Escape, PauseThenSkip, PausePanelsMenu, RunsOwnEnd };

struct WayOut {
    const char* name;
    Way way;
};

// The ways out run one after another in the same launch, so each round starts from the menu the
// round before came back to. The snapshots are taken anew in every round, and the button found at
// its end is the one the next round presses.
TEST_F(WatchBest, EveryWayOutLeavesTheDataFolderAndTheProgressAsTheyWere) {
    PlayOneRunAndRelaunch();
    const WayOut ways[] = {
        {"SKIP", Way::Skip},
        {"Escape", Way::Escape},
        {"a pause, resumed, then SKIP", Way::PauseThenSkip},
        {"the pause panel's MENU", Way::PausePanelsMenu},
        {"the watched run's own end", Way::RunsOwnEnd},
    };
    for (const WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        const auto files = FilesUnder(dataFolder);
        const std::string standing = Standing(game());
        StartWatching("WatchBestButton");
        Step(90);  // a few of the record's taps in
        switch (way.way) {
            case Way::Skip:
                ASSERT_TRUE(PressButton("skip"));
                break;
            case Way::Escape:
                PressKey(Key::Escape);
                break;
            case Way::PauseThenSkip:
                world().NotifyAppPaused(true);
                // Lands whatever the pause queued while the watching still goes on, so that a save
                // made at this moment is in the files compared below.
                ASSERT_TRUE(Saves().Finish());
                Step(30);
                world().NotifyAppPaused(false);
                ASSERT_TRUE(PressButton("resume"));
                Step(30);
                ASSERT_TRUE(PressButton("skip"));
                break;
            case Way::PausePanelsMenu:
                world().NotifyAppPaused(true);
                Step(2);
                ASSERT_TRUE(PressButton("menu"));
                break;
            case Way::RunsOwnEnd:
                // A state other than 0 means the run is over; from there nothing is pressed, and
                // the way back to the menu has to come by itself.
                ASSERT_TRUE(StepUntil([&] { return game().run.state != 0; }, kWholeRun));
                break;
        }
        ASSERT_TRUE(BackInMenu());
        // Compared before the writer and the store have finished, the folder could still look
        // untouched while a wrong save was on its way.
        ASSERT_TRUE(Saves().Finish());
        ASSERT_TRUE(Prefs().Flush());
        EXPECT_EQ(Standing(game()), standing);
        EXPECT_EQ(FilesUnder(dataFolder), files);
        EXPECT_NE(world().Find("WatchBestButton"), nullptr) << "the menu offers it again";
    }
}

TEST_F(WatchBest, AQuitWhileWatchingSavesOnlyWhatThePlayerOwns) {
    PlayOneRunAndRelaunch();
    const auto files = FilesUnder(dataFolder);
    const std::string standing = Standing(game());
    StartWatching("WatchBestButton");
    // Far enough for a level start, whose save a run played would make.
    ASSERT_TRUE(StepUntil([&] { return game().run.record.plans.size() >= 2; }, kWholeRun));
    world().NotifyAppQuitting();
    ASSERT_TRUE(Saves().Finish());
    ASSERT_TRUE(Prefs().Flush());
    // No step is taken after the quit, so the notification itself has to end the watching and put
    // the player's own progress back.
    EXPECT_EQ(game().watching, nullptr);
    EXPECT_EQ(Standing(game()), standing);
    EXPECT_EQ(FilesUnder(dataFolder), files);
}

TEST_F(WatchBest, TheWatchedRunIsTheRecordedOneTapForTap) {
    PlayOneRunAndRelaunch();
    const RunRecord best = Best();
    ASSERT_GE(best.tapSteps.size(), 10u);
    StartWatching("WatchBestButton");
    // While watching, the progress in memory is what the record started with, not what the player
    // owns now.
    EXPECT_EQ(game().progress.level, best.startLevel);
    EXPECT_EQ(game().progress.crystals, best.startCrystals);
    // The player's own finger is not the run's.
    for (int i = 0; i < 5; ++i) PressKey(Key::Space);
    // The wait also ends if the watching stops early; the check after it tells the two apart.
    ASSERT_TRUE(StepUntil([&] { return game().run.state != 0 || !game().watching; }, kWholeRun));
    ASSERT_NE(game().watching, nullptr) << "the watching stopped before the run ended";
    const RunRecord& watched = game().run.record;
    EXPECT_EQ(watched.tapSteps, best.tapSteps);
    EXPECT_EQ(watched.plans, best.plans);
    EXPECT_EQ(watched.result, best.result);
    EXPECT_EQ(TwirlixGame::Score(), best.result.score);
    // No card: the watching goes back to the menu by itself.
    EXPECT_TRUE(BackInMenu());
}

TEST_F(WatchBest, ARunThatPartsFromItsRecordStopsTheWatchingWithOneLineAndWritesNothing) {
    PlayOneRunAndRelaunch();
    // Hand-edited: still a record this build plays, but not the run its taps make.
    RunRecord edited = Best();
    // If the taps make a score of 12, the record now claims 13: the file still parses and plays,
    // and the difference comes out when the run ends. The snapshots below are taken after the
    // edit, so the edited file is what must stay.
    edited.result.score += 1;
    ASSERT_TRUE(
        WriteFileAtomic(run_records::PathOf(run_records::kBestRun), RunRecordToJson(edited)));
    const auto files = FilesUnder(dataFolder);
    const std::string standing = Standing(game());
    std::vector<std::string> lines;
    // Other log lines are dropped, so the count of one below is of these messages alone.
    const LogSink before = SetDiagnosticSink([&](std::string_view line) {
        if (line.find("stopped watching") != std::string_view::npos) lines.emplace_back(line);
    });
    StartWatching("WatchBestButton");
    ASSERT_TRUE(StepUntil([&] { return game().run.state != 0 || !game().watching; }, kWholeRun));
    const BestRunWatch* watch = world().FindFirst<BestRunWatch>();
    ASSERT_NE(watch, nullptr);
    EXPECT_TRUE(watch->Leaving()) << "no moment on the broken rod: the watching stops at once";
    EXPECT_TRUE(BackInMenu());
    SetDiagnosticSink(before);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the replay ended with"), std::string::npos) << lines[0];
    ASSERT_TRUE(Saves().Finish());
    EXPECT_EQ(Standing(game()), standing);
    EXPECT_EQ(FilesUnder(dataFolder), files);
}

TEST_F(WatchBest, FromTheGameOverCardItPlaysTheBestAndEndsInTheMenu) {
    Launch();
    PressPlay();
    ASSERT_TRUE(PlayRun(12).ended);
    ASSERT_TRUE(Saves().Finish());
    Step(5);
    ASSERT_NE(world().Find("watch best"), nullptr) << "the card offers the run just kept";
    // Taken with the card up, so the finished run's score, state and taps are part of it and have
    // to be there again after another run was watched in between.
    const auto files = FilesUnder(dataFolder);
    const std::string standing = Standing(game());
    StartWatching("watch best");
    Step(60);
    ASSERT_TRUE(PressButton("skip"));
    ASSERT_TRUE(BackInMenu());
    ASSERT_TRUE(Saves().Finish());
    EXPECT_EQ(Standing(game()), standing);
    EXPECT_EQ(FilesUnder(dataFolder), files);
}

TEST_F(WatchBest, TheButtonIsHiddenWithoutABestRunThisBuildCanPlay) {
    Launch();
    PressPlay();
    ASSERT_TRUE(PlayRun(10).ended);
    BackToMenu();
    ASSERT_TRUE(Saves().Finish());  // the run's records are written after its save
    const std::string path = run_records::PathOf(run_records::kBestRun);
    const std::optional<std::string> kept = ReadWholeFile(path);
    ASSERT_TRUE(kept);
    const std::string& good = *kept;
    nlohmann::json other = nlohmann::json::parse(good);
    other["build"] = TwirlixGame::Build - 1;
    nlohmann::json turned = nlohmann::json::parse(good);
    ASSERT_TRUE(turned.contains("screen"));
    // Swaps the two numbers, so [a, b] becomes [b, a]; all else in the record stays playable.
    turned["screen"] = {turned["screen"][1], turned["screen"][0]};
    struct Case {
        const char* name;
        std::string content;  // "" = no file
        bool shown;
    };
    // The first case writes the kept record back unchanged and must show the button, which proves
    // that the others hide it for their content and not because the file was replaced.
    const Case cases[] = {
        {"a playable best run", good, true},
        {"none kept", "", false},
        {"a damaged one", good.substr(0, good.size() / 2), false},
        {"one of another build", other.dump(), false},
        {"one played on a screen of another shape", turned.dump(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the file of the case before, so that an empty content really leaves none.
        fs::remove(path);
        if (!c.content.empty()) {
            ASSERT_TRUE(WriteFileAtomic(path, c.content));
        }
        Relaunch();
        EXPECT_EQ(world().Find("WatchBestButton") != nullptr, c.shown);
    }
}

}  // namespace
