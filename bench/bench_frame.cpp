// The game scene at 1080x1920, from a run the built-in player plays from a fixed seed:
// - GameFrame: whole frames (update, physics, draw into a headless screen), the same stretch of
//   play in every repetition, and its twin GameFrameNoDraw, the same frames of the same world
//   with the drawing system taken out.
// - HeadlessFrame/game: the engine drawing the state the run reached, the same frame every
//   iteration, into the headless screen; HeadlessFrame/floor: the memory traffic of that frame,
//   each covered pixel read and written once (memcpy over the same rows, after a clear of the
//   whole screen), the physical limit of any software path (HeadlessFrame/floor_from_memory: the
//   same with the screen out of the cache, for context); HeadlessFrame/floor_same_threads: the
//   same shared out over as many threads as the engine draws with, the floor matched to its
//   threads; HeadlessFrame/
//   sdl_software_peer: the same calls through SDL's own software renderer, a peer to compare
//   with, not a floor.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "game/run_records.h"
#include "platform/files.h"
#include "platform/render_device.h"
#include "platform/sprite_renderer.h"
#include "play/rod_ghost.h"
#include "played_scene.h"
#include "recording_device.h"

namespace {

using engine::Vec2;

constexpr int kScreenW = 1080, kScreenH = 1920;
constexpr int kMeasuredFrames = 120;  // two seconds of play after the first ten

// What the world holds at the end: the same in both benchmarks when they ran the same frames.
void Counters(benchmark::State& state, PlayedScene& scene) {
    state.counters["bodies"] = scene.eng->physics.Backend().BodyCount();
    state.counters["colliders"] = scene.eng->physics.Backend().ColliderCount();
    state.counters["spriteRenderers"] =
        static_cast<double>(engine::SpriteRenderer::Enabled().size());
}

void BM_GameFrame(benchmark::State& state) {
    auto device = engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH);
    PlayedScene scene(device.get());
    int sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Look();
        state.ResumeTiming();
        scene.Run();
        sprites += scene.eng->draw.SpritesDrawn();
    }
    if (!scene.StillPlaying()) state.SkipWithError("the run ended during the benchmark");
    Counters(state, scene);
    state.counters["spritesDrawn"] = static_cast<double>(sprites) / kMeasuredFrames;
}
BENCHMARK(BM_GameFrame)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

void BM_GameFrameNoDraw(benchmark::State& state) {
    // Played with the same screen, so the route is laid for it as above; then not drawn.
    auto device = engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH);
    PlayedScene scene(device.get());
    scene.eng->world.RemoveSystem(&scene.eng->draw);
    for (auto _ : state) {
        state.PauseTiming();
        scene.Look();
        state.ResumeTiming();
        scene.eng->world.Frame(kFrameSeconds);
    }
    if (!scene.StillPlaying()) state.SkipWithError("the run ended during the benchmark");
    Counters(state, scene);
}
BENCHMARK(BM_GameFrameNoDraw)->Unit(benchmark::kMillisecond)->Iterations(kMeasuredFrames);

// The same frames as GameFrame with a best run kept that played this very stretch (the same
// seed and taps), with the ghost switch off (/0, the yardstick) and on (/1): the ghost follows
// it on nearly every measured frame, so /1 less /0 is what the ghost costs. Run them interleaved
// (--benchmark_enable_random_interleaving) and compare within one run.
const RunRecord& BestOfThisStretch() {
    static const RunRecord best = [] {
        auto device = engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH);
        PlayedScene played(device.get(), kPlayedFrames + 2 * kMeasuredFrames);
        RunRecord r = played.game.run.record;
        r.result.level = played.game.progress.level;
        return r;
    }();
    return best;
}

