#include "platform/player_data.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/app_identity.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace engine {
namespace {

int gLock = -1;
// The folder this process took, as it was when taken: the lock holds on it and not on the
// path, so a folder deleted (and perhaps made again by another game) must be noticed.
std::string gFolder;
FileInfo gFolderInfo;
bool gFolderKnown = false;

std::vector<std::string> OwnFiles() {
    std::vector<std::string> own = ThisApp().storedFiles;
    own.emplace_back(kPreferencesFileName);
    return own;
}

// What became of the folder at the path, or "" while it is still the one taken.
std::string FolderLost() {
    FileInfo now;
    const int rc = Files().Stat(gFolder, true, now);
    if (rc == ENOENT || rc == ENOTDIR) return "was deleted or moved away while the game ran";
    // Any other error is the disk's: the save's own writes meet it and say so.
    if (rc != 0) return "";
    if (now.kind != FileInfo::Kind::Folder || now.device != gFolderInfo.device ||
        now.inode != gFolderInfo.inode)
        return "was replaced by another folder while the game ran";
    return "";
}

// Saving into a folder that is no longer the one locked could write over what another game
// keeps there now (or recreate a folder the player deleted), so the session stops saving.
bool StillOurFolder() {
    if (!gFolderKnown) return true;
    const std::string lost = FolderLost();
    if (lost.empty()) return true;
    gFolderKnown = false;
    const std::string why = "the data folder " + gFolder + " " + lost;
    Prefs().SetReadOnly(why);
    Notice(why +
               "; progress from now on is not saved, so nothing another game keeps there is "
               "overwritten (restart the game to save again)",
           kFolderLostShown);
    return false;
}

void TakeFolder(const std::string& folder) {
    gFolder = folder;
    gFolderKnown =
        Files().Stat(folder, true, gFolderInfo) == 0 && gFolderInfo.kind == FileInfo::Kind::Folder;
}

}  // namespace

void OpenPlayerData() {
    ClosePlayerData();
    const std::string folder = PersistentDataFolder();
    const std::string prefsPath = folder + "/" + kPreferencesFileName;
    if (std::string why; !EnsurePersistentDataFolder(&why)) {
        Prefs().Open(prefsPath, "cannot create the data folder " + folder);
        Notice(
            "cannot create the data folder " + folder + " (" + why + "); progress will not be kept",
            kNoFolderShown);
        return;
    }
    const int rc = Files().LockFolder(folder, gLock);
    if (rc == EWOULDBLOCK) {
        // The other game may be writing; reading is still safe, since every file there is
        // replaced whole. Nothing is moved or removed there either: the folder is the other
        // game's.
        gLock = -1;
        const std::string inUse =
            "the data folder " + folder + " is in use by another " + ThisApp().title;
        Notice(inUse + "; this game plays on but saves nothing", kInUseShown);
        Prefs().Open(prefsPath, inUse);
        return;
    }
    if (rc != 0) {
        gLock = -1;
        Diagnostic("cannot lock the data folder " + folder + " (" + ErrorText(rc) +
                   "); saving without the lock");
    } else {
        RemoveStaleTemporaries(folder, OwnFiles());
    }
    TakeFolder(folder);
    Prefs().Open(prefsPath);
    Prefs().SetWriteCheck(&StillOurFolder);
}

void ClosePlayerData() {
    Prefs().Close();
    if (gLock >= 0) Files().Close(gLock);
    gLock = -1;
    gFolderKnown = false;
    gFolder.clear();
}

}  // namespace engine
