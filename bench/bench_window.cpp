// The window path at 1080x1920: WindowFrame/game is the engine drawing the state a fixed-seed
// run reached into a window through SDL's accelerated renderer (no vsync), the same frame drawn
// whole every iteration; WindowFrame/floor is a bare SDL2 program making exactly the SDL calls the
// engine's device made for that frame (the same textures, rectangles, turns, tints and triangle
// lists) on the same kind of renderer in a window of its own. The label names the renderer SDL
// gave: without a GPU, under Xvfb, that is Mesa's OpenGL on the CPU (llvmpipe). Without a display
// both are skipped: run the benchmarks under `xvfb-run -s "-screen 0 1200x2000x24"`.
//
// The calls are taken on their way into SDL: the functions below stand in for SDL's own, note
// what the engine asks while a recording is on, and pass everything on.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "played_scene.h"

namespace {

// A flat record of one SDL call; kind decides which fields carry meaning. The has flags stand in
// for pointers that may be null, because null tells SDL something of its own: no src means the
// whole texture, no centre means turning about the middle of dst, no clip means clipping is off.
struct SdlCall {
    enum class Kind { Clear, Clip, Copy, CopyEx, Geometry } kind = Kind::Clear;
    SDL_Texture* texture = nullptr;
    bool hasSrc = false, hasClip = false, hasCentre = false;
    SDL_Rect src{}, clip{};
    SDL_FRect dst{};
    SDL_FPoint centre{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    SDL_Color colour{};  // the clear colour, or the texture's colour and alpha mods
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// What the floor needs to build a texture again on another renderer. Format, size and bytes are
// filled at the first upload; blend and scale are read once the frame is recorded. A 256-pixel row
// at 4 bytes a pixel takes 1024 bytes here, whatever pitch the upload had.
struct TexturePixels {
    Uint32 format = 0;
    int w = 0, h = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_ScaleMode scale = SDL_ScaleModeLinear;
    std::vector<std::uint8_t> bytes;  // tightly packed rows
};

struct SdlRecording {
    bool on = false;
    bool keepTextures = false;  // copies every upload, from before a recording on
    SDL_Renderer* renderer = nullptr;
    std::vector<SdlCall> calls;
    std::map<SDL_Texture*, TexturePixels> textures;  // every live texture's last upload
};

SdlRecording& Rec() {
    static SdlRecording rec;
    return rec;
}

template <class F>
F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The mods belong to the texture, not to the draw call, and a later draw may change them. They are
// therefore copied at the moment of each draw. Without a texture there are none, and the colour
// stays zero.
void NoteTextureState(SdlCall& call) {
    if (!call.texture) return;
    SDL_GetTextureColorMod(call.texture, &call.colour.r, &call.colour.g, &call.colour.b);
    SDL_GetTextureAlphaMod(call.texture, &call.colour.a);
}

}  // namespace

extern "C" {

int SDL_RenderClear(SDL_Renderer* r) {
    static auto real = Real<int (*)(SDL_Renderer*)>("SDL_RenderClear");
    if (Rec().on) {
        SdlCall c;
        c.kind = SdlCall::Kind::Clear;
        // The clear colour is renderer state rather than an argument, so it has to be read here,
        // before later calls can replace it.
        SDL_GetRenderDrawColor(r, &c.colour.r, &c.colour.g, &c.colour.b, &c.colour.a);
        SDL_GetRenderDrawBlendMode(r, &c.blend);
        Rec().renderer = r;
        Rec().calls.push_back(std::move(c));
    }
    return real(r);
}

int SDL_RenderSetClipRect(SDL_Renderer* r, const SDL_Rect* rect) {
    static auto real = Real<int (*)(SDL_Renderer*, const SDL_Rect*)>("SDL_RenderSetClipRect");
    if (Rec().on) {
        SdlCall c;
        c.kind = SdlCall::Kind::Clip;
        c.hasClip = rect != nullptr;
        if (rect) c.clip = *rect;
        Rec().calls.push_back(std::move(c));
    }
    return real(r, rect);
}

int SDL_RenderCopyF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst) {
    static auto real =
        Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*)>(
            "SDL_RenderCopyF");
    // The record holds dst by value with no flag for its absence, so a call with a null dst is
    // passed on without being noted.
    if (Rec().on && dst) {
        SdlCall c;
        c.kind = SdlCall::Kind::Copy;
        c.texture = t;
        c.hasSrc = src != nullptr;
        if (src) c.src = *src;
        c.dst = *dst;
        NoteTextureState(c);
        Rec().calls.push_back(std::move(c));
    }
    return real(r, t, src, dst);
}

int SDL_RenderCopyExF(SDL_Renderer* r, SDL_Texture* t, const SDL_Rect* src, const SDL_FRect* dst,
                      const double angle, const SDL_FPoint* centre, const SDL_RendererFlip flip) {
    static auto real =
        Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Rect*, const SDL_FRect*, double,
                     const SDL_FPoint*, SDL_RendererFlip)>("SDL_RenderCopyExF");
    if (Rec().on && dst) {
        SdlCall c;
        c.kind = SdlCall::Kind::CopyEx;
        c.texture = t;
        c.hasSrc = src != nullptr;
        if (src) c.src = *src;
        c.dst = *dst;
        c.angle = angle;
        c.hasCentre = centre != nullptr;
        if (centre) c.centre = *centre;
        c.flip = flip;
        NoteTextureState(c);
        Rec().calls.push_back(std::move(c));
    }
    return real(r, t, src, dst, angle, centre, flip);
}

