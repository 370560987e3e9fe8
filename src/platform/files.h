#pragma once
// File helpers for stored data: whole-file reads, crash-safe replacement of a file, and moving
// an unreadable file aside so it can be inspected instead of being overwritten.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// True if `path` names a regular file (symlinks followed).
bool FileExists(const std::string& path);
/// True if `path` names a folder (symlinks followed).
bool FolderExists(const std::string& path);
/// Creates `path` and any missing parents; true if the folder exists afterwards.
bool CreateFolder(const std::string& path);
/// The whole file as bytes; nullopt if it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

/// Replaces `path` with `data` so that a crash or failure never leaves a torn file: writes
/// `path + ".tmp"` in full, syncs it, renames it over `path`, then syncs the folder. On failure
/// the old file is untouched, the temporary file is removed, and a short reason goes to *error.
bool WriteFileAtomic(const std::string& path, std::string_view data, std::string* error = nullptr);

/// Called after every successful WriteFileAtomic with the path it replaced; the browser build
/// copies the saved-data folder to the browser's storage from here. nullptr removes it.
void SetFileReplacedListener(void (*listener)(const std::string& path));

/// Renames `path` to `path + "." + why + "-YYYYMMDD-HHMMSS"` (local time, with "-2", "-3", ...
/// appended if that name is taken). Returns the new path, or "" if the file could not be moved.
std::string MoveAside(const std::string& path, const std::string& why = "corrupt");

/// Test-only: while set, WriteFileAtomic fails part-way through writing the temporary file, as
/// a full disk would, so callers can exercise their failure handling.
void SetWriteFailureForTests(bool fail);

}  // namespace engine
