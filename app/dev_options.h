#pragma once
// What the developer options of the command line add to a run: where data is read and written
// (--paths), the shipped data elsewhere (--app-data), and the screenshot key (--dev-tools).
#include <string>

namespace engine {
class World;
}

/// Points the app's data folder at `folder` (when not empty); says so when it is missing.
void UseAppDataFolder(const std::string& folder);
/// One JSON line on stdout: every folder the game reads or writes (the app's data folder, the
/// player's data folder, where the share panel saves pictures and where the screenshot key
/// does), the designer file and how many sets it holds, and whether the UI font was found.
/// `temporaryData`: the data folder is a new temporary one per run (its path a pattern), removed
/// at exit. False when the font is missing.
bool PrintPaths(bool temporaryData);
/// Adds the screenshot tool unless the scene already has one (the editor brings its own).
void AddScreenshoterOnce(engine::World& world);
