// The game scene: one whole frame (update, physics, draw into a headless 1080x1920 screen) and
// the same frame with nothing to draw into, both with the built-in player tapping, so the route
// keeps being laid and the rod keeps swinging as in a run. Counters report what a frame holds,
// for the floor benchmark to be read against.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench_support.h"
#include "bot/autoplay.h"
#include "core/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/render_device.h"
#include "platform/sprite_renderer.h"
#include "scenes/reset_statics.h"
#include "scenes/scenes.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUp = 600;  // ten seconds of play: the first level's route is laid

void RunGameFrames(benchmark::State& state, bool draw) {
    StartGameSession();
    std::unique_ptr<engine::RenderDevice> device;
    if (draw) device = engine::RenderDevice::CreateOffscreen(1080, 1920);
    engine::EngineOptions options;
    options.device = device.get();
    engine::Engine eng(std::move(options));
    RegisterScenes(eng.world);
    eng.world.LoadSceneNow(2);
    Autoplay player;
    for (int i = 0; i < kWarmUp; ++i) {
        player.Tick(eng.ui);
        eng.world.Frame(kFrame);
        eng.draw.Present();
    }
    for (auto _ : state) {
        // The player's look at the scene is not part of the game's frame.
        state.PauseTiming();
        player.Tick(eng.ui);
        state.ResumeTiming();
        eng.world.Frame(kFrame);
        eng.draw.Present();
    }
    if (TwirlixGame::GameState() != 0) state.SkipWithError("the run ended during the benchmark");
    state.counters["sprites"] = draw
                                    ? eng.draw.SpritesDrawn()
                                    : static_cast<double>(engine::SpriteRenderer::Enabled().size());
    state.counters["bodies"] = eng.physics.Backend().BodyCount();
    state.counters["colliders"] = eng.physics.Backend().ColliderCount();
    state.counters["textQuads"] = eng.draw.TextQuadsDrawn();
    eng.world.DestroyEverything();
    ResetAllGameStatics();
}

void BM_GameFrame(benchmark::State& state) {
    RunGameFrames(state, true);
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly();

void BM_GameFrameNoDraw(benchmark::State& state) {
    RunGameFrames(state, false);
}
BENCHMARK(BM_GameFrameNoDraw)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly();

}  // namespace