int SDL_RenderGeometry(SDL_Renderer* r, SDL_Texture* t, const SDL_Vertex* v, int n, const int* idx,
                       int ni) {
    static auto real =
        Real<int (*)(SDL_Renderer*, SDL_Texture*, const SDL_Vertex*, int, const int*, int)>(
            "SDL_RenderGeometry");
    if (Rec().on && v && n > 0) {
        SdlCall c;
        c.kind = SdlCall::Kind::Geometry;
        c.texture = t;
        // The arrays belong to the caller, who may reuse them once the call returns, so they are
        // copied. Indices stay empty when none were given, and the replay turns that back into a
        // null pointer.
        c.vertices.assign(v, v + n);
        if (idx && ni > 0) c.indices.assign(idx, idx + ni);
        NoteTextureState(c);
        Rec().calls.push_back(std::move(c));
    }
    return real(r, t, v, n, idx, ni);
}

int SDL_UpdateTexture(SDL_Texture* t, const SDL_Rect* rect, const void* pixels, int pitch) {
    static auto real =
        Real<int (*)(SDL_Texture*, const SDL_Rect*, const void*, int)>("SDL_UpdateTexture");
    // Uploads are kept under their own switch because textures are filled while the scene loads
    // and plays, long before the one frame that is recorded.
    if (!Rec().keepTextures) return real(t, rect, pixels, pitch);
    TexturePixels& kept = Rec().textures[t];
    int access = 0;
    // Only the first upload asks for format and size. Later partial uploads land in the same
    // buffer, and whatever has not been uploaded yet stays zero. If the query fails the size stays
    // 0x0 and no pixels are copied.
    if (kept.bytes.empty() && SDL_QueryTexture(t, &kept.format, &access, &kept.w, &kept.h) == 0)
        kept.bytes.resize(static_cast<size_t>(kept.w) * kept.h * SDL_BYTESPERPIXEL(kept.format));
    SDL_Rect whole{0, 0, kept.w, kept.h};
    const SDL_Rect& area = rect ? *rect : whole;
    const int bpp = SDL_BYTESPERPIXEL(kept.format);
    if (pixels && area.x >= 0 && area.y >= 0 && area.x + area.w <= kept.w &&
        area.y + area.h <= kept.h) {
        // Rows are copied one at a time because the source steps by pitch and the copy by its own
        // width. With a 256-wide texture at 4 bytes a pixel and an area at x 10, y 2, the first
        // row lands at (2 * 256 + 10) * 4 = byte 2088.
        for (int y = 0; y < area.h; ++y)
            std::memcpy(&kept.bytes[(static_cast<size_t>(area.y + y) * kept.w + area.x) * bpp],
                        static_cast<const std::uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                        static_cast<size_t>(area.w) * bpp);
    }
    return real(t, rect, pixels, pitch);
}

void SDL_DestroyTexture(SDL_Texture* t) {
    static auto real = Real<void (*)(SDL_Texture*)>("SDL_DestroyTexture");
    // SDL may give a new texture the address of a destroyed one, and a leftover entry would lend
    // it the old size and pixels. During a recording the entry stays, since recorded calls still
    // look their textures up by address.
    if (!Rec().on) Rec().textures.erase(t);
    real(t);
}

}  // extern "C"

