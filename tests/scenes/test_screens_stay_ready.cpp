// The game-over screen is hidden for the whole of a run and shown in the frame the run ends: what
// the drawing path made for its pictures the last time it showed must still be there, however
// long the run, so that frame makes none of them again.
#include <gtest/gtest.h>

#include "game/twirlix_game.h"
#include "platform/render_device.h"
#include "platform/save_writer.h"
#include "scenes/scenes.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

class ScreensStayReady : public testing_support::HeadlessTest {
  protected:
    // Frames shown as the app shows them.
    void Show(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step(1);
            eng().draw.Present();
        }
    }
    void SetUp() override {
        HeadlessTest::SetUp();
        EnableDrawing(270, 480);
        RegisterScenes(world());
        TwirlixGame::LoadData();
    }
    // A run of the game scene `frames` long, ended by a miss; what the game-over frame and the
    // second after it made again of what had been made before.
    std::uint64_t RemadeAtGameOver(int frames) {
        world().LoadSceneNow(2);
        Show(frames);
        const RenderDevice::PictureCopies before = device_->CopiesMade();
        TwirlixGame::GameOver();
        Show(60);
        return device_->CopiesMade().remade - before.remade;
    }
};

TEST_F(ScreensStayReady, AGameOverAfterALongRunMakesNoPictureAgain) {
    // The first game over draws the screen's pictures; a run long past any ageing, then the
    // next game over.
    const std::uint64_t made = device_->CopiesMade().made;
    RemadeAtGameOver(60);
    ASSERT_GT(device_->CopiesMade().made, made) << "the screen drew nothing";
    EXPECT_EQ(RemadeAtGameOver(420), 0u);
    ASSERT_TRUE(Saves().Finish());
}

}  // namespace
