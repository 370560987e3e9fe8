#pragma once
// A save as the game makes one, through the save writer, waited for as quit waits for it.
#include "game/twirlix_game.h"
#include "platform/save_writer.h"

namespace testing_support {

/// TwirlixGame::SaveData, then waits for the writer (its lines and notices are reported on this
/// thread meanwhile); true when every file was written. Tests save as the app does when it quits.
inline bool SaveAndWait(SaveReason reason = SaveReason::Quit) {
    TwirlixGame::SaveData(reason);
    return engine::Saves().Finish() && !TwirlixGame::LastSaveFailed();
}

}  // namespace testing_support
