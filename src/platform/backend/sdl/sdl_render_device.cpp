#include "platform/backend/sdl/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/app_identity.h"
#include "platform/backend/sdl/sdl_input.h"
#include "platform/backend/soft/draw_queue.h"
#include "platform/backend/soft/image_levels.h"
#include "platform/backend/soft/rasteriser.h"
#include "platform/backend/stb/png_writer.h"
#include "platform/log.h"
#include "platform/quiet_stderr.h"

namespace engine {
namespace {

constexpr int kMaxSide = 8192;  // offscreen screens and enlarged captures
constexpr std::uint64_t kEvictFrames = 300;
// A picture's own pixels stay this long after its last new copy, so that the sizes a screen
// draws it at as it comes in are made from them without reading them again.
constexpr std::uint64_t kLetPixelsGoFrames = 600;
constexpr float kMaxCoordinate = 1.0e6f;  // SDL's software renderer works in fixed point
// A window's frame is drawn whole once the changed rectangles cover this share of it.
constexpr double kWholeShare = 0.6;

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

bool SameColour(const Color& a, const Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

bool IsFakeDriver(const char* name) {
    return !name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

void ChooseWindowSize(const WindowOptions& o, int* w, int* h) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
            usable.w = mode.w;
            usable.h = mode.h;
        } else {
            usable.w = 1280;
            usable.h = 1024;
        }
    }
    double ww = std::max(o.width, 0), hh = std::max(o.height, 0);
    if (ww == 0 && hh == 0) {
        hh = usable.h * 0.85;
        ww = hh * 9.0 / 16.0;
    } else if (ww == 0) {
        ww = hh * 9.0 / 16.0;
    } else if (hh == 0) {
        hh = ww * 16.0 / 9.0;
    }
    double s = std::min({1.0, usable.w / ww, usable.h / hh});
    *w = std::max(1, static_cast<int>(ww * s));
    *h = std::max(1, static_cast<int>(hh * s));
}

// The surface's pixels for the engine's rasteriser: 32 bits with a byte for each colour.
std::optional<soft::Target> TargetOf(SDL_Surface* s) {
    if (!s || !s->pixels || s->format->BytesPerPixel != 4 || s->pitch % 4 != 0) return std::nullopt;
    const SDL_PixelFormat* f = s->format;
    auto byteMask = [](std::uint32_t m, int shift) {
        return shift % 8 == 0 && shift < 32 && m == (0xFFu << shift);
    };
    if (!byteMask(f->Rmask, f->Rshift) || !byteMask(f->Gmask, f->Gshift) ||
        !byteMask(f->Bmask, f->Bshift))
        return std::nullopt;
    if (f->Rshift == f->Gshift || f->Rshift == f->Bshift || f->Gshift == f->Bshift)
        return std::nullopt;
    soft::Target t;
    t.pixels = static_cast<std::uint32_t*>(s->pixels);
    t.pitchWords = s->pitch / 4;
    t.width = s->w;
    t.height = s->h;
    t.rShift = f->Rshift;
    t.gShift = f->Gshift;
    t.bShift = f->Bshift;
    t.aShift = 48 - t.rShift - t.gShift - t.bShift;
    t.alphaBits = f->Amask;
    return t;
}
class SdlRenderDevice final : public RenderDevice {
  public:
    // Takes ownership of the window and renderer. surface: the offscreen pixels (owned) or the
    // window's surface (owned by the window), or null when an SDL renderer draws a window.
    SdlRenderDevice(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface)
        : window_(window), renderer_(renderer), surface_(surface) {
        start_ = SDL_GetPerformanceCounter();
        frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        target_ = TargetOf(surface_);
        composing_ = window_ && !surface_;
        // For measuring what drawing only the changes saves, and for telling a fault in it
        // from one elsewhere: every frame drawn whole, into the kept frame all the same.
        alwaysWhole_ = std::getenv("TWIRLIX_WHOLE_FRAMES") != nullptr;
        UpdateSize();
    }

    ~SdlRenderDevice() override {
        DropTextures();
        if (frameTexture_) SDL_DestroyTexture(frameTexture_);
        if (window_ && std::getenv("TWIRLIX_TRACE_FRAMES")) TraceFrames();
        SDL_DestroyRenderer(renderer_);
        if (surface_ && !window_) SDL_FreeSurface(surface_);
        if (window_) {
            SDL_DestroyWindow(window_);
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
        }
    }

    SdlRenderDevice(const SdlRenderDevice&) = delete;
    SdlRenderDevice& operator=(const SdlRenderDevice&) = delete;

