// The drawing device's own image pass on a headless 1080x1920 screen: frames of sprites like the
// game's (tiles and their shadows, discs, large translucent background triangles, a rod), some
// upright, some turned, some mirrored, tinted and translucent, a few hanging off the screen.
// The sprite list is fixed by a seed so runs compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/render_device.h"
#include "support/log_capture.h"

namespace {

constexpr int kScreenW = 1080, kScreenH = 1920;

// Coverage of a shape given its signed distance in texels (negative inside), with a soft edge.
std::uint8_t Coverage(float distance) {
    return static_cast<std::uint8_t>(std::lround(engine::Clamp01(0.5f - distance) * 255.0f));
}

// A light rounded square with a darker rim and a soft top-to-bottom shade, like a route tile.
engine::Image Tile(int size) {
    engine::Image img(size, size);
    float half = size * 0.5f, corner = size * 0.12f, rim = size * 0.05f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float qx = std::fabs(x + 0.5f - half) - (half - 1 - corner);
            float qy = std::fabs(y + 0.5f - half) - (half - 1 - corner);
            float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            float d = outside + std::min(std::max(qx, qy), 0.0f) - corner;
            std::uint8_t* p = img.Pixel(x, y);
            std::uint8_t shade = d > -rim ? 200 : static_cast<std::uint8_t>(250 - y * 8 / size);
            p[0] = p[1] = p[2] = shade;
            p[3] = Coverage(d);
        }
    return img;
}

// A white disc with a soft edge and a fuzzy rim: balls, crystals, shadows.
engine::Image Disc(int size, float softness) {
    engine::Image img(size, size);
    float c = size * 0.5f, r = size * 0.5f - 1.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c) - r;
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = Coverage(d / softness);
        }
    return img;
}

// A triangle filling half its square: most texels of the picture are empty.
engine::Image Triangle(int size) {
    engine::Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d =
                std::max(std::fabs(x + 0.5f - size * 0.5f) * 2.0f - (y + 0.5f), y - size + 2.0f);
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = Coverage(d * 0.5f);
        }
    return img;
}

struct Draw {
    const engine::Image* image;
    engine::Vec2 centre, size;
    float angle;
    engine::Color tint;
};

struct Scene {
    engine::Image tile = Tile(256), ball = Disc(256, 1.0f), shadow = Disc(256, 12.0f);
    engine::Image triangle = Triangle(256), rod = Tile(64);
    std::vector<Draw> draws;
};

enum class Turns { Mixed, Upright, Turned };

// sprites draws, in the game's proportions: a quarter shadows, half tiles, a few background
// triangles, the rest balls and the rod.
void Fill(Scene& scene, int sprites, Turns turns) {
    std::uint32_t seed = 12345;
    auto next = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    auto angle = [&](int i) {
        if (turns == Turns::Upright) return (i % 4) * 90.0f;
        if (turns == Turns::Turned) return next(1.0f, 359.0f);
        return i % 3 == 0 ? next(0.0f, 360.0f) : (i % 4) * 90.0f;
    };
    scene.draws.clear();
    for (int i = 0; i < sprites; ++i) {
        engine::Vec2 at{next(-60.0f, kScreenW + 60.0f), next(-60.0f, kScreenH + 60.0f)};
        float side = next(0.0f, 1.0f);
        Draw d{};
        d.centre = at;
        d.angle = angle(i);
        switch (i % 8) {
            case 0:
            case 1:
                d.image = &scene.shadow;
                d.size = {172.8f, 172.8f};
                d.tint = engine::Color(0, 0, 0, 0.12f);
                break;
            case 2:
                if (i % 16 == 2) {
                    d.image = &scene.triangle;
                    d.size = {320 + 260 * side, 320 + 260 * side};
                    d.tint = engine::Color(0.21f, 0.49f, 0.33f, 1.0f);
                } else {
                    d.image = &scene.ball;
                    d.size = {40 + 60 * side, 40 + 60 * side};
                    d.tint = engine::Color(0.58f, 0.58f, 0.58f, 1.0f);
                }
                break;
            case 3:
                d.image = &scene.rod;
                d.size = {24 + 20 * side, 154};
                d.tint = engine::Color(0.25f, 0.25f, 0.25f, 1.0f);
                break;
            default:
                d.image = &scene.tile;
                d.size = {(i % 5 == 0 ? -1.0f : 1.0f) * 149.8f, 149.8f};
                d.tint = i % 7 == 0 ? engine::Color(0.97f, 0.96f, 0.94f, 0.37f)
                                    : engine::Color(0.97f, 0.96f, 0.94f, 1.0f);
                break;
        }
        // A few are drawn at their own size or below it, which picks a smaller copy.
        if (i % 11 == 0) d.size = d.size * 0.3f;
        scene.draws.push_back(d);
    }
}

void RunFrames(benchmark::State& state, Turns turns) {
    testing_support::QuietDiagnostics();
    std::unique_ptr<engine::RenderDevice> device =
        engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH);
    if (!device) {
        state.SkipWithError("no offscreen screen");
        return;
    }
    Scene scene;
    Fill(scene, static_cast<int>(state.range(0)), turns);
    const engine::Color clear = engine::Color::Bytes(28, 82, 52);
    for (auto _ : state) {
        device->BeginFrame(clear);
        for (const Draw& d : scene.draws)
            device->DrawImage(*d.image, d.centre, d.size, d.angle, d.tint);
        device->EndFrame();
    }
    state.counters["sprites"] = static_cast<double>(scene.draws.size());
}

void BM_DrawDeviceMixed(benchmark::State& state) {
    RunFrames(state, Turns::Mixed);
}
BENCHMARK(BM_DrawDeviceMixed)->Arg(60)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DrawDeviceUpright(benchmark::State& state) {
    RunFrames(state, Turns::Upright);
}
BENCHMARK(BM_DrawDeviceUpright)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_DrawDeviceTurned(benchmark::State& state) {
    RunFrames(state, Turns::Turned);
}
BENCHMARK(BM_DrawDeviceTurned)->Arg(200)->Unit(benchmark::kMillisecond);

// The frame's fixed cost: clearing the screen with nothing drawn.
void BM_DrawDeviceClearOnly(benchmark::State& state) {
    testing_support::QuietDiagnostics();
    auto device = engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH);
    if (!device) {
        state.SkipWithError("no offscreen screen");
        return;
    }
    for (auto _ : state) {
        device->BeginFrame(engine::Color::Black());
        device->EndFrame();
    }
}
BENCHMARK(BM_DrawDeviceClearOnly)->Unit(benchmark::kMillisecond);

}  // namespace