namespace {

constexpr int kWindowW = 1080, kWindowH = 1920;

std::unique_ptr<engine::RenderDevice> GameWindow(benchmark::State& state) {
    if (!engine::HasDisplay()) {
        state.SkipWithError("no display (run under xvfb-run -s \"-screen 0 1200x2000x24\")");
        return nullptr;
    }
    engine::WindowOptions options;
    options.width = kWindowW;
    options.height = kWindowH;
    options.vsync = false;
    std::string error;
    // The accelerated renderer's frame, whole each time: a window whose GL draws on the CPU is
    // otherwise drawn by the engine's own rasteriser (timed by HeadlessFrame), and one whose
    // frame did not change draws nothing.
    ::setenv("TWIRLIX_WINDOW_GL", "1", 1);
    ::setenv("TWIRLIX_WHOLE_FRAMES", "1", 1);
    auto device = engine::RenderDevice::CreateWindow(options, &error);
    ::unsetenv("TWIRLIX_WINDOW_GL");
    ::unsetenv("TWIRLIX_WHOLE_FRAMES");
    if (!device) state.SkipWithError(("no window: " + error).c_str());
    return device;
}

std::string RendererName(SDL_Renderer* r) {
    SDL_RendererInfo info;
    if (!r || SDL_GetRendererInfo(r, &info) != 0) return "unknown renderer";
    return std::string(info.name) +
           ((info.flags & SDL_RENDERER_ACCELERATED) ? " (accelerated)" : " (software)");
}

struct WindowRecording {
    std::vector<SdlCall> calls;
    std::map<SDL_Texture*, TexturePixels> textures;
    std::string renderer;
    int w = 0, h = 0;
    int texturesWithoutPixels = 0;
    std::vector<std::uint32_t> pixels;  // the frame as the game drew it
};

// What the renderer has drawn so far, before it is presented.
std::vector<std::uint32_t> ReadBack(SDL_Renderer* r) {
    int w = 0, h = 0;
    std::vector<std::uint32_t> pixels;
    if (!r || SDL_GetRendererOutputSize(r, &w, &h) != 0) return pixels;
    // One 32-bit value a pixel, so the pitch is w * 4: 4320 bytes for a width of 1080. A failed
    // read gives an empty vector rather than a half-filled one.
    pixels.resize(static_cast<size_t>(w) * h);
    if (SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels.data(), w * 4) != 0)
        pixels.clear();
    return pixels;
}

// The SDL calls of the frame the played run ends on, drawn into the game's window.
const WindowRecording* RecordWindowFrame(benchmark::State& state) {
    static std::unique_ptr<WindowRecording> recorded;
    if (recorded) return recorded.get();
    auto device = GameWindow(state);
    if (!device) return nullptr;
    Rec().keepTextures = true;
    {
        PlayedScene scene(device.get());
        Rec().calls.clear();
        Rec().on = true;
        scene.eng->draw.OnDraw();
        // A window makes its SDL calls when the frame is read back or shown; read back here,
        // the frame is still in the window's back buffer for ReadBack below.
        std::vector<std::uint8_t> frame;
        device->ReadFrame(frame);
        Rec().on = false;
        recorded = std::make_unique<WindowRecording>();
        recorded->pixels = ReadBack(Rec().renderer);
        scene.eng->draw.Present();
        recorded->calls = std::move(Rec().calls);
        for (const SdlCall& c : recorded->calls) {
            if (c.texture && !recorded->textures.count(c.texture)) {
                auto& kept = Rec().textures[c.texture];
                if (kept.bytes.empty()) {
                    // Filled some other way than SDL_UpdateTexture: the same size, grey.
                    int access = 0;
                    SDL_QueryTexture(c.texture, &kept.format, &access, &kept.w, &kept.h);
                    kept.bytes.assign(
                        static_cast<size_t>(kept.w) * kept.h * SDL_BYTESPERPIXEL(kept.format),
                        0x80);
                    ++recorded->texturesWithoutPixels;
                }
                SDL_GetTextureBlendMode(c.texture, &kept.blend);
                SDL_GetTextureScaleMode(c.texture, &kept.scale);
                recorded->textures[c.texture] = kept;
            }
        }
        recorded->renderer = RendererName(Rec().renderer);
        SDL_GetRendererOutputSize(Rec().renderer, &recorded->w, &recorded->h);
    }
    Rec().keepTextures = false;
    Rec().textures.clear();
    return recorded.get();
}

