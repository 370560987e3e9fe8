// What one engine leaves behind for the next in the same process: the tests, the benchmarks and
// the browser's restarts build engine after engine.
#include <gtest/gtest.h>

#include <string>

#include "platform/app_control.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/world.h"

using namespace engine;

namespace {

TEST(EngineContextTest, EachEngineStartsWithoutTheLastOnesKeysQuitOrWorld) {
    auto first = std::make_unique<Engine>();
    Input::KeyEvent(Key::Space, true);
    Input::KeyEvent(Key::Up, true);
    Input::TextEvent("j");
    AppControl::RequestQuit();
    first.reset();
    EXPECT_EQ(World::CurrentOrNull(), nullptr);
    EXPECT_EQ(PhysicsSystem::Current(), nullptr);

    Engine second;
    EXPECT_FALSE(Input::KeyHeld(Key::Space));
    EXPECT_FALSE(Input::KeyDown(Key::Up));
    EXPECT_EQ(Input::TypedText(), "");
    EXPECT_FALSE(AppControl::QuitRequested());
    EXPECT_EQ(World::CurrentOrNull(), &second.world);
    EXPECT_EQ(PhysicsSystem::Current(), &second.physics);
}

// What the app sets once, before any engine, must survive the engines built after it.
TEST(EngineContextTest, BindingsAndLayersOutliveAnEngine) {
    Input::BindButton("context-test-jump", Key::J);
    int layer = 0;
    {
        Engine first;
        layer = LayerIndex("context-test-layer");
    }
    Engine second;
    EXPECT_EQ(LayerIndex("context-test-layer"), layer);
    EXPECT_EQ(LayerName(layer), "context-test-layer");
    Input::KeyEvent(Key::J, true);
    EXPECT_TRUE(Input::ButtonHeld("context-test-jump"));
    Input::Reset();
}

}  // namespace
