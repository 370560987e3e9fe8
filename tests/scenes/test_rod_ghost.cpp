// The best run's ghost: a faint rod that follows the best run's way on a level it played on
// the same plan, in time from the level's start, and changes nothing of the run; hidden where
// the best run did not play the level or played another plan, and behind a switch that is off
// until turned and kept across launches.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "bot/autoplay.h"
#include "bot/replay_player.h"
#include "game/game_context.h"
#include "game/run_records.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "platform/files.h"
#include "platform/save_writer.h"
#include "play/rod.h"
#include "play/rod_ghost.h"
#include "route/route_platform.h"
#include "scenes/game_flow.h"

using namespace engine;

namespace {

constexpr int kWholeRun = 60 * 60 * 3;

// What a replay of the best run showed of the ghost, level by level.
struct GhostSeen {
    std::map<int, int> framesShown;  ///< by level
    std::map<int, int> framesPlayed;
    float worstGap = 0;   ///< between the ghost's balls and the rod's, on frames it showed
    int framesClose = 0;  ///< shown within a hundredth of a unit of the rod
    std::string problem;  ///< the replay's, "" when it played as recorded
    bool ended = false;
};

class RodGhostTest : public testing_support::GameFlow {
  protected:
    /// Plays a run that meets two levels and keeps it as the best; back in the menu.
    void KeepABestRun() {
        Launch();
        PressPlay();
        ASSERT_TRUE(PlayRun(30).ended);
        BackToMenu();
        ASSERT_TRUE(Saves().Finish());  // the run's records are written after its save
        Outcome<RunRecord> best = run_records::Read(run_records::PathOf(run_records::kBestRun));
        ASSERT_TRUE(best) << best.Reason();
        record = *std::move(best).Value();
        ASSERT_GE(record.plans.size(), 2u) << "the run should meet two levels";
    }

    /// Plays the kept best run again from its start, tap for tap, and watches the ghost.
    GhostSeen ReplayBest() {
        GhostSeen seen;
        game().replay = &record;
        ReplayPlayer player(record, eng().ui, game());
        run_records::SeedStart(record);
        TwirlixGame::LoadData();
        world().LoadScene(scene::kGame);
        for (int i = 0; i < kWholeRun && !player.Done(); ++i) {
            Step(1, kFrame);
            player.AfterFrame();
            const RodGhost* ghost = world().FindFirst<RodGhost>();
            const Rod* rod = world().FindFirst<Rod>();
            if (!ghost || !rod || game().run.state != 0) continue;
            const int level = game().progress.level;
            ++seen.framesPlayed[level];
            if (!ghost->Shown()) continue;
            ++seen.framesShown[level];
            const auto balls = ghost->BallPositions();
            float gap = 0;
            for (int k = 0; k < 2; ++k)
                gap = std::max(gap, (balls[k] - rod->edges[k]->Position().xy()).Length());
            seen.worstGap = std::max(seen.worstGap, gap);
            if (gap < 0.01f) ++seen.framesClose;
        }
        seen.problem = player.Problem();
        seen.ended = player.Done();
        game().replay = nullptr;
        return seen;
    }