    bool IsOffscreen() const override { return window_ == nullptr; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void BeginFrame(Color clear) override {
        if (window_ && !surface_) {
            // The renderer's own viewport follows the window's resize events as they come in,
            // and a late one can leave it at an old size after full screen went on or off (the
            // frame would fill only that corner). Every frame fills the whole window.
            SDL_Rect viewport{0, 0, 0, 0};
            SDL_RenderGetViewport(renderer_, &viewport);
            if (viewport.x != 0 || viewport.y != 0 || viewport.w != width_ || viewport.h != height_)
                SDL_RenderSetViewport(renderer_, nullptr);
        }
        clip_.reset();
        SDL_RenderSetClipRect(renderer_, nullptr);
        if (composing_) {
            // The frame is drawn from its list when it is shown, into what changed since the
            // last one.
            clear_ = {ToByte(clear.r), ToByte(clear.g), ToByte(clear.b), ToByte(clear.a)};
            draws_.clear();
            heldVertices_.clear();
            heldIndices_.clear();
            composed_ = false;
            return;
        }
        if (target_) {
            // Cleared band by band with the frame's first draws, while the rows are in the cache.
            SDL_RenderFlush(renderer_);
            queue_.Fill(*target_, SDL_MapRGBA(surface_->format, ToByte(clear.r), ToByte(clear.g),
                                              ToByte(clear.b), ToByte(clear.a)));
            return;
        }
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                               ToByte(clear.a));
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    void DrawImage(const Image& image, Vec2 centre, Vec2 size, float angleCcwDeg,
                   Color tint) override {
        float w = std::fabs(size.x), h = std::fabs(size.y);
        Uint8 alpha = ToByte(tint.a);
        if (!(w > 0 && h > 0) || alpha == 0) return;
        if (!std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(w) ||
            !std::isfinite(h) || !std::isfinite(angleCcwDeg))
            return;
        float reach = 0.5f * std::sqrt(w * w + h * h);
        if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > width_ ||
            centre.y - reach > height_)
            return;
        // Bilinear filtering that shrinks by two or more skips texels and shows jaggies, so a
        // smaller copy of the image takes over each time the drawing halves.
        int kx = soft::Halvings(image.width, w), ky = soft::Halvings(image.height, h);
        float turn = Repeat(angleCcwDeg, 360.0f);
        if (turn == 360.0f) turn = 0.0f;

        if (target_) {
            // SDL's software renderer turns pictures slowly and loses their last row and
            // column; a modulated blit costs several times a plain one. One pass does it all.
            const soft::Texels* texels = TexelsFor(image, kx, ky);
            if (!texels) return;
            SDL_RenderFlush(renderer_);
            queue_.Quad(*target_, ClipBox(), soft::Whole(*texels), centre, size, turn, tint);
            return;
        }

        Level* level = TextureLevelFor(image, kx, ky);
        if (!level) return;
        SDL_Texture* texture = level->texture;
        SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        int flip = SDL_FLIP_NONE;
        if (size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (size.y < 0) flip |= SDL_FLIP_VERTICAL;
        if (composing_) {
            HeldDraw d;
            d.texture = texture;
            d.textureSerial = level->serial;
            d.mod = {ToByte(tint.r), ToByte(tint.g), ToByte(tint.b), alpha};
            d.dst = dst;
            d.angle = turn;
            d.flip = flip;
            const float reachX = turn == 0.0f ? w * 0.5f : reach;
            const float reachY = turn == 0.0f ? h * 0.5f : reach;
            Hold(d, centre.x - reachX, centre.y - reachY, centre.x + reachX, centre.y + reachY);
            return;
        }
        SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(texture, alpha);
        if (flip == SDL_FLIP_NONE && turn == 0.0f) {
            SDL_RenderCopyF(renderer_, texture, nullptr, &dst);
        } else {
            // SDL turns clockwise on screen.
            SDL_RenderCopyExF(renderer_, texture, nullptr, &dst, -static_cast<double>(turn),
                              nullptr, static_cast<SDL_RendererFlip>(flip));
        }
    }

    void DrawTriangles(const Image* image, const DrawVertex* vertices, int vertexCount,
                       const int* indices, int indexCount) override {
        if (!vertices || vertexCount <= 0) return;
        int count = indices ? indexCount : vertexCount;
        count -= count % 3;
        if (count <= 0) return;
        if (indices) {
            for (int i = 0; i < count; ++i) {
                if (indices[i] < 0 || indices[i] >= vertexCount) {
                    ReportOnce(badIndexReported_, "triangles with an index outside their " +
                                                      std::to_string(vertexCount) +
                                                      " vertices were not drawn");
                    return;
                }
            }
        }
        vertices_.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) {
            const DrawVertex& v = vertices[i];
            if (!(std::fabs(v.position.x) < kMaxCoordinate) ||
                !(std::fabs(v.position.y) < kMaxCoordinate)) {
                ReportOnce(badPositionReported_,
                           "triangles with a vertex far outside the screen were not drawn");
                return;
            }
            SDL_Vertex& s = vertices_[static_cast<size_t>(i)];
            s.position = {v.position.x, v.position.y};
            s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            s.tex_coord = {v.uv.x, v.uv.y};
        }
        if (target_ && image && indices &&
            DrawUprightQuads(*image, vertices, vertexCount, indices, count))
            return;
        if (target_ && DrawOwnTriangles(image, vertices, indices, count)) return;
        // SDL draws these into the surface at once; what is held goes first.
        queue_.Run();
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;
        if (image) {
            Level* level = TextureLevelFor(*image, 0, 0);
            if (!level) return;
            texture = level->texture;
            serial = level->serial;
        }
        if (composing_) {
            HoldTriangles(texture, serial, vertexCount, indices, count);
            return;
        }
        if (texture) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), vertexCount, indices, count);
    }

    // Triangles that pair into upright rectangles, each showing a whole-texel rectangle of the
    // image unturned and in one colour (laid-out text), drawn by the engine's rasteriser: SDL's
    // software renderer takes up to a hundred times as long for some of them. False, with
    // nothing drawn, when any pair is not such a rectangle.
    bool DrawUprightQuads(const Image& image, const DrawVertex* v, int vertexCount,
                          const int* indices, int count) {
        if (count % 6 != 0 || vertexCount % 4 != 0 || count / 6 != vertexCount / 4) return false;
        const float texW = static_cast<float>(image.width), texH = static_cast<float>(image.height);
        auto whole = [](float texels, int* out) {
            const float r = std::round(texels);
            *out = static_cast<int>(r);
            return std::fabs(texels - r) < 1e-3f;
        };
        uprights_.clear();
        for (int q = 0; q < count / 6; ++q) {
            const int* i = indices + q * 6;
            const int b = i[0];
            if (b != q * 4 || i[1] != b + 1 || i[2] != b + 2 || i[3] != b || i[4] != b + 2 ||
                i[5] != b + 3)
                return false;
            const DrawVertex &a = v[b], &r = v[b + 1], &c = v[b + 2], &l = v[b + 3];
            if (a.position.y != r.position.y || r.position.x != c.position.x ||
                c.position.y != l.position.y || l.position.x != a.position.x ||
                !(a.position.x < r.position.x) || !(a.position.y < l.position.y))
                return false;
            if (a.uv.y != r.uv.y || r.uv.x != c.uv.x || c.uv.y != l.uv.y || l.uv.x != a.uv.x)
                return false;
            if (!SameColour(a.color, r.color) || !SameColour(a.color, c.color) ||
                !SameColour(a.color, l.color))
                return false;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            if (!whole(a.uv.x * texW, &x0) || !whole(a.uv.y * texH, &y0) ||
                !whole(c.uv.x * texW, &x1) || !whole(c.uv.y * texH, &y1))
                return false;
            if (x0 < 0 || y0 < 0 || x1 > image.width || y1 > image.height || x0 >= x1 || y0 >= y1)
                return false;
            uprights_.push_back({(a.position + c.position) * 0.5f, c.position - a.position, x0, y0,
                                 x1 - x0, y1 - y0, a.color});
        }
        const soft::Texels* texels = TexelsFor(image, 0, 0);
        if (!texels) return true;
        SDL_RenderFlush(renderer_);
        const std::array<int, 4> clip = ClipBox();
        for (const UprightQuad& u : uprights_) {
            const soft::TexelRect rect{texels->Origin() + u.y * texels->stride + u.x, u.w, u.h,
                                       texels->stride, texels->px.data() + texels->px.size()};
            queue_.Quad(*target_, clip, rect, u.centre, u.size, 0, u.color);
        }
        return true;
    }

    // Triangles of one colour (a picture filled part way round, a plain shape) drawn by the
    // engine's rasteriser, which filters the picture as images are filtered and shares the
    // frame's threads: SDL's software triangles are many times slower. False, with nothing
    // drawn, when the corners' colours differ.
    bool DrawOwnTriangles(const Image* image, const DrawVertex* v, const int* indices, int count) {
        const Color colour = v[indices ? indices[0] : 0].color;
        for (int i = 0; i < count; ++i)
            if (!SameColour(v[indices ? indices[i] : i].color, colour)) return false;
        if (ToByte(colour.a) == 0) return true;
        const soft::Texels* texels = image ? TexelsFor(*image, 0, 0) : &White();
        if (!texels) return true;
        SDL_RenderFlush(renderer_);
        const std::array<int, 4> clip = ClipBox();
        const soft::TexelRect whole = soft::Whole(*texels);
        for (int i = 0; i + 2 < count; i += 3) {
            std::array<soft::Corner, 3> corners;
            for (int k = 0; k < 3; ++k) {
                const DrawVertex& d = v[indices ? indices[i + k] : i + k];
                corners[static_cast<size_t>(k)] = {d.position, image ? d.uv : Vec2{0.5f, 0.5f}};
            }
            queue_.Triangle(*target_, clip, whole, corners, colour);
        }
        return true;
    }

    // One white texel, for triangles without a picture.
    const soft::Texels& White() {
        if (white_.px.empty()) {
            const std::uint8_t texel[4] = {255, 255, 255, 255};
            soft::Premultiply(texel, 1, 1, *target_, white_);
        }
        return white_;
    }

    void SetClipRect(std::optional<std::array<int, 4>> xywh) override {
        if (!xywh) {
            clip_.reset();
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        const auto& c = *xywh;
        clip_ = SDL_Rect{c[0], c[1], std::max(c[2], 0), std::max(c[3], 0)};
        SDL_RenderSetClipRect(renderer_, &*clip_);
    }

    void EndFrame() override {
        queue_.Run();
        if (composing_) {
            if (Compose()) {
                if (!drewStraight_) {
                    SDL_SetRenderTarget(renderer_, nullptr);
                    FillWholeWindow();
                    SDL_RenderSetClipRect(renderer_, nullptr);
                    SDL_RenderCopy(renderer_, frameTexture_, nullptr, nullptr);
                }
                SDL_RenderPresent(renderer_);
            }
            for (SDL_Texture* texture : retired_) SDL_DestroyTexture(texture);
            retired_.clear();
        } else {
            SDL_RenderPresent(renderer_);
        }
        if (window_ && surface_) SDL_UpdateWindowSurface(window_);
        if (window_) CountInterval();
        ++frame_;
        for (auto it = textures_.begin(); it != textures_.end();) {
            // A picture the game still holds can come on screen in any frame (a hidden game-over
            // screen, the buttons of the next scene), and making it again would cost that frame
            // its budget; so it stays until the game lets it go. Others age out.
            CachedImage& cached = it->second;
            const bool gone = cached.shared && cached.holder.expired();
            // Pixels made again cheaply (a glyph atlas from its coverage) go at the end of the
            // frame that made the copy; the others once the copy has been drawn from a while.
            const std::uint64_t sinceMade = frame_ - cached.lastMade;
            if (!gone && cached.shared && !cached.pixelsLetGo &&
                (sinceMade == 1 || sinceMade > kLetPixelsGoFrames) && HoldsWhole(cached)) {
                // The copy drawn from is the picture now; its own pixels are read again only
                // for a size not drawn before.
                if (std::shared_ptr<const Image> image = cached.holder.lock()) {
                    const bool cheap = image->source && image->source->Cheap();
                    if (cheap || sinceMade > kLetPixelsGoFrames)
                        cached.pixelsLetGo = image->LetPixelsGo() || sinceMade > kLetPixelsGoFrames;
                }
            }
            const bool aged = !cached.shared && frame_ - cached.lastUsed > kEvictFrames;
            if (gone || aged) {
                for (Level& level : it->second.levels)
                    if (level.texture) SDL_DestroyTexture(level.texture);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool ReadFrame(std::vector<std::uint8_t>& rgba) override {
        const int w = width_, h = height_;
        if (w <= 0 || h <= 0) return false;
        rgba.resize(static_cast<size_t>(w) * h * 4);
        queue_.Run();
        if (composing_ && !Compose()) {
            // Nothing changed: the last frame's pixels are in the kept frame, unless that frame
            // went straight to the window, whose back buffer holds nothing once shown.
            if (frameStale_) {
                wholeNext_ = true;
                composed_ = false;
                Compose();
            } else {
                SDL_SetRenderTarget(renderer_, frameTexture_);
            }
        }
        if (composing_) SDL_RenderSetClipRect(renderer_, nullptr);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, rgba.data(),
                                 w * 4) != 0) {
            Diagnostic(std::string("cannot read back the frame: ") + SDL_GetError());
            return false;
        }
        // What was on screen was opaque, whatever the target kept in its alpha bits.
        for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
        return true;
    }

    bool CapturePng(const std::string& path, int factor) override {
        int w = width_, h = height_;
        if (w <= 0 || h <= 0) return false;
        int f = std::clamp(factor, 1, 16);
        f = std::max(1, std::min({f, kMaxSide / w, kMaxSide / h}));
        if (!ReadFrame(pixels_)) return false;
        if (f == 1) return WritePngRgba(path, w, h, pixels_.data(), w * 4);

        size_t bigRow = static_cast<size_t>(w) * f * 4;
        std::vector<std::uint8_t> big(bigRow * static_cast<size_t>(h) * f);
        for (int y = 0; y < h; ++y) {
            std::uint8_t* first = &big[bigRow * static_cast<size_t>(y) * f];
            const std::uint8_t* src = &pixels_[static_cast<size_t>(y) * w * 4];
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < f; ++k)
                    std::memcpy(first + (static_cast<size_t>(x) * f + k) * 4, src + x * 4, 4);
            for (int k = 1; k < f; ++k) std::memcpy(first + bigRow * k, first, bigRow);
        }
        return WritePngRgba(path, w * f, h * f, big.data(), static_cast<int>(bigRow));
    }

    void PollEvents(std::vector<InputEvent>& out) override {
        if (!window_) return;
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_RENDER_DEVICE_RESET) {
                // The renderer lost its textures; they are made again on their next draw.
                DropTextures();
                if (frameTexture_) SDL_DestroyTexture(frameTexture_);
                frameTexture_ = nullptr;
                wholeNext_ = true;
                continue;
            }
            if (e.type == SDL_RENDER_TARGETS_RESET) {
                frameStale_ = true;  // the kept frame's pixels are gone
                continue;
            }
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_) &&
                (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN ||
                 e.window.event == SDL_WINDOWEVENT_RESTORED)) {
                // The window's pixels may have been lost while hidden or covered.
                wholeNext_ = true;
            }
            if (e.type == SDL_WINDOWEVENT && e.window.windowID == SDL_GetWindowID(window_) &&
                e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                UpdateSize();
                out.push_back(ResizedEvent());
                continue;
            }
            const SdlInput::Window view{SDL_GetWindowID(window_),
                                        {pointScaleX_, pointScaleY_},
                                        {static_cast<float>(width_), static_cast<float>(height_)}};
            if (std::optional<InputEvent> ev = input_.Translate(e, view)) out.push_back(*ev);
        }
        // A size change can show before its event does; the frame about to run lays out for
        // the size it will be drawn at.
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && (w != width_ || h != height_)) {
            UpdateSize();
            out.push_back(ResizedEvent());
        }
    }

    void ToggleFullscreen() override {
        if (!window_) return;
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
        if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            Diagnostic(std::string("cannot switch fullscreen: ") + SDL_GetError());
        UpdateSize();
    }

    double Seconds() const override {
        return static_cast<double>(SDL_GetPerformanceCounter() - start_) / frequency_;
    }

    void Prepare(const Image& image) override {
        if (target_)
            TexelsFor(image, 0, 0);
        else
            TextureFor(image, 0, 0);
    }

    int CachedTextureCount() const override { return static_cast<int>(textures_.size()); }
    PictureCopies CopiesMade() const override { return copies_; }

    HeldBytes Held() const override {
        HeldBytes held;
        for (const auto& [image, cached] : textures_) {
            for (const Level& level : cached.levels) {
                std::size_t bytes = level.texels.px.size() * sizeof(std::uint32_t);
                if (level.texture) bytes += static_cast<std::size_t>(level.w) * level.h * 4;
                (level.kx == 0 && level.ky == 0 ? held.textures : held.halvings) += bytes;
            }
        }
        if (surface_ && !window_)
            held.screen = static_cast<std::size_t>(surface_->pitch) * surface_->h;
        return held;
    }

    FramesDrawn Drawn() const override { return composition_; }

    double RefreshRate() const override {
        if (!window_) return 0;
        const int display = SDL_GetWindowDisplayIndex(window_);
        SDL_DisplayMode mode;
        if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
        return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
    }

  private:
    // One size of an image: an SDL texture and/or premultiplied texels, each made on first use.
    struct Level {
        int kx = 0, ky = 0;
        int w = 0, h = 0;  // of the texture, once made
        SDL_Texture* texture = nullptr;
        std::uint64_t serial = 0;  // tells this texture from any later one at its address
        soft::Texels texels;
    };
    struct CachedImage {
        std::uint64_t imageId = 0;
        std::uint64_t lastUsed = 0;
        std::vector<Level> levels;
        std::weak_ptr<const Image> holder;  // set when a shared_ptr owns the image
        bool shared = false;
        std::uint64_t lastMade = 0;  // the frame that last made a copy of it
        bool pixelsLetGo = false;    // asked to let its pixels go since then
    };

    // True when the image at its own size is held the way this device draws it.
    bool HoldsWhole(const CachedImage& cached) const {
        for (const Level& level : cached.levels)
            if (level.kx == 0 && level.ky == 0)
                return target_ ? !level.texels.px.empty() : level.texture != nullptr;
        return false;
    }

    void MadeLevel(const Image& image) {
        auto found = textures_.find(&image);
        if (found == textures_.end()) return;
        found->second.lastMade = frame_;
        found->second.pixelsLetGo = false;
    }

    void UpdateSize() {
        if (window_ && surface_) {
            // A resized window hands out a new surface, freeing the old one as it does; the
            // renderer drawing into the old one, and its textures, go with it. The new one can
            // come at the old one's address, with other pixels and another size.
            queue_.Run();  // into the old surface, which is there until the new one is asked for
            SDL_Surface* now = SDL_GetWindowSurface(window_);
            const bool moved =
                now && (now != surface_ || !target_ || now->pixels != target_->pixels ||
                        now->w != target_->width || now->h != target_->height ||
                        now->pitch / 4 != target_->pitchWords);
            if (moved) {
                SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(now);
                if (renderer) {
                    DropTextures();
                    SDL_DestroyRenderer(renderer_);
                    renderer_ = renderer;
                    surface_ = now;
                    target_ = TargetOf(surface_);
                    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
                }
            }
        }
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
            // The renderer moves its viewport to a new size only when it sees the window's
            // resize event; asked for the size before that (full screen on and off), the next
            // frame would fill just the old corner. Taking the whole output now draws it whole.
            if (w != width_ || h != height_) SDL_RenderSetViewport(renderer_, nullptr);
            width_ = w;
            height_ = h;
        }
        if (window_) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window_, &ww, &wh);
            pointScaleX_ = ww > 0 ? static_cast<float>(width_) / ww : 1.0f;
            pointScaleY_ = wh > 0 ? static_cast<float>(height_) / wh : 1.0f;
        }
    }

    // The target's pixels that may be drawn: x0, y0, x1, y1.
    std::array<int, 4> ClipBox() const {
        std::array<int, 4> clip{0, 0, target_->width, target_->height};
        if (clip_) {
            clip[0] = std::max(clip[0], clip_->x);
            clip[1] = std::max(clip[1], clip_->y);
            clip[2] = std::min(clip[2], clip_->x + clip_->w);
            clip[3] = std::min(clip[3], clip_->y + clip_->h);
        }
        return clip;
    }

    InputEvent ResizedEvent() const {
        InputEvent resized;
        resized.type = InputEvent::Type::Resized;
        resized.position = {static_cast<float>(width_), static_cast<float>(height_)};
        return resized;
    }

    void ReportOnce(bool& reported, const std::string& line) {
        if (reported) return;
        reported = true;
        Diagnostic(line);
    }

    void DropTextures() {
        queue_.Run();  // before the texels it reads go
        for (SDL_Texture* texture : retired_) SDL_DestroyTexture(texture);
        retired_.clear();
        lastDraws_.clear();
        wholeNext_ = true;
        for (auto& [image, cached] : textures_)
            for (Level& level : cached.levels)
                if (level.texture) SDL_DestroyTexture(level.texture);
        textures_.clear();
    }

    bool Drawable(const Image& image) {
        if (!image.TakePixelsBack()) {
            ReportOnce(badImageReported_, "an image of " + std::to_string(image.width) + "x" +
                                              std::to_string(image.height) +
                                              " could not be read again and cannot be drawn");
            return false;
        }
        size_t bytes = static_cast<size_t>(std::max(image.width, 0)) *
                       static_cast<size_t>(std::max(image.height, 0)) * 4;
        if (image.width > 0 && image.height > 0 && image.rgba.size() >= bytes) return true;
        ReportOnce(badImageReported_, "an image of " + std::to_string(image.width) + "x" +
                                          std::to_string(image.height) + " with " +
                                          std::to_string(image.rgba.size()) +
                                          " bytes cannot be drawn");
        return false;
    }

    // Keyed by address; the id tells a changed image, or a new one living at a freed address.
    // Level (kx, ky) is the image halved kx times across and ky times down.
    Level* LevelFor(const Image& image, int kx, int ky) {
        auto found = textures_.find(&image);
        if (found == textures_.end() || found->second.imageId != image.id) {
            if (!Drawable(image)) return nullptr;
            queue_.Run();  // before the texels it reads go
            CachedImage& entry = textures_[&image];
            for (Level& level : entry.levels)
                if (level.texture) RetireTexture(level.texture);
            entry.levels.clear();
            entry.imageId = image.id;
            entry.holder = image.weak_from_this();
            entry.shared = !entry.holder.expired();
            found = textures_.find(&image);
        }
        CachedImage& entry = found->second;
        entry.lastUsed = frame_;
        for (Level& level : entry.levels)
            if (level.kx == kx && level.ky == ky) return &level;
        // Held draws point into the levels' texels, which a move of the levels keeps in place.
        static_assert(std::is_nothrow_move_constructible_v<Level>);
        entry.levels.push_back(Level{kx, ky, 0, 0, nullptr, 0, {}});
        return &entry.levels.back();
    }

    // Pixels of a level as straight RGBA; the image's own bytes for level (0, 0). Null when
    // the image's pixels were let go and cannot be read again.
    const std::uint8_t* LevelPixels(const Image& image, int kx, int ky, int* w, int* h) {
        if (!Drawable(image)) return nullptr;
        *w = std::max(1, image.width >> kx);
        *h = std::max(1, image.height >> ky);
        if (*w == image.width && *h == image.height) return image.rgba.data();
        soft::Reduce(image, *w, *h, levelPixels_);
        return levelPixels_.data();
    }

    const soft::Texels* TexelsFor(const Image& image, int kx, int ky) {
        Level* level = LevelFor(image, kx, ky);
        if (!level) return nullptr;
        if (level->texels.px.empty()) {
            int w = 0, h = 0;
            const std::uint8_t* rgba = LevelPixels(image, kx, ky, &w, &h);
            if (!rgba) return nullptr;
            soft::Premultiply(rgba, w, h, *target_, level->texels);
            CountCopy(image, kx, ky);
            MadeLevel(image);
        }
        return &level->texels;
    }

    // A copy made again is one that was dropped while the image lived on and came back.
    void CountCopy(const Image& image, int kx, int ky) {
        ++copies_.made;
        const std::uint64_t key = image.id << 12 | static_cast<std::uint64_t>(kx & 63) << 6 |
                                  static_cast<std::uint64_t>(ky & 63);
        if (!everMade_.insert(key).second) ++copies_.remade;
    }

    SDL_Texture* TextureFor(const Image& image, int kx, int ky) {
        Level* level = TextureLevelFor(image, kx, ky);
        return level ? level->texture : nullptr;
    }

    // The level of the image with its texture made; null when it cannot be.
    Level* TextureLevelFor(const Image& image, int kx, int ky) {
        Level* level = LevelFor(image, kx, ky);
        if (!level) return nullptr;
        if (level->texture) return level;
        int w = 0, h = 0;
        const std::uint8_t* rgba = LevelPixels(image, kx, ky, &w, &h);
        if (!rgba) return nullptr;
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture) {
            ReportOnce(badImageReported_, "cannot make a texture of " + std::to_string(w) + "x" +
                                              std::to_string(h) + ": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_UpdateTexture(texture, nullptr, rgba, w * 4);
        CountCopy(image, kx, ky);
        MadeLevel(image);
        level->texture = texture;
        level->serial = ++textureSerial_;
        level->w = w;
        level->h = h;
        return level;
    }

    // A draw of a window's frame, held until the frame is shown so that it can be told from the
    // same draw in the frame before.
    struct HeldDraw {
        SDL_Texture* texture = nullptr;
        std::uint64_t textureSerial = 0;  // 0: no texture
        SDL_Color mod{255, 255, 255, 255};
        bool triangles = false;
        SDL_FRect dst{0, 0, 0, 0};  // a picture: where, turned clockwise on screen
        float angle = 0;
        int flip = SDL_FLIP_NONE;
        int firstVertex = 0, vertexCount = 0;  // triangles: in heldVertices_
        int firstIndex = 0, count = 0;         // in heldIndices_; indexed when hasIndices
        bool hasIndices = false;
        std::optional<SDL_Rect> clip;
        SDL_Rect bounds{0, 0, 0, 0};  // the pixels it can change
    };

    static SDL_Rect Intersect(const SDL_Rect& a, const SDL_Rect& b) {
        const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
        return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    static SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
        const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
        const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    static long long Area(const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; }
    static bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
        return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
    }

    // Keeps the draw when it can change a pixel; x0..y1 bound what its geometry covers.
    void Hold(HeldDraw& d, float x0, float y0, float x1, float y1) {
        // A pixel is drawn when its centre is inside; a pixel more on each side covers rounding.
        SDL_Rect box{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1, 0,
                     0};
        box.w = static_cast<int>(std::ceil(x1)) + 1 - box.x;
        box.h = static_cast<int>(std::ceil(y1)) + 1 - box.y;
        box = Intersect(box, SDL_Rect{0, 0, width_, height_});
        d.clip = clip_;
        if (clip_) box = Intersect(box, *clip_);
        if (box.w <= 0 || box.h <= 0) return;
        d.bounds = box;
        if (composed_) wholeNext_ = true;  // drawn after the frame was read back
        draws_.push_back(d);
    }

    void HoldTriangles(SDL_Texture* texture, std::uint64_t serial, int vertexCount,
                       const int* indices, int count) {
        HeldDraw d;
        d.texture = texture;
        d.textureSerial = serial;
        d.triangles = true;
        d.firstVertex = static_cast<int>(heldVertices_.size());
        d.vertexCount = vertexCount;
        d.firstIndex = static_cast<int>(heldIndices_.size());
        d.count = count;
        d.hasIndices = indices != nullptr;
        float x0 = vertices_[0].position.x, x1 = x0, y0 = vertices_[0].position.y, y1 = y0;
        for (int i = 0; i < vertexCount; ++i) {
            const SDL_FPoint& p = vertices_[static_cast<size_t>(i)].position;
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        const size_t before = draws_.size();
        Hold(d, x0, y0, x1, y1);
        if (draws_.size() == before) return;
        heldVertices_.insert(heldVertices_.end(), vertices_.begin(),
                             vertices_.begin() + vertexCount);
        if (indices) heldIndices_.insert(heldIndices_.end(), indices, indices + count);
    }

    bool SameDraw(const HeldDraw& a, const HeldDraw& b) const {
        if (a.textureSerial != b.textureSerial || a.triangles != b.triangles ||
            a.mod.r != b.mod.r || a.mod.g != b.mod.g || a.mod.b != b.mod.b || a.mod.a != b.mod.a ||
            !SameRect(a.bounds, b.bounds) || a.clip.has_value() != b.clip.has_value() ||
            (a.clip && !SameRect(*a.clip, *b.clip)))
            return false;
        if (!a.triangles)
            return a.dst.x == b.dst.x && a.dst.y == b.dst.y && a.dst.w == b.dst.w &&
                   a.dst.h == b.dst.h && a.angle == b.angle && a.flip == b.flip;
        if (a.vertexCount != b.vertexCount || a.count != b.count || a.hasIndices != b.hasIndices)
            return false;
        static_assert(sizeof(SDL_Vertex) == 5 * sizeof(float), "vertices compared as bytes");
        if (std::memcmp(&heldVertices_[static_cast<size_t>(a.firstVertex)],
                        &lastVertices_[static_cast<size_t>(b.firstVertex)],
                        static_cast<size_t>(a.vertexCount) * sizeof(SDL_Vertex)) != 0)
            return false;
        return !a.hasIndices || std::memcmp(&heldIndices_[static_cast<size_t>(a.firstIndex)],
                                            &lastIndices_[static_cast<size_t>(b.firstIndex)],
                                            static_cast<size_t>(a.count) * sizeof(int)) == 0;
    }

    // Adds a changed rectangle, merging those that cost no more drawn together than apart and
    // keeping a few: each one is a pass over the frame's draws.
    static void AddDamage(std::vector<SDL_Rect>& rects, SDL_Rect r) {
        constexpr size_t kMostRects = 4;
        if (r.w <= 0 || r.h <= 0) return;
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t i = 0; i < rects.size(); ++i) {
                const SDL_Rect u = Union(rects[i], r);
                if (Area(u) <= Area(rects[i]) + Area(r)) {
                    r = u;
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(i));
                    merged = true;
                    break;
                }
            }
        }
        rects.push_back(r);
        while (rects.size() > kMostRects) {
            size_t bestA = 0, bestB = 1;
            long long bestCost = -1;
            for (size_t a = 0; a < rects.size(); ++a)
                for (size_t b = a + 1; b < rects.size(); ++b) {
                    const long long cost =
                        Area(Union(rects[a], rects[b])) - Area(rects[a]) - Area(rects[b]);
                    if (bestCost < 0 || cost < bestCost) {
                        bestCost = cost;
                        bestA = a;
                        bestB = b;
                    }
                }
            rects[bestA] = Union(rects[bestA], rects[bestB]);
            rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bestB));
        }
    }

    // Where this frame's list and the last one's differ. The draws both share, in the same
    // order, leave every pixel that no other draw touches as it was; the rest is drawn again.
    // A draw that appeared or went shifts the lists, so a few draws ahead are looked at for
    // the match.
    std::vector<SDL_Rect> Damage() const {
        constexpr size_t kLookAhead = 8;
        std::vector<SDL_Rect> rects;
        size_t i = 0, j = 0;
        const size_t n = lastDraws_.size(), m = draws_.size();
        while (i < n && j < m) {
            if (SameDraw(draws_[j], lastDraws_[i])) {
                ++i;
                ++j;
                continue;
            }
            size_t ahead = 0, behind = 0;  // skips in this frame's list, in the last one's
            for (size_t k = 1; k <= kLookAhead && !ahead && j + k < m; ++k)
                if (SameDraw(draws_[j + k], lastDraws_[i])) ahead = k;
            for (size_t k = 1; k <= kLookAhead && !behind && i + k < n; ++k)
                if (SameDraw(draws_[j], lastDraws_[i + k])) behind = k;
            if (ahead && (!behind || ahead <= behind)) {
                for (size_t k = 0; k < ahead; ++k) AddDamage(rects, draws_[j + k].bounds);
                j += ahead;
            } else if (behind) {
                for (size_t k = 0; k < behind; ++k) AddDamage(rects, lastDraws_[i + k].bounds);
                i += behind;
            } else {
                AddDamage(rects, draws_[j++].bounds);
                AddDamage(rects, lastDraws_[i++].bounds);
            }
        }
        for (; i < n; ++i) AddDamage(rects, lastDraws_[i].bounds);
        for (; j < m; ++j) AddDamage(rects, draws_[j].bounds);
        return rects;
    }

    void Replay(const HeldDraw& d) {
        if (d.triangles) {
            if (d.texture) {
                SDL_SetTextureColorMod(d.texture, 255, 255, 255);
                SDL_SetTextureAlphaMod(d.texture, 255);
            }
            SDL_RenderGeometry(
                renderer_, d.texture, &heldVertices_[static_cast<size_t>(d.firstVertex)],
                d.vertexCount,
                d.hasIndices ? &heldIndices_[static_cast<size_t>(d.firstIndex)] : nullptr, d.count);
            return;
        }
        SDL_SetTextureColorMod(d.texture, d.mod.r, d.mod.g, d.mod.b);
        SDL_SetTextureAlphaMod(d.texture, d.mod.a);
        if (d.flip == SDL_FLIP_NONE && d.angle == 0.0f) {
            SDL_RenderCopyF(renderer_, d.texture, nullptr, &d.dst);
        } else {
            SDL_RenderCopyExF(renderer_, d.texture, nullptr, &d.dst, -static_cast<double>(d.angle),
                              nullptr, static_cast<SDL_RendererFlip>(d.flip));
        }
    }

    // The window's frame is kept in a texture from one frame to the next, since a window's
    // back buffer holds nothing once presented.
    void KeepFrameTexture() {
        int w = 0, h = 0;
        if (frameTexture_ && SDL_QueryTexture(frameTexture_, nullptr, nullptr, &w, &h) == 0 &&
            w == width_ && h == height_)
            return;
        if (frameTexture_) SDL_DestroyTexture(frameTexture_);
        frameTexture_ = nullptr;
        frameStale_ = true;
        if (!keepFrame_ || !SDL_RenderTargetSupported(renderer_) || width_ <= 0 || height_ <= 0)
            return;
        frameTexture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width_, height_);
        if (!frameTexture_) {
            // Drawn whole every frame then, as a window without a kept frame is.
            keepFrame_ = false;
            Diagnostic(std::string("cannot keep the frame in a texture (") + SDL_GetError() +
                       "); drawing each frame whole");
            return;
        }
        SDL_SetTextureBlendMode(frameTexture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(frameTexture_, SDL_ScaleModeNearest);
    }

    // The renderer's viewport on the window follows the window's resize events as they come
    // in, and a late one can leave it at an old size after full screen went on or off (the
    // frame would fill only that corner). Every frame fills the whole window.
    void FillWholeWindow() {
        SDL_Rect viewport{0, 0, 0, 0};
        SDL_RenderGetViewport(renderer_, &viewport);
        if (viewport.x != 0 || viewport.y != 0 || viewport.w != width_ || viewport.h != height_)
            SDL_RenderSetViewport(renderer_, nullptr);
    }

    // Draws the frame's list where it differs from the last frame. A frame that changed little
    // is drawn there into the kept frame, which is then copied to the window whole; one that
    // changed much (or must be drawn whole) goes straight to the window, as the copy costs a
    // software GL about what drawing the whole frame does. False when not a pixel changed.
    // Once a frame.
    bool Compose() {
        if (composed_) return composedChanged_;
        composed_ = true;
        KeepFrameTexture();
        const SDL_Rect screen{0, 0, width_, height_};
        bool whole = wholeNext_ || alwaysWhole_ || !frameTexture_ || clear_.r != lastClear_.r ||
                     clear_.g != lastClear_.g || clear_.b != lastClear_.b ||
                     clear_.a != lastClear_.a;
        std::vector<SDL_Rect> rects;
        if (!whole) {
            rects = Damage();
            long long changed = 0;
            for (const SDL_Rect& r : rects) changed += Area(r);
            whole = static_cast<double>(changed) > kWholeShare * static_cast<double>(Area(screen));
        }
        if (!whole && rects.empty()) {
            composedChanged_ = false;
            drewStraight_ = false;
            ++composition_.frames;
            return false;  // the lists are the same; the last one stays the one to compare with
        }
        drewStraight_ = whole;
        if (!whole && frameStale_) {
            rects.assign(1, screen);  // the kept frame missed the frames drawn straight
            whole = true;
        }
        if (whole) rects.assign(1, screen);
        if (drewStraight_) {
            SDL_SetRenderTarget(renderer_, nullptr);
            FillWholeWindow();
            frameStale_ = true;
        } else {
            SDL_SetRenderTarget(renderer_, frameTexture_);
            frameStale_ = false;
        }
        for (const SDL_Rect& r : rects) {
            SDL_RenderSetClipRect(renderer_, &r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
            if (SameRect(r, screen))
                SDL_RenderClear(renderer_);  // the whole target, as a whole frame always did
            else
                SDL_RenderFillRect(renderer_, &r);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
            for (const HeldDraw& d : draws_) {
                const SDL_Rect inside = Intersect(d.bounds, r);
                if (inside.w <= 0 || inside.h <= 0) continue;
                const SDL_Rect clip = d.clip ? Intersect(*d.clip, r) : r;
                SDL_RenderSetClipRect(renderer_, &clip);
                Replay(d);
            }
        }
        long long drawn = 0;
        for (const SDL_Rect& r : rects) drawn += Area(r);
        composition_.frames += 1;
        composition_.pixels += static_cast<std::uint64_t>(drawn);
        composition_.whole += whole ? 1 : 0;
        wholeNext_ = false;
        composedChanged_ = true;
        lastClear_ = clear_;
        std::swap(lastDraws_, draws_);
        std::swap(lastVertices_, heldVertices_);
        std::swap(lastIndices_, heldIndices_);
        // The replays above read this frame's list, which is the last one's now; a draw after
        // this frame's read-back finds an empty list and asks for a whole redraw.
        draws_.clear();
        heldVertices_.clear();
        heldIndices_.clear();
        return composedChanged_;
    }

    // One line at the end for measuring a window: the share of the pixels drawn, and the time
    // from one shown frame to the next (past a 60 Hz refresh, and past one and a half).
    void TraceFrames() const {
        char line[320];
        if (composition_.frames > 0 && width_ > 0 && height_ > 0) {
            const double share = 100.0 * static_cast<double>(composition_.pixels) /
                                 (static_cast<double>(composition_.frames) * width_ * height_);
            std::snprintf(line, sizeof line,
                          "window frames drawn through GL: %llu, whole %llu, pixels drawn %.1f %% "
                          "of the frames' pixels",
                          static_cast<unsigned long long>(composition_.frames),
                          static_cast<unsigned long long>(composition_.whole), share);
            Diagnostic(line);
        }
        std::snprintf(line, sizeof line,
                      "window frames shown: %llu; between two: %llu over 16.7 ms, %llu over 25 ms, "
                      "longest %.1f ms",
                      static_cast<unsigned long long>(frame_),
                      static_cast<unsigned long long>(intervals_.over16),
                      static_cast<unsigned long long>(intervals_.over25),
                      intervals_.longest * 1000.0);
        Diagnostic(line);
    }

    void CountInterval() {
        const double now = Seconds();
        if (intervals_.last > 0) {
            const double gap = now - intervals_.last;
            intervals_.over16 += gap > 0.0167 ? 1 : 0;
            intervals_.over25 += gap > 0.025 ? 1 : 0;
            intervals_.longest = std::max(intervals_.longest, gap);
        }
        intervals_.last = now;
    }

    // A texture that this frame's held draws may still show goes once the frame is shown.
    void RetireTexture(SDL_Texture* texture) {
        if (composing_)
            retired_.push_back(texture);
        else
            SDL_DestroyTexture(texture);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    std::optional<soft::Target> target_;  // set when DrawImage writes the surface itself
    std::optional<SDL_Rect> clip_;
    int width_ = 0, height_ = 0;
    float pointScaleX_ = 1, pointScaleY_ = 1;
    Uint64 start_ = 0;
    double frequency_ = 1;
    std::uint64_t frame_ = 0;
    PictureCopies copies_;
    std::unordered_set<std::uint64_t> everMade_;  // image id and level of every copy made
    std::unordered_map<const Image*, CachedImage> textures_;
    std::vector<std::uint8_t> levelPixels_;
    std::vector<SDL_Vertex> vertices_;
    struct UprightQuad {
        Vec2 centre, size;  ///< pixels
        int x, y, w, h;     ///< the texels shown
        Color color;
    };
    std::vector<UprightQuad> uprights_;
    std::vector<std::uint8_t> pixels_;
    // Draws into target_ held until the frame's pixels are needed, then made on several threads.
    soft::DrawQueue queue_{soft::DrawThreads()};
    soft::Texels white_;
    // A window's frame: its draws held until it is shown, the last frame's to tell what
    // changed, and the texture that keeps the pixels between frames.
    bool composing_ = false;
    bool keepFrame_ = true;  // false once the kept frame cannot be had
    bool alwaysWhole_ = false;
    SDL_Texture* frameTexture_ = nullptr;
    bool wholeNext_ = true;  // the window's pixels, or the last frame's list, are not to be trusted
    bool frameStale_ = true;  // the kept frame does not hold the last frame
    bool drewStraight_ = false;
    bool composed_ = false, composedChanged_ = false;
    SDL_Color clear_{0, 0, 0, 255}, lastClear_{0, 0, 0, 255};
    std::vector<HeldDraw> draws_, lastDraws_;
    std::vector<SDL_Vertex> heldVertices_, lastVertices_;
    std::vector<int> heldIndices_, lastIndices_;
    std::vector<SDL_Texture*> retired_;
    std::uint64_t textureSerial_ = 0;
    FramesDrawn composition_;
    struct Intervals {
        double last = 0, longest = 0;
        std::uint64_t over16 = 0, over25 = 0;
    } intervals_;
    SdlInput input_;
    bool badImageReported_ = false, badIndexReported_ = false, badPositionReported_ = false;
};

// The name of the GL the renderer draws with when that GL draws on the CPU (Mesa's llvmpipe
// and the like, what a machine without a GPU driver gets); empty for anything else.
std::string SoftwareGlOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return "";
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return "";
    std::string gl(reinterpret_cast<const char*>(name));
    for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR", "swrast"})
        if (gl.find(cpu) != std::string::npos) return gl;
    return "";
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::unique_ptr<RenderDevice> CreateSdlWindowDevice(const WindowOptions& options,
                                                    std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The desktop ties a window to its menu entry by the window's class, which SDL otherwise
    // takes from the program's file name. SDL reads it from the environment when the video
    // starts; a class the player set there stays.
    if (const std::string& id = ThisApp().appId; !id.empty()) {
        ::setenv("SDL_VIDEO_X11_WMCLASS", id.c_str(), 0);
        ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", id.c_str(), 0);
    }
    int initialised = 0;
    {
        // The Wayland and X libraries complain on stderr about what they do not find.
        QuietStderr quiet;
        initialised = SDL_InitSubSystem(SDL_INIT_VIDEO);
    }
    if (initialised != 0) {
        SetError(error, std::string("no video: ") + SDL_GetError());
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (IsFakeDriver(driver)) {
        SetError(error,
                 std::string("no display (video driver \"") + (driver ? driver : "") + "\")");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    int w = 0, h = 0;
    ChooseWindowSize(options, &w, &h);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const std::string& title = options.title.empty() ? ThisApp().title : options.title;
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        SetError(error, std::string("cannot create a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 accelerated = SDL_RENDERER_ACCELERATED;
    if (options.vsync) accelerated |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, accelerated);
    SDL_Surface* surface = nullptr;
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        // SDL's own software renderer (e.g. chosen by SDL_RENDER_DRIVER): draw as below instead.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        SDL_SetError("only a software renderer");
    }
    std::string softwareGl;
    if (renderer && !std::getenv("TWIRLIX_WINDOW_GL")) softwareGl = SoftwareGlOf(renderer);
    if (!softwareGl.empty()) {
        // A GL on the CPU costs a core or more for what the engine's own drawing, on the
        // frame's threads, does in a small share of one: every pixel it draws runs through a
        // general shader.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
    if (!renderer) {
        // Drawn like the offscreen screen: into the window's own surface, handed to the display
        // as it is (SDL would otherwise show the surface through the GL on the CPU again).
        std::string why = SDL_GetError();
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        surface = SDL_GetWindowSurface(window);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) surface = nullptr;
        if (renderer && softwareGl.empty())
            Diagnostic("no accelerated renderer (" + why + "); drawing in software");
        if (renderer && !softwareGl.empty())
            Diagnostic("the GL (" + softwareGl + ") draws on the CPU; drawing in software");
    }
    if (!renderer) {
        SetError(error, std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(window, renderer, surface);
}

std::unique_ptr<RenderDevice> CreateSdlOffscreenDevice(int width, int height) {
    int w = std::clamp(width, 1, kMaxSide), h = std::clamp(height, 1, kMaxSide);
    if (w != width || h != height)
        Diagnostic("offscreen screen of " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not possible; using " + std::to_string(w) + "x" + std::to_string(h));
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // XRGB like a window surface, so offscreen frames match the window's software path.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    if (!surface) {
        Diagnostic(std::string("cannot allocate an offscreen screen: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Diagnostic(std::string("cannot draw offscreen: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(nullptr, renderer, surface);
}

bool SdlHasDisplay() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return !IsFakeDriver(SDL_GetCurrentVideoDriver());
    {
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    }
    bool real = !IsFakeDriver(SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

}  // namespace engine
