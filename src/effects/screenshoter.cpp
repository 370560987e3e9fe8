#include "effects/screenshoter.h"

#include <algorithm>

#include "platform/data_folders.h"
#include "platform/desktop.h"
#include "platform/draw_system.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"

using namespace engine;

std::string Screenshoter::FileName(int n) {
    return "Screenshots/Screenshot_" + std::to_string(n) + ".png";
}

std::string Screenshoter::Root() {
    const std::string pictures = PicturesFolderOverride();
    return pictures.empty() ? PersistentDataFolder() : pictures;
}

void Screenshoter::OnStart() {
    Input::BindButton(kButton, kKey);
    current = 0;
    object().KeepAcrossLoads();
    Preferences& prefs = Prefs();
    if (!prefs.HasKey(kSuperSizeKey)) {
        prefs.SetInt(kSuperSizeKey, 1);
        supersize = 1;
    } else {
        supersize = prefs.GetInt(kSuperSizeKey);
    }
}

void Screenshoter::OnFrame() {
    if (!Input::ButtonDown(kButton)) return;
    const std::string name = FileName(current);
    ++current;

    const std::string folder = Root() + "/Screenshots";
    const std::string path = Root() + "/" + name;
    if (!CreateFolder(folder)) {
        Diagnostic("screenshot " + path + " not taken: cannot create the folder " + folder);
        return;
    }
    // A hand-edited factor outside what the capture can enlarge by is used clamped, and left
    // stored as it is.
    const int factor = std::clamp(supersize, 1, kLargestFactor);
    DrawSystem* draw = DrawSystem::Current();
    if (!draw) {
        Diagnostic("screenshot " + path + " not taken: nothing is drawn");
        return;
    }
    draw->RequestCapture(path, factor, [path, factor](bool ok) {
        if (ok) {
            Diagnostic("screenshot saved: " + path + " (x" + std::to_string(factor) + ")");
        } else {
            Diagnostic("screenshot " + path + " failed: the screen could not be written there");
        }
    });
}
