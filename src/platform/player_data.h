#pragma once
// Opening the player's data folder for this process: the folder is made if missing, an
// advisory lock keeps a second game from writing it at the same time, temporaries left by a
// killed game are cleared, and the preference store is opened in it. When the folder cannot
// be made or another game holds it, the store is read-only for the session and the player is
// told, so nothing is written there.
namespace engine {

/// The preference store's file in the data folder.
inline constexpr char kPreferencesFileName[] = "preferences.json";

/// Opens PersistentDataFolder() as above; call once, before anything is loaded.
void OpenPlayerData();

/// What the window tells the player when the data folder is another game's, cannot be made, or
/// went away while the game ran (the diagnostics say which folder and why).
inline constexpr const char* kInUseShown =
    "THE GAME IS ALREADY OPEN IN ANOTHER WINDOW. PROGRESS WILL NOT BE SAVED IN THIS WINDOW.";
inline constexpr const char* kNoFolderShown =
    "THERE IS NO PLACE TO SAVE PROGRESS ON THIS DEVICE. IT WILL NOT BE KEPT THIS TIME.";
inline constexpr const char* kFolderLostShown =
    "THE SAVE FOLDER WAS MOVED OR REPLACED. PROGRESS WILL NOT BE SAVED UNTIL THE GAME RESTARTS.";

/// Flushes and closes the store and releases the folder lock, so that another folder can be
/// opened (OpenPlayerData does so first).
void ClosePlayerData();

}  // namespace engine