    RunRecord record;
};

TEST_F(RodGhostTest, FollowsTheBestRunsRodOnTheLevelsItPlayedAndChangesNothingOfTheRun) {
    KeepABestRun();
    TwirlixGame::SetGhostShown(true);
    const GhostSeen seen = ReplayBest();
    EXPECT_TRUE(seen.ended);
    EXPECT_EQ(seen.problem, "") << "the ghost changed the run";
    for (const PlanMet& met : record.plans) {
        SCOPED_TRACE("level " + std::to_string(met.level));
        EXPECT_GT(seen.framesShown.at(met.level), seen.framesPlayed.at(met.level) * 3 / 4);
    }
    int shown = 0;
    for (const auto& [level, frames] : seen.framesShown) shown += frames;
    // Played tap for tap, the ghost is the rod: exactly at every pose noted, and between two
    // poses off only where a tap turned the rod round its other ball.
    EXPECT_GT(seen.framesClose, shown * 3 / 4);
    EXPECT_LT(seen.worstGap, 0.5f);
}

TEST_F(RodGhostTest, FollowsOnThisRunsTilesWhereverTheLevelBegins) {
    // The next run begins on the level the best run ended on, with its plan: its start tile
    // lies where this run's route begins, not where the best run met it.
    KeepABestRun();
    TwirlixGame::SetGhostShown(true);
    const int level = record.plans.back().level;
    const auto track = std::find_if(record.tracks.begin(), record.tracks.end(),
                                    [&](const LevelTrack& t) { return t.level == level; });
    ASSERT_NE(track, record.tracks.end());
    ASSERT_GE(track->poses.size(), 2u);
    PressPlay();
    ASSERT_EQ(game().progress.level, level);
    const RodGhost* ghost = world().FindFirst<RodGhost>();
    ASSERT_NE(ghost, nullptr);
    // The level starts as the rod first lands; the built-in player taps.
    Autoplay player;
    ASSERT_TRUE(StepUntil(
        [&] {
            player.Tick(eng().ui);
            return ghost->Shown();
        },
        60 * 10));
    const NewLevelPlatform* start = nullptr;
    for (const NewLevelPlatform* tile : world().FindAll<NewLevelPlatform>())
        if (tile->level == level) start = tile;
    ASSERT_NE(start, nullptr);
    const Vec2 origin = start->object().Position().xy();
    const std::array<int, 4>& first = track->poses[0];
    const std::array<int, 4>& next = track->poses[1];
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("ball " + std::to_string(k));
        const Vec2 noted{first[2 * k] / 100.0f, first[2 * k + 1] / 100.0f};
        const Vec2 then{next[2 * k] / 100.0f, next[2 * k + 1] / 100.0f};
        // Noted from the level's start tile, which the rod stands on as the level begins; and
        // drawn from this run's: its first pose, or on the way to the next one.
        EXPECT_LT(noted.Length(), 3.0f);
        EXPECT_LT((ghost->BallPositions()[k] - origin).Length(), 3.0f);
        EXPECT_LE((ghost->BallPositions()[k] - (origin + noted)).Length(),
                  (then - noted).Length() + 0.01f);
    }
}

TEST_F(RodGhostTest, HidesOnALevelTheBestRunDidNotPlayOrPlayedOnAnotherPlan) {
    KeepABestRun();
    TwirlixGame::SetGhostShown(true);
    const RunRecord played = record;
    const int first = played.plans[0].level, second = played.plans[1].level;
    struct Case {
        const char* name;
        bool keepSecondLevel;  // false: the best run as if it had ended on the first level
        bool otherFirstPlan;   // the first level's plan edited in the kept best run
        bool shownOnFirst, shownOnSecond;
    };
    const Case cases[] = {
        {"as played", true, false, true, true},
        {"ended on the first level", false, false, true, false},
        {"another plan on the first level", true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunRecord kept = played;
        if (!c.keepSecondLevel) {
            std::erase_if(kept.plans, [&](const PlanMet& p) { return p.level == second; });
            std::erase_if(kept.tracks, [&](const LevelTrack& t) { return t.level == second; });
        }
        if (c.otherFirstPlan) kept.plans[0].plan += " ";
        ASSERT_TRUE(
            WriteFileAtomic(run_records::PathOf(run_records::kBestRun), RunRecordToJson(kept)));
        record = played;  // the run played again is always the one played
        GhostSeen seen = ReplayBest();
        EXPECT_EQ(seen.problem, "");
        EXPECT_EQ(seen.framesShown[first] > 0, c.shownOnFirst);
        EXPECT_EQ(seen.framesShown[second] > 0, c.shownOnSecond);
        ASSERT_TRUE(Saves().Finish());
    }
}

TEST_F(RodGhostTest, TheSwitchIsOffUntilTurnedAndKeptAcrossALaunch) {
    KeepABestRun();
    EXPECT_FALSE(TwirlixGame::GhostShown());
    {
        const GhostSeen seen = ReplayBest();
        int shown = 0;
        for (const auto& [level, frames] : seen.framesShown) shown += frames;
        EXPECT_EQ(shown, 0) << "off by default";
    }
    ASSERT_TRUE(StepUntil([&] { return world().CurrentScene() == scene::kGame; }, 60));
    world().LoadSceneNow(scene::kMenu);
    for (bool on : {true, false, true}) {
        SCOPED_TRACE(on ? "turned on" : "turned off");
        ASSERT_TRUE(PressButton("GhostButton"));
        EXPECT_EQ(TwirlixGame::GhostShown(), on);
        Relaunch();
        EXPECT_EQ(TwirlixGame::GhostShown(), on);
    }
}

}  // namespace
