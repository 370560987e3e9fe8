#pragma once
// The headless engine fixture: a whole engine without a window (no drawing unless asked for),
// a fresh data folder, preference store and game context per test, the shop's scene hand-offs
// reset and the engine services a test installed taken away, diagnostics quiet, frames stepped
// with a fixed delta.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/game_context.h"
#include "platform/engine.h"
#include "platform/render_device.h"

namespace testing_support {

/// A new empty folder under /tmp, removed by the fixture afterwards.
std::string MakeTempFolder();
void RemoveFolder(const std::string& path);

/// Takes away the rewarded-video service and the share sheet a test installed and puts the
/// sound kinds' volumes back, as a new process has them.
void ResetInstalledServices();

class HeadlessTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    /// Runs n frames of dt seconds each.
    void Step(int frames = 1, double dt = 1.0 / 60.0);
    /// Draws into an offscreen device of this size from now on (for screenshots in tests).
    void EnableDrawing(int width = 270, int height = 480);
    /// Gives the engine a silent sound device from now on, so clips play out in frame time.
    void EnableSound();

    /// Starts the game afresh, as a new process would: the saves still on their way are
    /// written, then a new game context (no progress loaded, no run) takes the old one's place.
    void FreshGame();

    engine::World& world() { return engine_->world; }
    GameContext& game() { return *game_; }
    engine::Engine& eng() { return *engine_; }

    std::string dataFolder;
    std::unique_ptr<engine::RenderDevice> device_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<GameContext> game_;

  private:
    void MakeEngine(engine::EngineOptions options);
};

}  // namespace testing_support
