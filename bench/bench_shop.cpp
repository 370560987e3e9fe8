// The shop: one whole frame at 1080x1920 with both wheels turning (their cards crossing the back
// and being painted again), the same frame without drawing, and a one-pass-over-the-screen
// yardstick measured in the same run. And the random paint-set generator next to a bare loop
// that draws the same number of uniform numbers and makes the same eleven colours.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "model/rod_paint_set.h"
#include "platform/engine.h"
#include "platform/math.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "scenes/scenes.h"
#include "shop/rod_seeker.h"
#include "shop/shop.h"

namespace {

constexpr int kWidth = 1080, kHeight = 1920;

PaintSetList Sets(int n) {
    PaintSetList sets;
    for (int i = 0; i < n; ++i) sets.push_back(RodPaintSet::RandomSet(0.5f));
    return sets;
}

/// The shop with eight sets on each wheel and both tab panels shown.
struct ShopBench {
    std::unique_ptr<engine::RenderDevice> device;
    std::unique_ptr<engine::Engine> eng;
    RodSeeker* wheels[2] = {};

    explicit ShopBench(bool draw) {
        StartGameSession();
        TwirlixGame::SetPresetPaints(Sets(8));
        TwirlixGame::SetRandomPaints(Sets(8));
        engine::EngineOptions options;
        if (draw) {
            device = engine::RenderDevice::CreateOffscreen(kWidth, kHeight);
            options.device = device.get();
        }
        eng = std::make_unique<engine::Engine>(std::move(options));
        RegisterScenes(eng->world);
        eng->world.LoadSceneNow(Shop::kScene);
        Frames(30);  // pictures made, layouts cached
        Shop* shop = eng->world.FindFirst<Shop>();
        wheels[0] = shop->levelsRodSeeker.get();
        wheels[1] = shop->rollingRodSeeker.get();
        for (RodSeeker* w : wheels) {
            for (engine::Object* o = &w->object(); o; o = o->Parent()) o->SetActive(true);
        }
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            // A steady 12 degrees a frame: a card crosses the back every four frames.
            for (RodSeeker* w : wheels)
                if (w) w->speed = 12 / 0.9f;
            eng->world.Frame(1.0 / 60);
            eng->draw.Present();
        }
    }
};

void BM_ShopFrame(benchmark::State& state) {
    ShopBench bench(true);
    for (auto _ : state) bench.Frames(1);
    state.counters["sprites"] = bench.eng->draw.SpritesDrawn();
    state.counters["textQuads"] = bench.eng->draw.TextQuadsDrawn();
}
BENCHMARK(BM_ShopFrame)->Unit(benchmark::kMillisecond);

void BM_ShopFrameNoDraw(benchmark::State& state) {
    ShopBench bench(false);
    for (auto _ : state) bench.Frames(1);
}
BENCHMARK(BM_ShopFrameNoDraw)->Unit(benchmark::kMicrosecond);

// Reading and writing every pixel of the screen once: what any full-screen frame costs at least.
void BM_ShopFloorOnePassOverTheScreen(benchmark::State& state) {
    std::vector<std::uint32_t> from(static_cast<size_t>(kWidth) * kHeight, 0x123456ffu);
    std::vector<std::uint32_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * sizeof(std::uint32_t));
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 *
                            static_cast<int64_t>(from.size() * sizeof(std::uint32_t)));
}
BENCHMARK(BM_ShopFloorOnePassOverTheScreen)->Unit(benchmark::kMillisecond);

void BM_RandomSet(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(RodPaintSet::RandomSet(0));
}
BENCHMARK(BM_RandomSet);

// Six draws from the same random source (what a set takes on average, its rarity roll included)
// and eleven hexcone colours into a new list: the work of a set without its recipes and the
// record around it.
void BM_RandomSetFloor(benchmark::State& state) {
    for (auto _ : state) {
        float draws[6];
        for (float& d : draws) d = engine::Random::Value();
        std::vector<engine::Color> colors;
        colors.reserve(11);
        for (int i = 0; i < 11; ++i)
            colors.push_back(
                engine::HsvColor(draws[i % 6], draws[(i + 1) % 6], draws[(i + 2) % 6]));
        benchmark::DoNotOptimize(colors.data());
    }
}
BENCHMARK(BM_RandomSetFloor);

}  // namespace
