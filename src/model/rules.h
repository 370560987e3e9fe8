#pragma once
// The game's rules, as plain functions over the player's progress and the run. Each takes what
// it decides on (the day as the store writes it, the designer curve, the tile's number) and
// changes only the values it is given: no world, no store, no clock. The game's state
// (game/twirlix_game.h) calls them and then stores, shows or announces what they changed; the
// numbers they use are the game's balance (model/tuning.h).
#include <memory>
#include <string_view>

#include "model/progress.h"
#include "model/rod_paint_set.h"
#include "platform/curve.h"

namespace rules {

// ---- the day's rolls and their price ----
/// Starts `today` (a day in the store's text form) for the roll counter: a day other than the
/// one counted (any other text, so a clock set back counts too) resets the count. True when
/// the count was reset.
bool BeginDay(Progress& progress, std::string_view today);
/// Random sets bought on `today`: the count when it counts that day, else 0.
int RollsOn(const Progress& progress, std::string_view today);
/// Crystals for the next random roll on `today`: the base price plus a step per roll that day.
int RollPrice(const Progress& progress, std::string_view today);

/// A roll the player takes: its price (0 or less: paid with a free set), and where the won set
/// goes.
struct Roll {
    int price = 0;
    bool toPresets = false;  ///< true: the preset sets; false: the random sets
};
enum class RollOutcome {
    Bought,     ///< paid, and the set is the player's
    CannotPay,  ///< the balance no longer covers the price; nothing changed
    NoRoom,     ///< the set would not fit in its paint file; nothing changed
};
/// Takes `roll` for the set `won` on `today`: the price is checked once, then `roomForSet` (what
/// the paint file can hold), then the price or a free set is paid and the set added. A set
/// added to the random sets counts as one of today's rolls and replaces the placeholder.
RollOutcome TakeRoll(Progress& progress, const Roll& roll, std::shared_ptr<RodPaintSet> won,
                     std::string_view today, bool roomForSet);

// ---- free sets by level ----
/// Free sets the player has earned by the current level and does not own yet: the curve's
/// count of preset sets for the level, less those owned; 0 when they own as many or more.
int FreeSetsDue(const Progress& progress, const engine::Curve& levelPaintSets);
/// The first level from the current one on at which the curve promises more preset sets than
/// the player owns and has waiting; -1 when none comes before the curve's last key.
int NextFreeSetLevel(const Progress& progress, const engine::Curve& levelPaintSets);

// ---- a run ----
/// A level starts. One above any reached before pays the new-level bonus; true then.
bool StartLevel(Progress& progress, int level);
/// The rod landed on tile `tile`, the last counted tile being `lastCounted`: every tile gained
/// (skipped ones too) adds to the score and the distance. The tiles gained; 0 when the tile is
/// not beyond the last counted one.
int LandTile(Progress& progress, Run& run, int lastCounted, int tile);
/// A perfect tap with the multiplier it raised to adds that multiplier to the score.
void PerfectTap(Run& run, int multiplier);
/// Whether a perfect tap at `multiplier` lengthens the rod: only while it is shielded.
bool PerfectTapGrowsRod(int multiplier);
/// A crystal was picked up.
void CollectCrystal(Progress& progress);
/// Crystals gained since the run started.
int CrystalsThisRun(const Progress& progress, const Run& run);
/// A watched video doubles the crystals gained in the run.
void DoubleRunCrystals(Progress& progress, const Run& run);

struct RunEnd {
    bool newHighscore = false;    ///< the score beat the highscore (an equal one does not)
    bool freeSetsEarned = false;  ///< freeSetsAvailable was set from the curve
};
/// The run ends: with the curve (the game scene's), free sets due by level are set waiting
/// (the count is left as it was when none is due); a score above the highscore becomes it.
RunEnd EndRun(Progress& progress, Run& run, const engine::Curve* levelPaintSets);

}  // namespace rules
