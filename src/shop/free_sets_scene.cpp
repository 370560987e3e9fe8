#include "shop/free_sets_scene.h"

#include <string>
#include <utility>

#include "game/designer_sets.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "kit/screen_fader.h"
#include "platform/funcs.h"
#include "platform/log.h"
#include "platform/world.h"
#include "shop/roll_scene.h"

using namespace engine;

namespace {

// Random candidates are at least uncommon, mostly rare.
constexpr float kPoolMinRarity = 0.75f;

}  // namespace

// The file is the app's own data, so a damaged one is reported and left where it is.
PaintSetList FreeSetsScene::DesignerSets() {
    designer_sets::Loaded file = designer_sets::Read();
    if (file.sets) return std::move(*file.sets);
    if (file.exists)
        Diagnostic("designer paint sets " + designer_sets::FilePath() + " are unusable (" +
                   file.problem + "); rolling random sets");
    return {};
}

void FreeSetsScene::OnStart() {
    const int waiting = TwirlixGame::FreeSetsAvailable();
    if (waiting <= 0) world().LoadScene(scene::kMenu);
    if (Text* t = setsText.get()) {
        t->text = waiting <= 1
                      ? "YOU HAVE ONE MORE PAINT SET AVAILABLE!"
                      : "YOU HAVE " + std::to_string(waiting) + " MORE PAINT SETS AVAILABLE!";
    }
}

void FreeSetsScene::Open() {
    PaintSetList pool = DesignerSets();
    while (static_cast<int>(pool.size()) < kPoolSize)
        pool.push_back(RodPaintSet::RandomSet(kPoolMinRarity));
    Funcs::Shuffle(pool);
    // More free sets remain after this roll: come back here; otherwise go on to the shop.
    RollScene::StartRoll(
        {.cost = 0,
         .pool = std::move(pool),
         .returnTo = TwirlixGame::FreeSetsAvailable() > 1 ? kScene : scene::kShop});
}

void FreeSetsScene::Skip() {
    ScreenFader::LoadScene(scene::kShop, scene::kQuickFade);
}
