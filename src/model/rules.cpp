/*
 * Applies the arithmetic of rolls, free sets, levels and scoring directly to the Progress and Run
 * it is handed. Counters are raised with SaturatingAdd, and the roll price and run gain are worked
 * out in 64 bits and clamped, so long play cannot wrap an int. A roll depends on the day text: the
 * price reads the count without changing it, and buying a random set is what moves the count to
 * the new day. Free sets link the level functions to the end of a run, which turns the sets still
 * due into the waiting count.
 */
#include "model/rules.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>

#include "model/tuning.h"
#include "platform/math.h"

using engine::SaturatingAdd;
using engine::TruncToInt;

namespace rules {

namespace {

int OwnedPresets(const Progress& progress) {
    return static_cast<int>(progress.presetSets.size());
}

int SetsByLevel(const engine::Curve& levelPaintSets, int level) {
    return TruncToInt(levelPaintSets.Evaluate(static_cast<float>(level)));
}

}  // namespace

bool BeginDay(Progress& progress, std::string_view today) {
    const bool newDay = progress.rollDay != today;
    if (newDay) progress.rollsToday = 0;
    progress.rollDay = std::string(today);
    return newDay;
}

int RollsOn(const Progress& progress, std::string_view today) {
    // A count left from another day reads as 0 without being reset, so the price is already right
    // before BeginDay has run.
    return progress.rollDay == today ? progress.rollsToday : 0;
}

int RollPrice(const Progress& progress, std::string_view today) {
    const std::int64_t price =
        std::int64_t{RollsOn(progress, today)} * tuning::kRollCostStep + tuning::kBaseRollCost;
    // The lower bound also covers a negative stored count, which would otherwise push the price
    // below the base.
    return static_cast<int>(std::clamp<std::int64_t>(price, tuning::kBaseRollCost, INT_MAX));
}

RollOutcome TakeRoll(Progress& progress, const Roll& roll, std::shared_ptr<RodPaintSet> won,
                     std::string_view today, bool roomForSet) {
    // Both refusals come before the first change to progress, so a refused roll leaves it
    // untouched.
    if (roll.price > 0 && progress.crystals < roll.price) return RollOutcome::CannotPay;
    if (!roomForSet) return RollOutcome::NoRoom;
    // A roll at no price is paid with a free set. With none waiting (the roll screen opened
    // bare, as from the command line) it costs nothing, rather than leaving a count below zero
    // in the store.
    if (roll.price <= 0)
        progress.freeSetsAvailable = std::max(0, progress.freeSetsAvailable - 1);
    else
        progress.crystals -= roll.price;

    if (roll.toPresets) {
        progress.presetSets.push_back(std::move(won));
    } else {
        BeginDay(progress, today);
        progress.rollsToday = SaturatingAdd(progress.rollsToday, 1);
        PaintSetList& rolled = progress.randomSets;
        rolled.push_back(std::move(won));
        const std::shared_ptr<const RodPaintSet> placeholder = RodPaintSet::Locked();
        // Placeholders are matched by value, so each one in the list goes, wherever it stands.
        std::erase_if(rolled, [&](const auto& set) { return SameSet(set, placeholder); });
    }
    return RollOutcome::Bought;
}

int FreeSetsDue(const Progress& progress, const engine::Curve& levelPaintSets) {
    const int due = SetsByLevel(levelPaintSets, progress.level);
    const int owned = OwnedPresets(progress);
    // Sets already waiting are not subtracted here, which is why EndRun assigns this number
    // instead of adding it.
    return owned < due ? due - owned : 0;
}

int NextFreeSetLevel(const Progress& progress, const engine::Curve& levelPaintSets) {
    const float lastKey = levelPaintSets.LastKeyTime();
    const int had = SaturatingAdd(OwnedPresets(progress), progress.freeSetsAvailable);
    int level = progress.level;
    // With 2 sets owned and 1 waiting, a curve giving 3 at level 5 and 4 at level 7 stops at 7. If
    // the last key is itself at 7, the loop runs out there and the answer is -1.
    while (lastKey > static_cast<float>(level) && level < INT_MAX) {
        if (SetsByLevel(levelPaintSets, level) > had) break;
        ++level;
    }
    return lastKey > static_cast<float>(level) ? level : -1;
}

bool StartLevel(Progress& progress, int level) {
    // The tile a run begins on carries the current level, so only a level beyond it pays.
    const bool newLevel = progress.level < level;
    if (newLevel) progress.crystals = SaturatingAdd(progress.crystals, tuning::kNewLevelBonus);
    progress.level = level;
    return newLevel;
}

int LandTile(Progress& progress, Run& run, int lastCounted, int tile) {
    if (lastCounted >= tile) return 0;
    // Landing on tile 7 after tile 4 gains 3. The caller must move its own last counted tile on,
    // or the same tiles are paid again.
    const int gained = tile - lastCounted;
    run.score = SaturatingAdd(run.score, gained);
    progress.travelled = SaturatingAdd(progress.travelled, gained);
    return gained;
}

void PerfectTap(Run& run, int multiplier) {
    // The score only ever rises.
    run.score = std::max(run.score, SaturatingAdd(run.score, multiplier));
}

bool PerfectTapGrowsRod(int multiplier) {
    return multiplier > tuning::kShieldAbove;
}

void CollectCrystal(Progress& progress) {
    progress.crystals = SaturatingAdd(progress.crystals, tuning::kCrystalValue);
}

int CrystalsThisRun(const Progress& progress, const Run& run) {
    const std::int64_t gained = std::int64_t{progress.crystals} - run.crystalsOnStart;
    return static_cast<int>(std::clamp<std::int64_t>(gained, INT_MIN, INT_MAX));
}

void DoubleRunCrystals(Progress& progress, const Run& run) {
    // Start 100 and balance 130 give 160. The gain is measured afresh from the balance, so a
    // second call in the same run would add 60 more.
    progress.crystals = SaturatingAdd(progress.crystals, CrystalsThisRun(progress, run));
}

RunEnd EndRun(Progress& progress, Run& run, const engine::Curve* levelPaintSets) {
    RunEnd end;
    run.state = 1;
    if (levelPaintSets) {
        if (const int due = FreeSetsDue(progress, *levelPaintSets); due > 0) {
            progress.freeSetsAvailable = due;
            end.freeSetsEarned = true;
        }
    }
    if (run.score > progress.highscore) {
        progress.highscore = run.score;
        end.newHighscore = true;
    }
    return end;
}

}  // namespace rules
