#pragma once
// What the developer options of the command line add to a run: where data is read and written
// (--paths), the shipped data elsewhere (--app-data), and the screenshot key (--dev-tools).
#include <string>

namespace engine {
class World;
}

/// Points the app's data folder at `folder` (when not empty); says so when it is missing.
void UseAppDataFolder(const std::string& folder);
/// One JSON line on stdout: the app's and the player's data folders, the designer file and how
/// many sets it holds, and whether the UI font was found. False when the font is missing.
bool PrintPaths();
/// Adds the screenshot tool unless the scene already has one (the editor brings its own).
void AddScreenshoterOnce(engine::World& world);
