#include "paints/free_sets_scene.h"

#include <optional>
#include <string>

#include "core/twirlix_game.h"
#include "paints/roll_scene.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/funcs.h"
#include "platform/log.h"
#include "platform/world.h"
#include "screens/screen_fader.h"

using namespace engine;

namespace {

constexpr int kMenuScene = 1;
constexpr int kShopScene = 3;
constexpr float kSkipFade = 0.2f;
// Random candidates are at least uncommon, mostly rare.
constexpr float kPoolMinRarity = 0.75f;

// The designers' sets; none when the file is missing. The file is the app's own data, so a
// damaged one is reported and left where it is.
PaintSetList DesignerSets() {
    const std::string path = AppDataFolder() + FreeSetsScene::kDesignerFile;
    if (!FileExists(path)) return {};
    std::string why = "cannot be read";
    if (std::optional<std::string> text = ReadWholeFile(path))
        if (auto data = TwirlixGame::RodPaintsData::FromJson(*text, &why)) return data->sets;
    Diagnostic("designer paint sets " + path + " are unusable (" + why + "); rolling random sets");
    return {};
}

}  // namespace

void FreeSetsScene::OnStart() {
    const int waiting = TwirlixGame::FreeSetsAvailable();
    if (waiting <= 0) world().LoadScene(kMenuScene);
    if (Text* t = setsText.get()) {
        t->text = waiting <= 1 ? "YOU HAVE ONE MORE PAINT SET AVAILABLE!"
                               : "YOU HAVE " + std::to_string(waiting) + " MORE PAINT SETS AVAILABLE!";
    }
}

void FreeSetsScene::Open() {
    PaintSetList pool = DesignerSets();
    while (static_cast<int>(pool.size()) < kPoolSize)
        pool.push_back(RodPaintSet::RandomSet(kPoolMinRarity));
    Funcs::Shuffle(pool);
    // More free sets remain after this roll: come back here; otherwise go on to the shop.
    RollScene::SetNextScene(TwirlixGame::FreeSetsAvailable() > 1 ? kScene : kShopScene);
    RollScene::StartRoll(0, &pool);
}

void FreeSetsScene::Skip() {
    ScreenFader::LoadScene(kShopScene, kSkipFade);
}
