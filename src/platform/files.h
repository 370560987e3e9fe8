#pragma once
// File helpers for stored data, all through the file layer (file_system.h): whole-file reads
// with a size cap, crash-safe replacement of a file, and moving a damaged file aside so it can
// be inspected instead of being overwritten.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace engine {

/// True if `path` names a regular file (symlinks followed).
bool FileExists(const std::string& path);
/// True if `path` names a folder (symlinks followed).
bool FolderExists(const std::string& path);
/// Creates `path` and any missing parents; succeeds if the folder exists afterwards. Otherwise
/// the failure says which step failed and how ("/a/b: Permission denied").
Outcome<void> CreateFolder(const std::string& path);
/// The whole file as bytes; nullopt if it is missing or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);

/// A stored file as found at start-up.
struct StoredFile {
    enum class State {
        Missing,     ///< nothing there: a first run
        Read,        ///< `text` holds the whole file
        NotAFile,    ///< a folder, a symlink or something else stands in its place
        TooLarge,    ///< bigger than the cap; not read into memory
        Unreadable,  ///< a file that could not be read (permissions, an I/O error)
    };
    State state = State::Missing;
    std::string text;
    std::string problem;  ///< what was wrong, for a message ("a folder", "Input/output error")
};
/// Reads the file at `path` (never through a symlink), refusing anything over `maxBytes`.
StoredFile ReadStoredFile(const std::string& path, std::size_t maxBytes);

/// Replaces `path` with `data` so that a crash or failure never leaves a torn file: writes a
/// temporary file of a name unique to this process and call, syncs it, renames it over `path`,
/// then syncs the folder. On failure the reason is short and the temporary is removed; the old
/// file is untouched unless only the folder sync failed, in which case the new content is in
/// place but may not survive a power loss (still a failure, with *inPlace set so the caller
/// does not claim the old file was kept).
Outcome<void> WriteFileAtomic(const std::string& path, std::string_view data,
                              bool* inPlace = nullptr);

/// Called after every successful WriteFileAtomic with the path it replaced; the browser build
/// copies the saved-data folder to the browser's storage from here. nullptr removes it.
void SetFileReplacedListener(void (*listener)(const std::string& path));

/// Removes the temporaries in `folder` that WriteFileAtomic calls on the files named `ownFiles`
/// left when their process was killed ("NAME.tmp-PID-N", and the plain "NAME.tmp" of earlier
/// builds). Nothing else goes, whatever its name: the folder may be one the player also keeps
/// other files in. Only safe while no other process writes there (hold the folder lock).
void RemoveStaleTemporaries(const std::string& folder, const std::vector<std::string>& ownFiles);

/// Renames `path` to `path + "." + why + "-YYYYMMDD-HHMMSS"` (local time, with "-2", "-3", ...
/// appended if that name is taken). Returns the new path, or "" if the file could not be moved.
std::string MoveAside(const std::string& path, const std::string& why = "corrupt");

/// The text of an errno value ("No space left on device").
std::string ErrorText(int error);

}  // namespace engine
