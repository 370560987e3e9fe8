// Run after run in one launch, and launch after launch on one data folder, as a player plays
// them: every run's HUD counts up to what the game holds, every game-over card tells that run's
// result, and the menu reads what the last launch kept.
#include <gtest/gtest.h>

#include <string>

#include "core/twirlix_game.h"
#include "scenes/game_flow.h"

namespace {

using testing_support::MenuSeen;
using testing_support::RunSeen;

// The highscore line of a card for a run that scored `score` over a best of `before`.
std::string HighscoreLine(int score, int before) {
    return score > before ? "NEW\u00A0HIGHSCORE!"
                          : "YOUR\u00A0HIGHSCORE:\n" + std::to_string(before);
}

// Each counter went from what the run started with to what it ended with, one step at a time
// as the game raised it, and the card says how the run went.
void ExpectCountedAndCarded(const RunSeen& run) {
    ASSERT_TRUE(run.ended) << "the planned miss ends the run";
    ASSERT_GT(run.balanceAtEnd, run.balanceAtStart) << "a run that gains crystals shows it";
    ASSERT_GT(run.travelledAtEnd, run.travelledAtStart);
    ASSERT_FALSE(run.scores.empty());
    EXPECT_EQ(run.scores.front(), "0");
    EXPECT_EQ(run.scores.back(), std::to_string(run.scoreAtEnd)) << "the score counted up";
    EXPECT_GT(run.scores.size(), 3u);
    EXPECT_EQ(run.distances.front(), std::to_string(run.travelledAtStart) + "m");
    EXPECT_EQ(run.distances.back(), std::to_string(run.travelledAtEnd) + "m")
        << "the distance counted up";
    EXPECT_EQ(run.balances.front(), std::to_string(run.balanceAtStart));
    EXPECT_EQ(run.balances.back(), std::to_string(run.balanceAtEnd)) << "the balance counted up";

    EXPECT_EQ(run.scoreCard, std::to_string(run.scoreAtEnd) + "!");
    EXPECT_EQ(run.collectedCard, std::to_string(run.balanceAtEnd - run.balanceAtStart));
    EXPECT_EQ(run.highscoreCard, HighscoreLine(run.scoreAtEnd, run.highscoreBefore));
    EXPECT_EQ(run.balanceCard, std::to_string(run.balanceAtEnd));
}

void ExpectMenuShows(const MenuSeen& menu) {
    EXPECT_EQ(menu.level, std::to_string(TwirlixGame::CurrentLevel()));
    EXPECT_EQ(menu.highscore, std::to_string(TwirlixGame::Highscore()));
    EXPECT_TRUE(menu.distanceShown);
    EXPECT_EQ(menu.distance, std::to_string(TwirlixGame::Travelled()) + " m");
    EXPECT_EQ(menu.balance, std::to_string(TwirlixGame::Crystals()));
}

class RunAfterRun : public testing_support::GameFlow {};

enum class Next { Restart, MenuThenPlay, None };

TEST_F(RunAfterRun, EveryRunOfALaunchCountsAndEndsOnItsOwnResult) {
    struct Leg {
        int missAt;  // the player's tap that ends the run
        Next next;   // how the player goes on to the next run
    };
    const Leg legs[] = {{30, Next::Restart},
                        {24, Next::MenuThenPlay},
                        {36, Next::Restart},
                        {28, Next::MenuThenPlay},
                        {26, Next::None}};
    Launch();
    PressPlay();
    int number = 0;
    for (const Leg& leg : legs) {
        SCOPED_TRACE("run " + std::to_string(++number));
        const RunSeen run = PlayRun(leg.missAt);
        ExpectCountedAndCarded(run);
        if (leg.next == Next::Restart) {
            PressRestart();
        } else if (leg.next == Next::MenuThenPlay) {
            BackToMenu();
            ExpectMenuShows(ReadMenu());
            PressPlay();
        }
        if (HasFatalFailure()) return;
    }
}

TEST_F(RunAfterRun, EachLaunchStartsFromWhatTheLastOneKept) {
    Launch();
    const MenuSeen fresh = ReadMenu();
    EXPECT_EQ(fresh.level, "1");
    EXPECT_EQ(fresh.highscore, "0");
    EXPECT_FALSE(fresh.distanceShown) << "a new player has travelled nowhere yet";
    EXPECT_EQ(fresh.balance, "0");

    for (int launch = 1; launch <= 3; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        PressPlay();
        const RunSeen run = PlayRun(26 + 4 * launch);
        ExpectCountedAndCarded(run);
        if (launch == 1) {
            EXPECT_EQ(run.travelledAtStart, 0);
            EXPECT_EQ(run.balanceAtStart, 0);
        }
        BackToMenu();
        const MenuSeen before = ReadMenu();
        ExpectMenuShows(before);
        const int level = TwirlixGame::CurrentLevel(), highscore = TwirlixGame::Highscore();
        const int travelled = TwirlixGame::Travelled(), crystals = TwirlixGame::Crystals();

        Relaunch();
        const MenuSeen after = ReadMenu();
        EXPECT_EQ(after.level, before.level);
        EXPECT_EQ(after.highscore, before.highscore);
        EXPECT_EQ(after.distance, before.distance);
        EXPECT_EQ(after.balance, before.balance);
        EXPECT_EQ(TwirlixGame::CurrentLevel(), level);
        EXPECT_EQ(TwirlixGame::Highscore(), highscore);
        EXPECT_EQ(TwirlixGame::Travelled(), travelled);
        EXPECT_EQ(TwirlixGame::Crystals(), crystals);
        if (HasFatalFailure()) return;
    }
}

}  // namespace
