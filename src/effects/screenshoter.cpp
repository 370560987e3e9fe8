#include "effects/screenshoter.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string_view>
#include <vector>

#include "platform/data_folders.h"
#include "platform/desktop.h"
#include "platform/draw_system.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"

using namespace engine;

std::string Screenshoter::FileName(int n) {
    return "Screenshots/Screenshot_" + std::to_string(n) + ".png";
}

int Screenshoter::NextNumber(const std::string& folder) {
    std::vector<std::string> names;
    if (Files().ListFolder(folder, names) != 0) return 0;
    constexpr std::string_view kStem = "Screenshot_", kExtension = ".png";
    int highest = -1;
    for (const std::string& name : names) {
        const std::string_view n(name);
        if (n.size() <= kStem.size() + kExtension.size() || !n.starts_with(kStem) ||
            !n.ends_with(kExtension))
            continue;
        const std::string_view digits =
            n.substr(kStem.size(), n.size() - kStem.size() - kExtension.size());
        int number = 0;
        const auto [end, ec] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (ec != std::errc() || end != digits.data() + digits.size() || number < 0) continue;
        highest = std::max(highest, number);
    }
    // A number as high as an int goes can have no successor: start again where nothing is.
    return highest == std::numeric_limits<int>::max() ? 0 : highest + 1;
}

std::string Screenshoter::Root() {
    const std::string pictures = PicturesFolderOverride();
    return pictures.empty() ? PersistentDataFolder() : pictures;
}

void Screenshoter::OnStart() {
    Input::BindButton(kButton, kKey);
    // Numbering goes on from the pictures of earlier launches, so none of them is replaced.
    current = NextNumber(Root() + "/Screenshots");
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
    // A picture that came since the start (another game on the same folder) is skipped too.
    while (current < std::numeric_limits<int>::max() &&
           FileExists(Root() + "/" + FileName(current)))
        ++current;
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
