#pragma once
// Where a desktop run keeps what it writes: the player's data folder (given, the player's own,
// or for a headless run a temporary one), the pictures a headless run saves, and the screenshot.
#include <memory>
#include <string>

#include "command_line.h"
#include "platform/file_system.h"

/// False, with the reason on stderr, when the folder of the --screenshot file cannot be written:
/// checked before the run, so a long run does not end in a picture that cannot be kept.
bool ScreenshotWritable(const Options& options);

/// The data folder a headless run made for itself, removed when this goes (after the engine
/// that writes into it).
struct TemporaryDataFolder {
    TemporaryDataFolder() = default;
    TemporaryDataFolder(const TemporaryDataFolder&) = delete;
    TemporaryDataFolder& operator=(const TemporaryDataFolder&) = delete;
    ~TemporaryDataFolder();
    std::string path;
    /// The file layer while the folder is in use: what is written into it is not synced, as
    /// the folder goes at the end of the run whatever happens.
    std::unique_ptr<engine::FileSystem> files;
};

/// Points the data and pictures folders where `options` say, saying so on stderr for a headless
/// run; a headless run without --data-dir gets a folder of its own in `temporary`.
void UseDataFolders(const Options& options, TemporaryDataFolder& temporary);

/// --paths: the folders a run with these options would use, as one JSON line; false when the
/// font is missing.
bool PrintPathsOfRun(const Options& options);