void BM_GameFrameGhost(benchmark::State& state) {
    const bool ghost = state.range(0) != 0;
    const RunRecord& best = BestOfThisStretch();
    auto device = engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH);
    PlayedScene scene(device.get(), kPlayedFrames, [&](GameContext& game) {
        if (!engine::WriteFileAtomic(run_records::PathOf(run_records::kBestRun),
                                     RunRecordToJson(best)))
            state.SkipWithError("cannot keep the best run");
        game.progress.ghost = ghost ? 1 : 0;
    });
    const RodGhost* rodGhost = scene.eng->world.FindFirst<RodGhost>();
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Look();
        state.ResumeTiming();
        scene.Run();
        if (rodGhost && rodGhost->Shown()) ++shown;
    }
    if (!scene.StillPlaying()) state.SkipWithError("the run ended during the benchmark");
    // Hidden only for the first steps of a level, before its first pose.
    if (ghost && shown < kMeasuredFrames * 9 / 10) state.SkipWithError("the ghost did not follow");
    Counters(state, scene);
    state.counters["ghostShown"] = shown;
}
BENCHMARK(BM_GameFrameGhost)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kMeasuredFrames);

// The frame the played run ends on, as the device was asked to draw it.
const RecordedFrame& HeadlessRecording() {
    static const RecordedFrame recorded = [] {
        RecordingDevice device(engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH));
        PlayedScene scene(&device);
        device.recording = true;
        scene.Redraw();
        device.recording = false;
        return device.frame;
    }();
    return recorded;
}

// The threads the engine draws a screen in memory with: the processor's cores, at most eight, or
// TWIRLIX_DRAW_THREADS.
int EngineDrawThreads() {
    if (const char* set = std::getenv("TWIRLIX_DRAW_THREADS")) {
        const int n = std::atoi(set);
        if (n >= 1 && n <= 64) return n;
    }
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
}

void BM_HeadlessFrame_game(benchmark::State& state) {
    auto device = engine::RenderDevice::CreateOffscreen(kScreenW, kScreenH);
    PlayedScene scene(device.get());
    for (auto _ : state) scene.Redraw();
    state.counters["threads"] = EngineDrawThreads();
    state.counters["sprites"] = scene.eng->draw.SpritesDrawn();
    state.counters["textQuads"] = scene.eng->draw.TextQuadsDrawn();
}
BENCHMARK(BM_HeadlessFrame_game)->Unit(benchmark::kMillisecond);

// A row of pixels a draw call covers: y, first x, count.
struct Span {
    int y, x, n;
};

using Box = std::array<int, 4>;  // x0, y0, x1, y1

