/*
 * Carries out the developer options: overrides the app data folder, prints where the run reads and
 * writes, and adds the screenshot tool. Folder overrides must be set before the paths are printed,
 * since the getters are asked at that moment.
 */
#include "dev_options.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "effects/screenshoter.h"
#include "game/designer_sets.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/world.h"
#include "shop/share_panel.h"

void UseAppDataFolder(const std::string& folder) {
    if (folder.empty()) return;
    engine::SetAppDataFolderOverride(folder);
    // A missing folder only earns a line on stderr; the override stays in force.
    if (!engine::FolderExists(folder))
        std::fprintf(stderr, "twirlix: the app data folder %s does not exist (yet)\n",
                     folder.c_str());
}

bool PrintPaths(bool temporaryData) {
    const designer_sets::Loaded designer = designer_sets::Read();
    const bool font = engine::Font::Default() != nullptr;
    nlohmann::json j = {
        {"appData", engine::AppDataFolder()},
        {"designerFile", designer_sets::FilePath()},
        {"designerSets", designer.sets ? static_cast<int>(designer.sets->size()) : 0},
        {"persistentData", engine::PersistentDataFolder()},
        {"persistentDataRemovedAtExit", temporaryData},
        {"sharedPictures", SharePanel::SaveFolder()},
        {"screenshots", Screenshoter::Root() + "/Screenshots"},
        {"fontFound", font},
    };
    // A designer file that does not exist counts as 0 sets without a problem; only one that exists
    // but yields no sets gives its reason.
    if (designer.exists && !designer.sets) j["designerProblem"] = designer.problem;
    std::printf("%s\n", j.dump().c_str());
    return font;
}

void AddScreenshoterOnce(engine::World& world) {
    if (world.FindFirst<Screenshoter>()) return;
    world.CreateObject("Screenshoter").Add<Screenshoter>();
}
