// Every "something waits for you" marker, on every screen that has one, wears the same look: a
// disc of the badge colour with a short white mark, of one size. A marker drawn its own way
// (another colour, a picture instead of a mark, a pill of a word) reads as something else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/art.h"
#include "game/twirlix_game.h"
#include "kit/screen_kit.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "scenes/scenes.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

class Badges : public testing_support::HeadlessTest {
  protected:
    // Found whether shown or not: the game-over card's markers wait hidden during a run.
    const Object* FindAnywhere(const std::string& name) {
        for (const Object* root : world().Roots()) {
            if (root->name == name) return root;
            if (const Object* found = root->FindDescendant(name)) return found;
        }
        return nullptr;
    }
};

TEST_F(Badges, EveryWaitingMarkerLooksTheSame) {
    struct Case {
        int scene;
        const char* name;
        const char* mark;
    };
    const Case cases[] = {
        {1, "LevelShopIndicator", "!"},
        {1, "RollShopIndicator", "!"},
        {2, "free sets badge", "!"},
        {2, "roll badge", "!"},
        {3, "Count", "3"},
    };
    RegisterScenes(world());
    TwirlixGame::LoadData();
    TwirlixGame::SetCrystals(500);
    TwirlixGame::SetFreeSetsAvailable(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world().LoadSceneNow(c.scene);
        Step(2);
        const Object* badge = FindAnywhere(c.name);
        ASSERT_NE(badge, nullptr);
        const auto* disc = badge->Get<UiImage>();
        const auto* mark = badge->Get<Text>();
        ASSERT_TRUE(disc && mark);
        EXPECT_EQ(disc->sprite.image, content::Art(content::Pic::Circle));
        EXPECT_EQ(disc->color, kit::kBadge);
        EXPECT_EQ(mark->text, c.mark);
        EXPECT_EQ(mark->color, kit::kText);
        EXPECT_EQ(badge->Get<RectTransform>()->sizeDelta, (Vec2{84, 84}));
        EXPECT_EQ(badge->GetAllInChildren<Graphic>(true).size(), 2u)
            << "nothing drawn over the mark";
    }
}

}  // namespace