// Rows of the convex polygon `p` within `box`, a pixel counted when its centre is inside.
void AddSpans(const std::vector<Vec2>& p, const Box& box, std::vector<Span>& out) {
    float top = p[0].y, bottom = p[0].y;
    for (Vec2 q : p) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    int y0 = std::max(box[1], static_cast<int>(std::floor(top)));
    int y1 = std::min(box[3], static_cast<int>(std::ceil(bottom)));
    for (int y = y0; y < y1; ++y) {
        float yc = y + 0.5f, left = 1e30f, right = -1e30f;
        for (size_t i = 0; i < p.size(); ++i) {
            Vec2 a = p[i], b = p[(i + 1) % p.size()];
            if ((a.y <= yc && b.y > yc) || (b.y <= yc && a.y > yc)) {
                float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
        int x0 = std::max(box[0], static_cast<int>(std::lround(left)));
        int x1 = std::min(box[2], static_cast<int>(std::lround(right)));
        if (x1 > x0) out.push_back({y, x0, x1 - x0});
    }
}

std::vector<Span> CoveredSpans(const RecordedFrame& frame) {
    std::vector<Span> spans;
    const Box screen{0, 0, frame.width, frame.height};
    Box box = screen;
    for (const DrawCall& call : frame.calls) {
        if (const auto* clip = std::get_if<ClipCall>(&call)) {
            box = screen;
            if (clip->xywh) {
                const auto& c = *clip->xywh;
                box = {std::max(0, c[0]), std::max(0, c[1]), std::min(frame.width, c[0] + c[2]),
                       std::min(frame.height, c[1] + c[3])};
            }
        } else if (const auto* image = std::get_if<ImageCall>(&call)) {
            if (image->tint.a <= 0) continue;
            float a = image->angle * 3.14159265f / 180.0f;
            Vec2 u{std::cos(a), -std::sin(a)}, v{std::sin(a), std::cos(a)};
            Vec2 hu = u * (std::fabs(image->size.x) * 0.5f);
            Vec2 hv = v * (std::fabs(image->size.y) * 0.5f);
            Vec2 c = image->centre;
            AddSpans({c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv}, box, spans);
        } else if (const auto* tri = std::get_if<TriangleCall>(&call)) {
            size_t n = tri->indices.empty() ? tri->vertices.size() : tri->indices.size();
            for (size_t i = 0; i + 2 < n; i += 3) {
                auto at = [&](size_t k) {
                    size_t j = tri->indices.empty() ? k : static_cast<size_t>(tri->indices[k]);
                    return tri->vertices[j].position;
                };
                AddSpans({at(i), at(i + 1), at(i + 2)}, box, spans);
            }
        }
    }
    return spans;
}

void BM_HeadlessFrame_floor(benchmark::State& state) {
    const RecordedFrame& frame = HeadlessRecording();
    const std::vector<Span> spans = CoveredSpans(frame);
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    std::vector<std::uint32_t> screen(pixels), source(pixels, 0x80808080u);
    size_t covered = 0;
    for (const Span& s : spans) covered += static_cast<size_t>(s.n);
    for (auto _ : state) {
        std::memset(screen.data(), 0x20, pixels * 4);  // the clear: every pixel written once
        for (const Span& s : spans) {
            size_t at = static_cast<size_t>(s.y) * frame.width + s.x;
            std::memcpy(&screen[at], &source[at], static_cast<size_t>(s.n) * 4);
        }
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    state.counters["coveredPixels"] = static_cast<double>(covered);
    state.counters["screensCovered"] = static_cast<double>(covered) / pixels;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(pixels + 2 * covered) * 4);
}
BENCHMARK(BM_HeadlessFrame_floor)->Unit(benchmark::kMillisecond);

// The floor's traffic shared out as the engine shares its drawing: pieces of 8 rows taken in turn
// by as many threads, started together and waited for each frame. The yardstick for the engine's
// frame as it is drawn, on several cores, where the floor above copies on one.
void BM_HeadlessFrame_floor_same_threads(benchmark::State& state) {
    const RecordedFrame& frame = HeadlessRecording();
    const std::vector<Span> spans = CoveredSpans(frame);
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    std::vector<std::uint32_t> screen(pixels), source(pixels, 0x80808080u);
    constexpr int kRows = 8;
    const int bands = (frame.height + kRows - 1) / kRows;
    std::vector<std::vector<Span>> byBand(static_cast<size_t>(bands));
    for (const Span& s : spans) byBand[static_cast<size_t>(s.y / kRows)].push_back(s);
    const int threads = EngineDrawThreads();
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    auto work = [&] {
        for (int b = next.fetch_add(1); b < bands; b = next.fetch_add(1)) {
            const int y1 = std::min(frame.height, (b + 1) * kRows);
            std::memset(&screen[static_cast<size_t>(b) * kRows * frame.width], 0x20,
                        static_cast<size_t>(y1 - b * kRows) * frame.width * 4);
            for (const Span& s : byBand[static_cast<size_t>(b)]) {
                size_t at = static_cast<size_t>(s.y) * frame.width + s.x;
                std::memcpy(&screen[at], &source[at], static_cast<size_t>(s.n) * 4);
            }
        }
    };
    std::barrier start(threads), done(threads);
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back([&] {
            for (;;) {
                start.arrive_and_wait();
                if (stop.load()) return;
                work();
                done.arrive_and_wait();
            }
        });
    for (auto _ : state) {
        next.store(0);
        start.arrive_and_wait();
        work();
        done.arrive_and_wait();
        benchmark::DoNotOptimize(screen.data());
        benchmark::ClobberMemory();
    }
    stop.store(true);
    start.arrive_and_wait();
    for (std::thread& t : helpers) t.join();
    state.counters["threads"] = threads;
}
BENCHMARK(BM_HeadlessFrame_floor_same_threads)->Unit(benchmark::kMillisecond);

// The same traffic when the screen is not in the processor's cache: each frame writes another of
// several screens, together larger than the last-level cache. A peer for context: the game's
// screen stays in the cache from frame to frame, as the floor's does.
void BM_HeadlessFrame_floor_from_memory(benchmark::State& state) {
    const RecordedFrame& frame = HeadlessRecording();
    const std::vector<Span> spans = CoveredSpans(frame);
    const size_t pixels = static_cast<size_t>(frame.width) * frame.height;
    constexpr int kScreens = 8;  // 2 x 8 x 8.3 MB at 1080x1920
    std::vector<std::vector<std::uint32_t>> screens(kScreens), sources(kScreens);
    for (int i = 0; i < kScreens; ++i) {
        screens[i].assign(pixels, 0);
        sources[i].assign(pixels, 0x80808080u);
    }
    int at = 0;
    for (auto _ : state) {
        std::uint32_t* screen = screens[at].data();
        const std::uint32_t* source = sources[at].data();
        at = (at + 1) % kScreens;
        std::memset(screen, 0x20, pixels * 4);
        for (const Span& s : spans) {
            size_t i = static_cast<size_t>(s.y) * frame.width + s.x;
            std::memcpy(screen + i, source + i, static_cast<size_t>(s.n) * 4);
        }
        benchmark::DoNotOptimize(screen);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_HeadlessFrame_floor_from_memory)->Unit(benchmark::kMillisecond);

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
}

SDL_Texture* Upload(SDL_Renderer* r, const engine::Image& image) {
    // A picture the game has drawn for a while has let its own pixels go.
    if (!image.TakePixelsBack() ||
        image.rgba.size() < static_cast<size_t>(image.width) * image.height * 4)
        return nullptr;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                       image.width, image.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    return t;
}

void BM_HeadlessFrame_sdl_software_peer(benchmark::State& state) {
    const RecordedFrame& rec = HeadlessRecording();
    SDL_Surface* screen =
        SDL_CreateRGBSurfaceWithFormat(0, rec.width, rec.height, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!r) {
        state.SkipWithError("no software renderer");
        return;
    }
    std::map<const engine::Image*, SDL_Texture*> textures;
    auto tex = [&](const std::shared_ptr<engine::Image>& img) -> SDL_Texture* {
        if (!img) return nullptr;
        auto& t = textures[img.get()];
        if (!t) t = Upload(r, *img);
        return t;
    };
    std::vector<SDL_Vertex> verts;
    for (auto _ : state) {
        SDL_RenderSetClipRect(r, nullptr);
        SDL_SetRenderDrawColor(r, Byte(rec.clear.r), Byte(rec.clear.g), Byte(rec.clear.b), 255);
        SDL_RenderClear(r);
        for (const DrawCall& call : rec.calls) {
            if (const auto* clip = std::get_if<ClipCall>(&call)) {
                if (!clip->xywh) {
                    SDL_RenderSetClipRect(r, nullptr);
                } else {
                    const auto& xywh = *clip->xywh;
                    SDL_Rect rect{xywh[0], xywh[1], xywh[2], xywh[3]};
                    SDL_RenderSetClipRect(r, &rect);
                }
            } else if (const auto* c = std::get_if<ImageCall>(&call)) {
                SDL_Texture* t = tex(c->image);
                SDL_SetTextureColorMod(t, Byte(c->tint.r), Byte(c->tint.g), Byte(c->tint.b));
                SDL_SetTextureAlphaMod(t, Byte(c->tint.a));
                float w = std::fabs(c->size.x), h = std::fabs(c->size.y);
                SDL_FRect dst{c->centre.x - w * 0.5f, c->centre.y - h * 0.5f, w, h};
                int flip = (c->size.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                           (c->size.y < 0 ? SDL_FLIP_VERTICAL : 0);
                SDL_RenderCopyExF(r, t, nullptr, &dst, -c->angle, nullptr,
                                  static_cast<SDL_RendererFlip>(flip));
            } else if (const auto* list = std::get_if<TriangleCall>(&call)) {
                verts.clear();
                for (const engine::DrawVertex& v : list->vertices)
                    verts.push_back(
                        {{v.position.x, v.position.y},
                         {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
                         {v.uv.x, v.uv.y}});
                SDL_RenderGeometry(r, tex(list->image), verts.data(),
                                   static_cast<int>(verts.size()),
                                   list->indices.empty() ? nullptr : list->indices.data(),
                                   static_cast<int>(list->indices.size()));
            }
        }
        SDL_RenderPresent(r);
        benchmark::DoNotOptimize(screen->pixels);
    }
    state.counters["calls"] = static_cast<double>(rec.calls.size());
    for (auto& [_, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(screen);
}
BENCHMARK(BM_HeadlessFrame_sdl_software_peer)->Unit(benchmark::kMillisecond);

}  // namespace
