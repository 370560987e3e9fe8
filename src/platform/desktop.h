#pragma once
// What a desktop offers a game beyond its window: the clipboard, the player's pictures folder,
// saving a copy of a file there without ever overwriting one, and showing a folder in the
// desktop's file manager.
#include <string>

namespace engine {

/// Puts text on the system clipboard; false (reason in *error) without a display or clipboard.
bool SetClipboardText(const std::string& text, std::string* error = nullptr);
/// The system clipboard's text, "" when empty or unavailable.
std::string ClipboardText();

/// The player's pictures folder: the override if set, else $XDG_PICTURES_DIR, else the
/// XDG_PICTURES_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs (or ~/.config/user-dirs.dirs), else
/// ~/Pictures; "" when no home folder is known. Not created by this call.
std::string PicturesFolder();
/// Makes PicturesFolder() return `folder`; "" clears the override. A run that must keep its
/// pictures out of the player's folders (a headless one) points it at a folder of its own.
void SetPicturesFolderOverride(std::string folder);
/// The folder set by SetPicturesFolderOverride, "" when none is.
std::string PicturesFolderOverride();

/// Copies `source` into `folder` (created with its parents if missing) as
/// "<stem>_<n><extension>" with the smallest n from 1 that names no existing file; an existing
/// file is never replaced, even by a racing copy. Returns the new path, or "" with a reason in
/// *error.
std::string SaveNumberedCopy(const std::string& source, const std::string& folder,
                             const std::string& stem, const std::string& extension,
                             std::string* error = nullptr);

/// Shows folders to the player: the desktop's file manager unless another is installed.
class FileManager {
  public:
    virtual ~FileManager() = default;
    /// False when the folder could not be shown.
    virtual bool Open(const std::string& folder) = 0;
};

/// Installs `manager` (not owned) for the calls that follow; nullptr restores the desktop's
/// (xdg-open, started without a shell, so the path is never read as a command). Returns the
/// one installed before.
FileManager* UseFileManager(FileManager* manager);

/// Opens `folder` in the installed file manager. False when it could not be shown.
bool OpenInFileManager(const std::string& folder);

}  // namespace engine
