#pragma once
// The player's progress and the run being played, as plain values. The game context owns one
// of each; the rules read and change them, the progress store loads and saves the first.
#include <string>

#include "model/rod_paint_set.h"
#include "model/run_record.h"

/// What the player has earned and chosen, kept across runs and launches.
struct Progress {
    int crystals = 0;           ///< balance; never negative
    int level = 0;              ///< the level runs start at
    int highscore = 0;          ///< best run score
    int travelled = 0;          ///< route steps over all runs
    PaintSetList presetSets;    ///< preset sets owned, the default one first
    PaintSetList randomSets;    ///< random sets owned, or the locked placeholder
    int selectedSet = 0;        ///< k >= 0: preset k; v < 0: random ~v
    int rollsToday = 0;         ///< random sets bought on `rollDay`
    std::string rollDay;        ///< the day `rollsToday` counts, as stored; "" for none yet
    int freeSetsAvailable = 0;  ///< free sets earned and not taken
    int nextFreeSet = 0;        ///< level of the next free set; -1 none, 0 before the first save
    int ghost = 0;              ///< 1: the best run's ghost follows the rod; off by default
};

/// The taps rods have judged, whoever made them: a finger, a key, a script or the built-in
/// player. A tap counts once it reaches a rod, which it does only while a run is played.
struct TapTally {
    int taps = 0;
    int perfectTaps = 0;  ///< on a new tile's perfect way
    int misses = 0;       ///< over no tile, a cracked shield included
};

/// The run being played; a new one starts with every game scene.
struct Run {
    int state = 0;                 ///< 0 while played, 1 after it ended
    int score = 0;                 ///< only ever raised
    int crystalsOnStart = 0;       ///< the balance the run started from
    int multiplier = 0;            ///< perfect taps in a row, less one per cooldown that ran out
    float multiplierCooldown = 0;  ///< seconds before the multiplier next drops by one
    int tilesLaid = 0;  ///< tiles that began to appear since the route started; the next index
    int lastCountedTile = 0;  ///< highest index among the tiles the rod has landed on
    /// Counted over every run of the context, not only this one, so that a session's summary
    /// covers all of its runs.
    TapTally taps;
    TapTally tapsOnStart;  ///< `taps` as this run began
    long long steps = 0;   ///< fixed steps run while the run was played
    RunRecord record;      ///< this run so far, to be played again
};
