#include "platform/player_data.h"

#include <cerrno>
#include <string>

#include "platform/app_identity.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace engine {
namespace {

int gLock = -1;

}  // namespace

void OpenPlayerData() {
    ClosePlayerData();
    const std::string folder = PersistentDataFolder();
    const std::string prefsPath = folder + "/" + kPreferencesFileName;
    if (std::string why; !EnsurePersistentDataFolder(&why)) {
        const std::string cannot = "cannot create the data folder " + folder + " (" + why + ")";
        Prefs().Open(prefsPath);
        Prefs().SetReadOnly(cannot);
        Notice(cannot + "; progress will not be kept");
        return;
    }
    const int rc = Files().LockFolder(folder, gLock);
    if (rc == EWOULDBLOCK) {
        // The other game may be writing; reading is still safe, since every file there is
        // replaced whole.
        gLock = -1;
        Prefs().Open(prefsPath);
        const std::string inUse =
            "the data folder " + folder + " is in use by another " + ThisApp().title;
        Prefs().SetReadOnly(inUse);
        Notice(inUse + "; this game plays on but saves nothing");
        return;
    }
    if (rc != 0) {
        gLock = -1;
        Diagnostic("cannot lock the data folder " + folder + " (" + ErrorText(rc) +
                   "); saving without the lock");
    } else {
        RemoveStaleTemporaries(folder);
    }
    Prefs().Open(prefsPath);
}

void ClosePlayerData() {
    Prefs().Close();
    if (gLock >= 0) Files().Close(gLock);
    gLock = -1;
}

}  // namespace engine
