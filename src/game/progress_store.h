#pragma once
// Moving the player's progress in and out of the preference store and the two paint-set files.
// One table (progress_store.cpp) pairs each stored key's spec (game/stored_values.h) with the
// member of Progress it holds, and says when the value is read and when written; loading, every
// save and the day check all go through it, so a new stored value is one line there and one
// member in the model.
#include <memory>

#include "model/progress.h"
#include "model/rod_paint_set.h"

struct GameContext;

/// Why the progress is saved; the line of a save that fails names it.
enum class SaveReason {
    LevelStart,  ///< a level starts: the store, so the level never gets ahead of its crystals
    GameOver,    ///< a run ended
    Purchase,    ///< a roll was bought or a free set taken
    Pause,       ///< the app is sent to the background
    Quit,        ///< the app quits
};
/// "at a level start", "at a game over", ...: for the lines about a save.
const char* SaveReasonText(SaveReason reason);

class ProgressStore {
  public:
    /// The moments at which stored values are read or written, each a group of the table.
    enum Moment : unsigned {
        kLaunch = 1u << 0,         ///< read once per launch (Load)
        kEverySave = 1u << 1,      ///< written by every save, in the table's order
        kGameSave = 1u << 2,       ///< written by a save while the game scene is played
        kDayCheck = 1u << 3,       ///< read and written by the day check of the roll counter
        kFreeSetsCount = 1u << 4,  ///< read and written on its own as free sets come and go
        kSwitches = 1u << 5,       ///< written when the player turns a switch
    };

    /// Reads the progress as a launch finds it: the values of kLaunch (with the distance of
    /// older saves worked out), then the two paint-set files.
    static void Load(GameContext& game);
    /// Writes the kEverySave values (and kGameSave ones with `inGame`), then hands the paint
    /// files and the store to the save writer. `reason` is named if it fails.
    static void Save(GameContext& game, SaveReason reason, bool inGame);
    /// Reads the values of the moment into `progress`, corrected as their specs say.
    static void Read(Progress& progress, Moment moment);
    /// Writes the values of the moments (one or more, or-ed), in the table's order.
    static void Write(const Progress& progress, unsigned moments);

    /// Whether `set`, added to the preset list (or the random one, whose placeholders it
    /// replaces), still leaves a paint file the game reads back at the next launch.
    static bool PaintFileHasRoomFor(const Progress& progress, bool preset,
                                    const std::shared_ptr<RodPaintSet>& set);
};