void BM_WindowFrame_game(benchmark::State& state) {
    auto device = GameWindow(state);
    if (!device) return;
    PlayedScene scene(device.get());
    Rec().on = true;  // once, to learn the renderer's name
    scene.Redraw();
    Rec().on = false;
    Rec().calls.clear();
    for (auto _ : state) scene.Redraw();
    state.SetLabel(RendererName(Rec().renderer));
    state.counters["sprites"] = scene.eng->draw.SpritesDrawn();
    state.counters["textQuads"] = scene.eng->draw.TextQuadsDrawn();
}
// Wall-clock time is used because a renderer may work on other threads, as llvmpipe does, and the
// CPU time of the main thread would miss that.
BENCHMARK(BM_WindowFrame_game)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_WindowFrame_floor(benchmark::State& state) {
    const WindowRecording* rec = RecordWindowFrame(state);
    if (!rec) return;
    SDL_InitSubSystem(SDL_INIT_VIDEO);
    SDL_Window* window =
        SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, rec->w, rec->h,
                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // Index -1 takes the first driver that meets the flags. No vsync flag is given, to match the
    // game's window.
    SDL_Renderer* r = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!r) {
        state.SkipWithError("no accelerated renderer for the bare window");
        if (window) SDL_DestroyWindow(window);
        return;
    }
    // From the address a texture had in the recording to its copy on this renderer. Textures
    // belong to the renderer that made them, so the originals could not be drawn here.
    std::map<SDL_Texture*, SDL_Texture*> textures;
    for (const auto& [original, kept] : rec->textures) {
        SDL_Texture* t =
            SDL_CreateTexture(r, kept.format, SDL_TEXTUREACCESS_STATIC, kept.w, kept.h);
        if (!t) continue;
        SDL_UpdateTexture(t, nullptr, kept.bytes.data(), kept.w * SDL_BYTESPERPIXEL(kept.format));
        SDL_SetTextureBlendMode(t, kept.blend);
        SDL_SetTextureScaleMode(t, kept.scale);
        textures[original] = t;
    }
    auto texture = [&](SDL_Texture* original) -> SDL_Texture* {
        if (!original) return nullptr;
        auto found = textures.find(original);
        return found == textures.end() ? nullptr : found->second;
    };
    auto drawFrame = [&] {
        for (const SdlCall& c : rec->calls) {
            SDL_Texture* t = texture(c.texture);
            if (t && c.kind != SdlCall::Kind::Clear && c.kind != SdlCall::Kind::Clip) {
                // Set before each draw because several draws may share a texture with different
                // tints, and a mod stays until replaced: a sprite drawn red would otherwise leave
                // the next one red.
                SDL_SetTextureColorMod(t, c.colour.r, c.colour.g, c.colour.b);
                SDL_SetTextureAlphaMod(t, c.colour.a);
            }
            switch (c.kind) {
                case SdlCall::Kind::Clear:
                    SDL_SetRenderDrawBlendMode(r, c.blend);
                    SDL_SetRenderDrawColor(r, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
                    SDL_RenderClear(r);
                    // Triangles without a texture blend by the renderer's draw mode instead of a
                    // texture's, so blending is put back for the draws after the clear.
                    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
                    break;
                case SdlCall::Kind::Clip:
                    SDL_RenderSetClipRect(r, c.hasClip ? &c.clip : nullptr);
                    break;
                case SdlCall::Kind::Copy:
                    SDL_RenderCopyF(r, t, c.hasSrc ? &c.src : nullptr, &c.dst);
                    break;
                case SdlCall::Kind::CopyEx:
                    SDL_RenderCopyExF(r, t, c.hasSrc ? &c.src : nullptr, &c.dst, c.angle,
                                      c.hasCentre ? &c.centre : nullptr, c.flip);
                    break;
                case SdlCall::Kind::Geometry:
                    // With null indices SDL takes the vertices in order, three to a triangle.
                    SDL_RenderGeometry(r, t, c.vertices.data(), static_cast<int>(c.vertices.size()),
                                       c.indices.empty() ? nullptr : c.indices.data(),
                                       static_cast<int>(c.indices.size()));
                    break;
            }
        }
    };
    for (auto _ : state) {
        drawFrame();
        SDL_RenderPresent(r);
    }
    // The floor drew what the game drew: the same pixels, or the figure means nothing.
    drawFrame();
    const std::vector<std::uint32_t> pixels = ReadBack(r);
    SDL_RenderPresent(r);
    if (pixels.size() != rec->pixels.size()) {
        state.SkipWithError("the bare window's frame has another size than the game's");
    } else {
        size_t differing = 0;
        // Counts pixels, not how far apart they are: one channel off by 1 adds 1, out of 2073600
        // for a 1080x1920 frame. Zero means the two pictures are identical.
        for (size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != rec->pixels[i];
        state.counters["pixelsDiffering"] = static_cast<double>(differing);
    }
    state.SetLabel(RendererName(r));
    state.counters["sdlCalls"] = static_cast<double>(rec->calls.size());
    state.counters["textures"] = static_cast<double>(textures.size());
    if (rec->texturesWithoutPixels)
        state.counters["texturesWithoutPixels"] = rec->texturesWithoutPixels;
    // Textures go before the renderer, which frees those it still holds and would leave these
    // pointers dangling, and the renderer goes before its window.
    for (auto& [_, t] : textures) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_WindowFrame_floor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace
