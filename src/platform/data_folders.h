#pragma once
// Where the game keeps the player's data (preferences, progress) and where its shipped data
// lives, both named after the app (ThisApp().name, "<name>" below). Both can be overridden:
// `--data-dir` and tests point them at their own folders.
#include <string>

#include "platform/failure.h"

namespace engine {

/// The player's data folder: the override if set, else ResolveDataFolder() over the
/// XDG_DATA_HOME and HOME environment variables and the app's name. Not created by this call.
std::string PersistentDataFolder();
/// Creates PersistentDataFolder() and its parents if missing; true if it exists afterwards.
/// Reports nothing itself; *why says what failed.
Outcome<void> EnsurePersistentDataFolder();
/// Makes PersistentDataFolder() return `folder`; "" clears the override.
void SetPersistentDataFolderOverride(std::string folder);

/// A new empty folder "<name>-headless-XXXXXX" under $TMPDIR (else /tmp), for a run whose
/// progress must not touch the player's own; "" when none can be made.
std::string MakeTemporaryDataFolder();
/// The path MakeTemporaryDataFolder() makes, with XXXXXX where each new folder has its own
/// letters.
std::string TemporaryDataFolderPattern();
/// Removes a folder made by MakeTemporaryDataFolder() with everything in it; refuses any
/// other path. True when it is gone afterwards.
bool RemoveTemporaryDataFolder(const std::string& folder);

/// The folder of the shipped data: the override if set, else ResolveAppDataFolder() of the
/// running executable and the app's name, else ".".
std::string AppDataFolder();
/// Makes AppDataFolder() return `folder`; "" clears the override.
void SetAppDataFolderOverride(std::string folder);

/// The shipped-data rule for the executable at `exePath` (an absolute path) of the app `name`:
/// "<exe folder>/share/<name>" when that folder exists (a build tree, where CMake links it to
/// the source data/), else "<exe folder>/../share/<name>" (an installed prefix, where
/// <prefix>/bin/<name> reads <prefix>/share/<name>), whether that one exists or not.
std::string ResolveAppDataFolder(const std::string& exePath, const std::string& name);

/// The data-folder rule over raw environment values (either may be null) for the app `name`:
/// "<xdg>/<name>" when xdg is non-empty, else "<home>/.local/share/<name>" when home is
/// non-empty, else "./<name>-data".
std::string ResolveDataFolder(const char* xdg, const char* home, const std::string& name);

}  // namespace engine
