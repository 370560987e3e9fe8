// The menu: one whole frame (update and draw, headless 1080x1920), and a process from start to
// its first drawn frame.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "bench_support.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/render_device.h"
#include "scenes/reset_statics.h"
#include "scenes/scenes.h"

// Times the menu in two ways: steady frames drawn by an engine inside this process, and full
// launches of the game binary as a child. The first loads and warms its scene before the timed
// loop; the second shares no state with it and empties its data folder before each launch.
extern char** environ;

namespace {

void BM_MenuFrame(benchmark::State& state) {
    StartGameSession();
    // Declared before the engine, which gets only a raw pointer to it, so it is destroyed after
    // the engine.
    auto device = engine::RenderDevice::CreateOffscreen(1080, 1920);
    engine::EngineOptions options;
    options.device = device.get();
    engine::Engine eng(std::move(options));
    RegisterScenes(eng.world);
    eng.world.LoadSceneNow(1);
    // 30 steps of 1/60 s play half a second of game time before timing starts.
    for (int i = 0; i < 30; ++i) {  // pictures made, layouts cached
        eng.world.Frame(1.0 / 60);
        eng.draw.Present();
    }
    for (auto _ : state) {
        eng.world.Frame(1.0 / 60);
        eng.draw.Present();
    }
    state.counters["sprites"] = eng.draw.SpritesDrawn();
    state.counters["textQuads"] = eng.draw.TextQuadsDrawn();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_ProcessStartToFirstFrame(benchmark::State& state) {
    std::string folder = "/tmp/twirlix-bench-start";
    std::string bin = TWIRLIX_BINARY;
    for (auto _ : state) {
        std::system(("rm -rf " + folder).c_str());
        const char* argv[] = {bin.c_str(),  "--headless",   "--frames", "1",
                              "--data-dir", folder.c_str(), nullptr};
        pid_t pid = 0;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 0, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0, 0);
        // posix_spawn returns an error number, zero meaning success; environ hands the child this
        // process's environment.
        if (posix_spawn(&pid, bin.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) !=
            0) {
            state.SkipWithError("cannot start the game binary");
            break;
        }
        int status = 0;
        // Blocks until the child exits, so an iteration includes its shutdown, and reaps it so no
        // zombies pile up.
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
}
BENCHMARK(BM_ProcessStartToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
