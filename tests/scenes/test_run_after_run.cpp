// Run after run in one launch, and launch after launch on one data folder, as a player plays
// them: every run's HUD counts up to what the game holds, every game-over card tells that run's
// result, and the menu reads what the last launch kept.
#include <gtest/gtest.h>

#include <string>

#include "game/twirlix_game.h"
#include "platform/preferences.h"
#include "platform/rewarded_video.h"
#include "play/hud.h"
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

// A watched video doubles what the run gained. The balance counts up to the new value where
// the player is: on the game-over card, or in the menu when the player left the card while the
// video played; and the markers that a roll can be paid follow it.
TEST_F(RunAfterRun, AWatchedVideoCountsTheBalanceUpWhereverThePlayerIs) {
    for (const bool leftFirst : {false, true}) {
        SCOPED_TRACE(leftFirst ? "left for the menu while the video played" : "stayed on the card");
        TearDown();
        SetUp();
        engine::Prefs().SetInt("crystals", 25);
        Launch();
        ads->SetReady("rewardedVideo", true);
        PressPlay();
        const RunSeen run = PlayRun(30);
        ExpectCountedAndCarded(run);
        const int gained = run.balanceAtEnd - run.balanceAtStart;
        const int doubled = run.balanceAtEnd + gained;
        constexpr int kRollPrice = 40;
        ASSERT_LT(run.balanceAtEnd, kRollPrice);
        ASSERT_GE(doubled, kRollPrice) << "the doubled balance pays for a roll";
        EXPECT_EQ(world().Find("roll badge"), nullptr);
        ASSERT_TRUE(PressButton("watch video"));
        ASSERT_EQ(ads->Shown(), std::vector<std::string>{"rewardedVideo"});
        if (leftFirst) {
            BackToMenu();
            EXPECT_EQ(ReadMenu().balance, std::to_string(run.balanceAtEnd));
            EXPECT_EQ(world().Find("RollShopIndicator"), nullptr);
        }

        const engine::Text* wallet = leftFirst ? world().Find("CrystalsText")->Get<engine::Text>()
                                               : game().parts.hud->crystalsText.get();
        ASSERT_NE(wallet, nullptr);
        EXPECT_EQ(wallet->text, std::to_string(run.balanceAtEnd));
        ads->Finish(engine::ShowResult::Finished);
        EXPECT_EQ(TwirlixGame::Crystals(), doubled);
        std::vector<std::string> oneByOne;  // the first count comes with the news itself
        for (int n = run.balanceAtEnd + 1; n <= doubled; ++n) oneByOne.push_back(std::to_string(n));
        EXPECT_EQ(Watch(*wallet, 60 * 5), oneByOne);
        if (!leftFirst) {
            EXPECT_EQ(game().parts.hud->collectedCrystalsText->text, std::to_string(2 * gained));
            EXPECT_NE(world().Find("roll badge"), nullptr);
            BackToMenu();
        }
        EXPECT_EQ(ReadMenu().balance, std::to_string(doubled));
        EXPECT_NE(world().Find("RollShopIndicator"), nullptr);
    }
}

}  // namespace
