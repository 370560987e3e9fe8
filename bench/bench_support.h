#pragma once
// What every benchmark that runs game scenes sets up first: the game's name (its shipped data is
// found by it), quiet diagnostics, a fresh data folder and preference store, the game's
// class-wide state as at process start, then the progress loaded as the start-up scene would.
#include <cstdlib>

#include "content/app_identity.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "scenes/reset_statics.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"

inline void StartGameSession() {
    engine::SetAppIdentity(content::Identity());
    testing_support::QuietDiagnostics();
    char folder[] = "/tmp/twirlix-bench-XXXXXX";
    if (const char* made = mkdtemp(folder)) engine::SetPersistentDataFolderOverride(made);
    testing_support::FreshPreferences();
    ResetAllGameStatics();
    TwirlixGame::LoadData();
}
