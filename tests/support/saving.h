#pragma once
// A save as the game makes one, through the save writer, waited for as quit waits for it.
#include "game/twirlix_game.h"
#include "platform/save_writer.h"

namespace testing_support {

/// TwirlixGame::SaveData, then waits for the writer (its lines and notices are reported on this
/// thread meanwhile); true when every file was written.
inline bool SaveAndWait() {
    TwirlixGame::SaveData();
    return engine::Saves().Finish() && !TwirlixGame::LastSaveFailed();
}

}  // namespace testing_support
