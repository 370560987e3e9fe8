// The route's hot paths: drawing a level plan, and laying one route step from the pools once
// they are warm.
#include <benchmark/benchmark.h>

#include <memory>

#include "effects/fade_destroyer.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "route/crystal.h"
#include "route/route_generator.h"
#include "route/route_templates.h"
#include "scenes/reset_statics.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"

using namespace engine;

namespace {

struct RouteBench {
    std::unique_ptr<Engine> eng;
    RouteGenerator* gen = nullptr;

    RouteBench() {
        testing_support::QuietDiagnostics();
        ResetAllGameStatics();
        testing_support::FreshPreferences();
        eng = std::make_unique<Engine>();
        World::SetCurrent(&eng->world);
        World& w = eng->world;
        w.CreateObject("FadeDestroyer").Add<FadeDestroyer>();
        Object& cam = w.CreateObject("Main Camera");
        cam.tag = "MainCamera";
        cam.Add<Camera>();
        Object& pad = w.CreateObject("pad");
        BuildRouteTile(pad, PlatformType::newLevel);
        gen = w.CreateObject("RouteGenerator").Add<RouteGenerator>();
        gen->lastBlock = Ref<RoutePlatform>(pad.Get<RoutePlatform>());
        gen->platformTemplates.push_back(MakeRouteTiles());
        gen->crystalTemplate = MakeCrystalTemplate();
        TuneRoute(*gen);
        w.Frame(1.0 / 60);
    }
    ~RouteBench() {
        eng.reset();
        ResetAllGameStatics();
        testing_support::FreshPreferences();
    }
};

void BM_SetLevel(benchmark::State& state) {
    RouteBench bench;
    const int level = static_cast<int>(state.range(0));
    // The burst is left out: it only makes sparks, and they would pile up without frames.
    bench.gen->ps = nullptr;
    for (auto _ : state) {
        // A different level every time, so the stored plan is never reused.
        Prefs().SetInt("level", -1);
        RouteGenerator::SetLevel(level);
        state.PauseTiming();
        bench.gen->StopAllRoutines();
        // Hidden again, so the next call reuses the two tiles it lays at once and their
        // crystals: left out, the clones pile up and every untimed frame walks them all, which
        // made the set-up most of the benchmark's run (and grew it with the iterations).
        for (auto& tile : bench.gen->platformsPool) tile->object().SetActive(false);
        for (auto& crystal : bench.gen->crystalsPool)
            if (crystal) crystal->object().SetActive(false);
        bench.eng->world.Frame(0);  // lets the world drop the stopped routines
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(bench.gen->platformsPool.size());
    state.counters["crystals"] = static_cast<double>(bench.gen->crystalsPool.size());
}
BENCHMARK(BM_SetLevel)->Arg(1)->Arg(10)->Arg(100);

void BM_RouteStepWithPoolReuse(benchmark::State& state) {
    RouteBench bench;
    World& w = bench.eng->world;
    // Warm the pools: a long level laid with the rod close behind, so tiles fade and return.
    RouteGenerator::SetLevel(40);
    for (int f = 0; f < 400; ++f) {
        RouteGenerator::LastCounted = RouteGenerator::PlatformCount - 3;
        w.Frame(1.0 / 60);
    }
    int laid = 0;
    for (auto _ : state) {
        const Vec3 p = bench.gen->lastBlock->object().Position();
        RoutePlatform* tile =
            bench.gen->NewPlatform(PlatformType::defaultStraight, p + Vec3(0, 0.75f, 0));
        bench.gen->lastBlock = Ref<RoutePlatform>(tile);
        RouteGenerator::LastCounted = RouteGenerator::PlatformCount - 3;
        w.Frame(1.0 / 60);
        ++laid;
    }
    state.counters["pool"] = static_cast<double>(bench.gen->platformsPool.size());
    state.SetItemsProcessed(laid);
}
BENCHMARK(BM_RouteStepWithPoolReuse);

}  // namespace
