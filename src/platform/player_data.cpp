#include "platform/player_data.h"

#include <cerrno>
#include <string>
#include <vector>

#include "platform/app_identity.h"
#include "platform/backend/engine_context.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace engine {
namespace {

EngineContext::PlayerDataPart& Taken() {
    return Context().playerData;
}

std::vector<std::string> OwnFiles() {
    std::vector<std::string> own = ThisApp().storedFiles;
    own.emplace_back(kPreferencesFileName);
    return own;
}

// Whether the folder at the path is still the one taken; the failure says what became of it.
Outcome<void> StillTheFolderTaken() {
    FileInfo now;
    const int rc = Files().Stat(Taken().folder, true, now);
    if (rc == ENOENT || rc == ENOTDIR)
        return Failure{"was deleted or moved away while the game ran"};
    // Any other error is the disk's: the save's own writes meet it and say so.
    if (rc != 0) return {};
    if (now.kind != FileInfo::Kind::Folder || now.device != Taken().folderInfo.device ||
        now.inode != Taken().folderInfo.inode)
        return Failure{"was replaced by another folder while the game ran"};
    return {};
}

// Saving into a folder that is no longer the one locked could write over what another game
// keeps there now (or recreate a folder the player deleted), so the session stops saving.
bool StillOurFolder() {
    if (!Taken().folderKnown) return true;
    const Outcome<void> still = StillTheFolderTaken();
    if (still) return true;
    Taken().folderKnown = false;
    const std::string why = "the data folder " + Taken().folder + " " + still.Reason();
    Prefs().SetReadOnly(why);
    Notice(why +
               "; progress from now on is not saved, so nothing another game keeps there is "
               "overwritten (restart the game to save again)",
           kFolderLostShown);
    return false;
}

void TakeFolder(const std::string& folder) {
    Taken().folder = folder;
    Taken().folderKnown = Files().Stat(folder, true, Taken().folderInfo) == 0 &&
                          Taken().folderInfo.kind == FileInfo::Kind::Folder;
}

}  // namespace

void OpenPlayerData() {
    ClosePlayerData();
    const std::string folder = PersistentDataFolder();
    const std::string prefsPath = folder + "/" + kPreferencesFileName;
    if (const Outcome<void> made = EnsurePersistentDataFolder(); !made) {
        Prefs().Open(prefsPath, "cannot create the data folder " + folder);
        Notice("cannot create the data folder " + folder + " (" + made.Reason() +
                   "); progress will not be kept",
               kNoFolderShown);
        return;
    }
    const int rc = Files().LockFolder(folder, Taken().lock);
    if (rc == EWOULDBLOCK) {
        // The other game may be writing; reading is still safe, since every file there is
        // replaced whole. Nothing is moved or removed there either: the folder is the other
        // game's.
        Taken().lock = -1;
        const std::string inUse =
            "the data folder " + folder + " is in use by another " + ThisApp().title;
        Notice(inUse + "; this game plays on but saves nothing", kInUseShown);
        Prefs().Open(prefsPath, inUse);
        return;
    }
    if (rc != 0) {
        Taken().lock = -1;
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
    if (Taken().lock >= 0) Files().Close(Taken().lock);
    Taken().lock = -1;
    Taken().folderKnown = false;
    Taken().folder.clear();
}

}  // namespace engine
