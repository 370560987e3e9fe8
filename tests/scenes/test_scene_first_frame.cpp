// Every screen a player meets is whole in the first frame it is drawn: what it shows a second
// and a half later, untouched, was already there and already said the same, so no part of a
// screen is built or filled in after it first appears.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "platform/input.h"
#include "platform/rewarded_video.h"
#include "platform/ui.h"
#include "route/route_platform.h"
#include "scenes/scenes.h"
#include "support/fake_rewarded_video.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// A graphic's place in the scene: the names of its object and of every parent.
std::string PathOf(const Object& o) {
    return o.Parent() ? PathOf(*o.Parent()) + "/" + o.name : o.name;
}

/// What each shown graphic of the scene is: its text for a text, else its kind. The tiles the
/// route lays, one a frame from the run's start, come in by design and are left out.
std::map<std::string, std::string> Shown(World& world) {
    std::map<std::string, std::string> shown;
    for (Graphic* g : world.FindAll<Graphic>()) {
        if (const auto* tile = g->object().GetInParent<RoutePlatform>();
            tile && tile->IsInitialized())
            continue;
        std::string what = "graphic";
        if (auto* text = dynamic_cast<Text*>(g)) what = "text \"" + text->text + "\"";
        shown[PathOf(g->object())] = what;
    }
    return shown;
}

struct ScreenCase {
    int scene;
    /// The roll's wheel spins from its first frame, turning other sets' cards to the top: the
    /// words on them change as they pass.
    bool wordsMove = false;
};

class SceneFirstFrame : public testing_support::HeadlessTest,
                        public ::testing::WithParamInterface<ScreenCase> {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Input::Reset();
        EnableDrawing(270, 480);
        RewardedVideoService::Install(std::make_unique<testing_support::FakeRewardedVideo>());
        RegisterScenes(world());
    }
    void TearDown() override {
        RewardedVideoService::Install(nullptr);
        HeadlessTest::TearDown();
    }
};

TEST_P(SceneFirstFrame, ShowsInItsFirstFrameAllItShowsLater) {
    TwirlixGame::LoadData();
    world().LoadSceneNow(GetParam().scene);
    Step(1, kFrame);
    const std::map<std::string, std::string> first = Shown(world());
    Step(90, kFrame);
    for (const auto& [path, what] : Shown(world())) {
        const auto found = first.find(path);
        if (found == first.end()) {
            ADD_FAILURE() << path << " (" << what << ") appeared after the first frame";
        } else if (found->second != what && !GetParam().wordsMove) {
            ADD_FAILURE() << path << " showed " << found->second << " first, " << what << " later";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneFirstFrame,
                         ::testing::Values(ScreenCase{scene::kMenu}, ScreenCase{scene::kGame},
                                           ScreenCase{scene::kShop}, ScreenCase{scene::kRoll, true},
                                           ScreenCase{scene::kFreeSets},
                                           ScreenCase{scene::kShowcase}));

}  // namespace
