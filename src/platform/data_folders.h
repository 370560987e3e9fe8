#pragma once
// Where the game keeps the player's data (preferences, progress) and where its shipped data
// lives. Both can be overridden: `--data-dir` and tests point them at their own folders.
#include <string>

namespace engine {

/// The player's data folder: the override if set, else ResolveDataFolder() over the
/// XDG_DATA_HOME and HOME environment variables. Not created by this call.
std::string PersistentDataFolder();
/// Creates PersistentDataFolder() and its parents if missing; true if it exists afterwards.
/// Reports nothing itself.
bool EnsurePersistentDataFolder();
/// Makes PersistentDataFolder() return `folder`; "" clears the override.
void SetPersistentDataFolderOverride(std::string folder);

/// A new empty folder "twirlix-headless-XXXXXX" under $TMPDIR (else /tmp), for a run whose
/// progress must not touch the player's own; "" when none can be made.
std::string MakeTemporaryDataFolder();
/// Removes a folder made by MakeTemporaryDataFolder() with everything in it; refuses any
/// other path. True when it is gone afterwards.
bool RemoveTemporaryDataFolder(const std::string& folder);

/// The folder of the shipped data: the override if set, else the folder holding the running
/// executable, else ".".
std::string AppDataFolder();
/// Makes AppDataFolder() return `folder`; "" clears the override.
void SetAppDataFolderOverride(std::string folder);

/// The data-folder rule over raw environment values (either may be null):
/// "<xdg>/twirlix" when xdg is non-empty, else "<home>/.local/share/twirlix" when home is
/// non-empty, else "./twirlix-data".
std::string ResolveDataFolder(const char* xdg, const char* home);

}  // namespace engine
