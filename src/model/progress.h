#pragma once
// The player's progress and the run being played, as plain values. The game context owns one
// of each; the rules read and change them, the progress store loads and saves the first.
#include <string>

#include "model/rod_paint_set.h"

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
};

/// The run being played; a new one starts with every game scene.
struct Run {
    int state = 0;            ///< 0 while played, 1 after it ended
    int score = 0;            ///< only ever raised
    int crystalsOnStart = 0;  ///< the balance the run started from
};
