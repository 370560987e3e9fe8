// The game's rules on plain values: no world, no store, no clock. Each table holds the cases
// where a rule could plausibly go wrong (the edges of a price, a day, a balance, a curve).
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "model/progress.h"
#include "model/rod_paint_set.h"
#include "model/rules.h"
#include "platform/curve.h"

namespace {

// Days are compared as text for being the same or not. Yesterday and tomorrow are both simply
// another day, which is how the tests cover a clock that was set back.
const std::string kToday = "12/23/2026 00:00:00";
const std::string kYesterday = "12/22/2026 00:00:00";
const std::string kTomorrow = "12/24/2026 00:00:00";

// Makes n separate default records, for rules that look at how many sets are owned and not at
// their colours.
PaintSetList Sets(int n) {
    PaintSetList sets;
    for (int i = 0; i < n; ++i) sets.push_back(std::make_shared<RodPaintSet>());
    return sets;
}

// Writes slot 0 through the mutable colour list, which gives a set that matches neither the
// defaults nor the placeholder.
std::shared_ptr<RodPaintSet> Marked(float shade) {
    auto set = std::make_shared<RodPaintSet>();
    set->Colors()[0] = engine::Color(shade, shade, shade, 1);
    return set;
}

TEST(Rules, TheRollPriceCountsOnlyTheRollsOfToday) {
    struct Case {
        const char* name;
        std::string rollDay;
        int rollsToday;
        int rolls, price;
    };
    // The price is 40 plus 10 for each roll of today, so three rolls give 40 + 3 * 10 = 70. A
    // count of INT_MAX would overflow that sum, and the price stops at INT_MAX instead.
    const Case cases[] = {
        {"no roll yet today", kToday, 0, 0, 40},
        {"three rolls today", kToday, 3, 3, 70},
        {"three rolls yesterday", kYesterday, 3, 0, 40},
        {"three rolls on a day ahead (the clock set back)", kTomorrow, 3, 0, 40},
        {"never counted", "", 5, 0, 40},
        {"a count at the int limit", kToday, INT_MAX, INT_MAX, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.rollDay = c.rollDay;
        p.rollsToday = c.rollsToday;
        EXPECT_EQ(rules::RollsOn(p, kToday), c.rolls);
        EXPECT_EQ(rules::RollPrice(p, kToday), c.price);
        EXPECT_EQ(p.rollsToday, c.rollsToday) << "reading the price changes nothing";
    }
}

TEST(Rules, ANewDayResetsTheRollCounterOnce) {
    struct Case {
        const char* name;
        std::string rollDay;
        bool newDay;
        int rollsAfter;
    };
    // Any stored day other than today starts a new one, whether it lies before, after or is still
    // empty. The count of 4 then drops to 0.
    const Case cases[] = {
        {"the same day", kToday, false, 4},
        {"the next day", kYesterday, true, 0},
        {"the clock set back", kTomorrow, true, 0},
        {"the first check ever", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.rollDay = c.rollDay;
        p.rollsToday = 4;
        EXPECT_EQ(rules::BeginDay(p, kToday), c.newDay);
        EXPECT_EQ(p.rollsToday, c.rollsAfter);
        EXPECT_EQ(p.rollDay, kToday);
        // The first call stored today's date, so repeating the check is harmless: it reports no
        // new day and leaves the counter alone.
        EXPECT_FALSE(rules::BeginDay(p, kToday)) << "a second check the same day keeps the count";
        EXPECT_EQ(p.rollsToday, c.rollsAfter);
    }
}

TEST(Rules, ARollIsPaidOnceAndOnlyWhenItCanBeKept) {
    struct Case {
        const char* name;
        int crystals, price;
        bool toPresets, room;
        std::string rollDay;
        int rollsBefore;
        rules::RollOutcome outcome;
        int crystalsAfter, freeSetsAfter, rollsAfter;
        // Has a default so that rows can leave it out; the last row sets it to 0.
        int freeSetsBefore = 2;
    };
    using O = rules::RollOutcome;
    // The price is tested before the room, and a refused roll costs nothing. The first roll of a
    // new day leaves a count of 1 and not 5 + 1, so buying resets an old counter by itself,
    // without BeginDay being called first. A free set that goes to the presets lowers the waiting
    // count from 2 to 1 and does not count as a roll of the day.
    const Case cases[] = {
        {"a bought roll", 100, 40, false, true, kToday, 0, O::Bought, 60, 2, 1},
        {"the last crystals", 40, 40, false, true, kToday, 0, O::Bought, 0, 2, 1},
        {"one crystal short", 39, 40, false, true, kToday, 0, O::CannotPay, 39, 2, 0},
        {"no room in the file", 100, 40, false, false, kToday, 0, O::NoRoom, 100, 2, 0},
        {"short and no room: the price first", 10, 40, false, false, kToday, 0, O::CannotPay, 10, 2,
         0},
        {"the first roll of a new day", 100, 40, false, true, kYesterday, 5, O::Bought, 60, 2, 1},
        {"the second roll today", 100, 50, false, true, kToday, 1, O::Bought, 50, 2, 2},
        {"a free set", 0, 0, true, true, kToday, 1, O::Bought, 0, 1, 1},
        {"a free set, no room", 0, 0, true, false, kToday, 1, O::NoRoom, 0, 2, 1},
        {"a free roll with no free set waiting: the count stays at zero", 0, 0, false, true, kToday,
         1, O::Bought, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.crystals = c.crystals;
        p.freeSetsAvailable = c.freeSetsBefore;
        p.rollDay = c.rollDay;
        p.rollsToday = c.rollsBefore;
        p.presetSets = Sets(1);
        // The random list starts with just the placeholder, the state from which a first rolled
        // set has to take over its slot.
        p.randomSets = {RodPaintSet::Locked()};
        const auto won = Marked(0.6f);
        const rules::RollOutcome outcome =
            rules::TakeRoll(p, {.price = c.price, .toPresets = c.toPresets}, won, kToday, c.room);
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(p.crystals, c.crystalsAfter);
        EXPECT_EQ(p.freeSetsAvailable, c.freeSetsAfter);
        EXPECT_EQ(p.rollsToday, c.rollsAfter);
        const bool bought = c.outcome == O::Bought;
        const PaintSetList& gained = c.toPresets ? p.presetSets : p.randomSets;
        const PaintSetList& other = c.toPresets ? p.randomSets : p.presetSets;
        if (bought) {
            // Compares handles, so the list must hold the very record that was won and not an
            // equal copy.
            EXPECT_EQ(gained.back(), won);
            // The preset list grows from 1 to 2, while the random list stays at 1 because the
            // placeholder gives way.
            EXPECT_EQ(gained.size(), c.toPresets ? 2u : 1u) << "a rolled set takes the "
                                                               "placeholder's place";
        } else {
            // After a refusal both lists are as they were, with the placeholder still in position
            // 0.
            EXPECT_EQ(p.presetSets.size(), 1u);
            EXPECT_TRUE(SameSet(p.randomSets.at(0), RodPaintSet::Locked()));
        }
        EXPECT_EQ(other.size(), 1u);
        // The day is checked for rolls into the random list, the kind that counts towards the
        // price.
        if (bought && !c.toPresets) {
            EXPECT_EQ(p.rollDay, kToday);
        }
    }
}

TEST(Rules, FreeSetsComeByLevelAsTheCurveCountsThem) {
    struct Case {
        const char* name;
        float curveValue;
        int owned, waiting;
        int due, waitingAfter;
    };
    // The curve value is truncated and the owned sets are subtracted, never going below zero: 5.9
    // becomes 5, and 5 - 3 = 2 are due. With 1 promised and 3 owned nothing is due.
    const Case cases[] = {
        {"5.9 sets due with three owned", 5.9f, 3, 0, 2, 2},
        {"exactly as many as owned", 3.0f, 3, 7, 0, 7},
        {"fewer due than owned", 1.0f, 3, 1, 0, 1},
        {"one due with none owned yet", 1.0f, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys carry the same value, so the curve is flat and level 6 reads exactly the
        // number in the row.
        const engine::Curve curve = engine::Curve::Linear({{1, c.curveValue}, {40, c.curveValue}});
        Progress p;
        p.level = 6;
        p.presetSets = Sets(c.owned);
        p.freeSetsAvailable = c.waiting;
        EXPECT_EQ(rules::FreeSetsDue(p, curve), c.due);
        ::Run run;
        // The variable is declared as ::Run because a test body is a member of a class derived
        // from testing::Test, where plain Run names a member function of the framework.
        const rules::RunEnd end = rules::EndRun(p, run, &curve);
        // With nothing due, the 7 sets already waiting stay 7; the end of a run does not overwrite
        // them with 0.
        EXPECT_EQ(p.freeSetsAvailable, c.waitingAfter) << "a count not due is left as it was";
        EXPECT_EQ(end.freeSetsEarned, c.due > 0);
    }
}

TEST(Rules, TheNextFreeSetIsTheFirstLevelThatPromisesMore) {
    // Truncating to 1 at levels 3 and 4, to 2 at level 5; the last key at level 10.
    const engine::Curve curve =
        engine::Curve::Linear({{1, 1}, {4, 1.9f}, {5, 2.2f}, {9, 2.5f}, {10, 4}});
    struct Case {
        const char* name;
        int level, owned, waiting;
        int next;
    };
    // A level qualifies when its truncated value exceeds owned plus waiting sets, and the search
    // starts at the current level, so level 5 can answer 5. It stops short of the last key: with
    // one owned and one waiting, levels 5 to 9 promise 2, which is not more, and the 4 at level 10
    // is not offered, so the result is -1.
    const Case cases[] = {
        {"level 3, one set owned", 3, 1, 0, 5},
        {"level 3, one owned and one waiting", 3, 1, 1, -1},
        {"the curve's last level", 10, 1, 0, -1},
        {"beyond the curve", 12, 1, 0, -1},
        {"due at the level itself", 5, 1, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.level = c.level;
        p.presetSets = Sets(c.owned);
        p.freeSetsAvailable = c.waiting;
        EXPECT_EQ(rules::NextFreeSetLevel(p, curve), c.next);
    }
}

TEST(Rules, OnlyALevelAboveAnyReachedPaysItsBonus) {
    struct Case {
        const char* name;
        int level, started;
        bool pays;
        int crystalsBefore, crystalsAfter;
    };
    // The bonus is 10 crystals, paid when the started level is above the stored one. Near the
    // limit the sum stops at INT_MAX: only 3 of the 10 fit in the last row.
    const Case cases[] = {
        {"the level a run begins at", 1, 1, false, 5, 5},
        {"the next level", 1, 2, true, 5, 15},
        {"a level below the one reached", 4, 2, false, 5, 5},
        {"a bonus at the limit", 1, 2, true, INT_MAX - 3, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.level = c.level;
        p.crystals = c.crystalsBefore;
        EXPECT_EQ(rules::StartLevel(p, c.started), c.pays);
        // The stored level follows the started one in every row, also downwards from 4 to 2, where
        // no bonus is paid.
        EXPECT_EQ(p.level, c.started);
        EXPECT_EQ(p.crystals, c.crystalsAfter);
    }
}

TEST(Rules, ALandedTileCountsEveryTileGainedOnce) {
    struct Case {
        const char* name;
        int lastCounted, tile;
        int gained;
    };
    // The gain is the distance from the last counted tile, so a jump from 4 to 7 also pays for the
    // skipped tiles 5 and 6. A tile at or behind the last counted one gives 0, never a negative
    // number.
    const Case cases[] = {
        {"the next tile", 4, 5, 1},
        {"two tiles skipped", 4, 7, 3},
        {"the tile counted last", 4, 4, 0},
        {"a tile behind", 4, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.travelled = 100;
        ::Run run;
        run.score = 10;
        EXPECT_EQ(rules::LandTile(p, run, c.lastCounted, c.tile), c.gained);
        // Score and total distance rise by the same gain, from different starting numbers, so
        // neither can be a copy of the other.
        EXPECT_EQ(run.score, 10 + c.gained);
        EXPECT_EQ(p.travelled, 100 + c.gained);
    }
    // Both totals stand one below the limit. They stop at INT_MAX, while the returned gain is
    // still the full 5 tiles.
    Progress p;
    p.travelled = INT_MAX - 1;
    ::Run run;
    run.score = INT_MAX - 1;
    EXPECT_EQ(rules::LandTile(p, run, 0, 5), 5);
    EXPECT_EQ(run.score, INT_MAX);
    EXPECT_EQ(p.travelled, INT_MAX);
}

TEST(Rules, APerfectTapScoresItsMultiplierAndGrowsAShieldedRod) {
    struct Case {
        int multiplier;
        int scoreAfter;
        bool grows;
    };
    // A tap adds its multiplier to the score of 20, so x3 gives 23. The rod begins to grow at x3;
    // the row with 9 shows that growth does not depend on hitting 3 exactly.
    const Case cases[] = {{1, 21, false}, {2, 22, false}, {3, 23, true}, {9, 29, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("x" + std::to_string(c.multiplier));
        ::Run run;
        run.score = 20;
        rules::PerfectTap(run, c.multiplier);
        EXPECT_EQ(run.score, c.scoreAfter);
        EXPECT_EQ(rules::PerfectTapGrowsRod(c.multiplier), c.grows);
    }
}

TEST(Rules, ARunEndsWithANewHighscoreOnlyAboveTheOldOne) {
    struct Case {
        const char* name;
        int score, highscore;
        bool newHighscore;
        int highscoreAfter;
    };
    // Equalling the old highscore is not a new one, and a lower score leaves the stored value as
    // it was.
    const Case cases[] = {
        {"above", 120, 100, true, 120},
        {"equal", 100, 100, false, 100},
        {"below", 80, 100, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.highscore = c.highscore;
        p.freeSetsAvailable = 3;
        p.presetSets = Sets(1);
        ::Run run;
        run.score = c.score;
        // The curve is passed as a pointer so that it can be left out. Without one, EndRun still
        // settles the highscore and the run's state but skips the free sets.
        const rules::RunEnd end = rules::EndRun(p, run, nullptr);
        EXPECT_EQ(run.state, 1);
        EXPECT_EQ(end.newHighscore, c.newHighscore);
        EXPECT_EQ(p.highscore, c.highscoreAfter);
        EXPECT_EQ(p.freeSetsAvailable, 3) << "outside the game scene no curve counts free sets";
        EXPECT_FALSE(end.freeSetsEarned);
    }
}

TEST(Rules, AWatchedVideoDoublesTheCrystalsOfTheRun) {
    struct Case {
        const char* name;
        int onStart, now;
        int gained, after;
    };
    // The gain is the current balance minus the balance at the start: 130 - 100 = 30, and doubling
    // adds 30 more to reach 160.
    const Case cases[] = {
        {"thirty gained", 100, 130, 30, 160},
        {"nothing gained", 100, 100, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Progress p;
        p.crystals = c.now;
        ::Run run;
        run.crystalsOnStart = c.onStart;
        EXPECT_EQ(rules::CrystalsThisRun(p, run), c.gained);
        rules::DoubleRunCrystals(p, run);
        EXPECT_EQ(p.crystals, c.after);
        // The starting balance is not moved by the doubling, so the gain now reads 160 - 100 = 60.
        // Whoever shows the gain has to mind whether it is read before or after.
        EXPECT_EQ(rules::CrystalsThisRun(p, run), 2 * c.gained);
    }
    // Collecting adds a single crystal to the saved balance directly and takes no run; a run's
    // gain is worked out from that balance later.
    Progress p;
    p.crystals = 7;
    rules::CollectCrystal(p);
    EXPECT_EQ(p.crystals, 8);
}

}  // namespace
