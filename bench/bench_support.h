#pragma once
// What every benchmark that runs game scenes sets up first: quiet diagnostics, a fresh data
// folder and preference store, the game's class-wide state as at process start, then the
// progress loaded as the start-up scene would.
#include <cstdlib>

#include "core/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "scenes/reset_statics.h"

inline void StartGameSession() {
    engine::SetDiagnosticsQuiet(true);
    char folder[] = "/tmp/twirlix-bench-XXXXXX";
    if (const char* made = mkdtemp(folder)) engine::SetPersistentDataFolderOverride(made);
    engine::Prefs().Clear();
    ResetAllGameStatics();
    TwirlixGame::LoadData();
}
