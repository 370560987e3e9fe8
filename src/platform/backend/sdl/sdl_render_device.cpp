#include "platform/backend/sdl/sdl_render_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend/stb/png_writer.h"
#include "platform/log.h"

namespace engine {
namespace {

constexpr int kMaxSide = 8192;  // offscreen screens and enlarged captures
constexpr std::uint64_t kEvictFrames = 300;
constexpr float kMaxCoordinate = 1.0e6f;  // the software rasteriser works in fixed point

Uint8 ToByte(float v) {
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f));
}

bool IsFakeDriver(const char* name) {
    return !name || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0;
}

Key MapKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_F11:
            return Key::F11;
        case SDLK_j:
            return Key::J;
        case SDLK_s:
            return Key::S;
        case SDLK_p:
            return Key::P;
        default:
            return Key::Unknown;
    }
}

// How often a side of `side` texels can be halved and still cover `drawn` pixels.
int Halvings(int side, float drawn) {
    int k = 0;
    while (k < 30 && (side >> (k + 1)) >= std::max(drawn, 1.0f)) ++k;
    return k;
}

// Area average of an RGBA image down to w x h. Colour is weighted by alpha so transparent
// texels do not darken edges; where all is transparent their colour is kept for the filter.
void Reduce(const Image& src, int w, int h, std::vector<std::uint8_t>& out) {
    out.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        int y0 = static_cast<int>(static_cast<std::int64_t>(y) * src.height / h);
        int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * src.height / h));
        for (int x = 0; x < w; ++x) {
            int x0 = static_cast<int>(static_cast<std::int64_t>(x) * src.width / w);
            int x1 = std::max(x0 + 1,
                              static_cast<int>(static_cast<std::int64_t>(x + 1) * src.width / w));
            std::uint64_t weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0}, alpha = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = src.Pixel(sx, sy);
                    for (int c = 0; c < 3; ++c) {
                        weighted[c] += std::uint64_t{p[c]} * p[3];
                        plain[c] += p[c];
                    }
                    alpha += p[3];
                    ++n;
                }
            }
            std::uint8_t* d = &out[(static_cast<size_t>(y) * w + x) * 4];
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(alpha > 0 ? (weighted[c] + alpha / 2) / alpha
                                                           : (plain[c] + n / 2) / n);
            d[3] = static_cast<std::uint8_t>((alpha + n / 2) / n);
        }
    }
}

// Window size in screen points: 9:16 portrait at 85 % of the usable height unless asked
// otherwise, shrunk (keeping its shape) until it fits the usable area of the display.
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

class SdlRenderDevice final : public RenderDevice {
  public:
    // Takes ownership of everything given; window is null for an offscreen screen.
    SdlRenderDevice(SDL_Window* window, SDL_Renderer* renderer, SDL_Surface* surface)
        : window_(window), renderer_(renderer), surface_(surface) {
        start_ = SDL_GetPerformanceCounter();
        frequency_ = static_cast<double>(SDL_GetPerformanceFrequency());
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        UpdateSize();
    }

    ~SdlRenderDevice() override {
        DropTextures();
        SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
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
        SDL_RenderSetClipRect(renderer_, nullptr);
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
        // Off-screen quads are skipped here: the software path would still scale and rotate
        // them into a scratch surface of their full size.
        float reach = 0.5f * std::sqrt(w * w + h * h);
        if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > width_ ||
            centre.y - reach > height_)
            return;
        // Bilinear filtering shrinking by two or more skips texels and shows jaggies, so a smaller
        // copy of the image takes over each time the drawing halves.
        SDL_Texture* texture =
            TextureFor(image, Halvings(image.width, w), Halvings(image.height, h));
        if (!texture) return;
        SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(texture, alpha);
        SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        int flip = SDL_FLIP_NONE;
        if (size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (size.y < 0) flip |= SDL_FLIP_VERTICAL;
        float turn = Repeat(angleCcwDeg, 360.0f);
        if (flip == SDL_FLIP_NONE && (turn == 0.0f || turn == 360.0f)) {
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
        scratch_.resize(static_cast<size_t>(vertexCount));
        for (int i = 0; i < vertexCount; ++i) {
            const DrawVertex& v = vertices[i];
            if (!(std::fabs(v.position.x) < kMaxCoordinate) ||
                !(std::fabs(v.position.y) < kMaxCoordinate)) {
                ReportOnce(badPositionReported_,
                           "triangles with a vertex far outside the screen were not drawn");
                return;
            }
            SDL_Vertex& s = scratch_[static_cast<size_t>(i)];
            s.position = {v.position.x, v.position.y};
            s.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
            s.tex_coord = {v.uv.x, v.uv.y};
        }
        SDL_Texture* texture = nullptr;
        if (image) {
            texture = TextureFor(*image, 0, 0);
            if (!texture) return;
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        SDL_RenderGeometry(renderer_, texture, scratch_.data(), vertexCount, indices, count);
    }

    void SetClipRect(std::optional<std::array<int, 4>> xywh) override {
        if (!xywh) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        const auto& c = *xywh;
        SDL_Rect r{c[0], c[1], std::max(c[2], 0), std::max(c[3], 0)};
        SDL_RenderSetClipRect(renderer_, &r);
    }

    void EndFrame() override {
        SDL_RenderPresent(renderer_);
        ++frame_;
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (frame_ - it->second.lastUsed > kEvictFrames) {
                for (Level& level : it->second.levels) SDL_DestroyTexture(level.texture);
                it = textures_.erase(it);
            } else {
                ++it;
            }
        }
    }

    bool CapturePng(const std::string& path, int factor) override {
        int w = width_, h = height_;
        if (w <= 0 || h <= 0) return false;
        int f = std::clamp(factor, 1, 16);
        f = std::max(1, std::min({f, kMaxSide / w, kMaxSide / h}));
        pixels_.resize(static_cast<size_t>(w) * h * 4);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, pixels_.data(),
                                 w * 4) != 0) {
            Diagnostic(std::string("cannot read back the frame: ") + SDL_GetError());
            return false;
        }
        // What was on screen was opaque, whatever the target kept in its alpha bits.
        for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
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
        while (SDL_PollEvent(&e)) Translate(e, out);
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

    int CachedTextureCount() const override { return static_cast<int>(textures_.size()); }

  private:
    struct Level {
        int kx = 0, ky = 0;
        SDL_Texture* texture = nullptr;
    };
    struct CachedImage {
        std::uint64_t imageId = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
        std::vector<Level> levels;
    };

    void UpdateSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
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

    void ReportOnce(bool& reported, const std::string& line) {
        if (reported) return;
        reported = true;
        Diagnostic(line);
    }

    void DropTextures() {
        for (auto& [image, cached] : textures_)
            for (Level& level : cached.levels) SDL_DestroyTexture(level.texture);
        textures_.clear();
    }

    bool Drawable(const Image& image) {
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
    // Level (kx, ky) is the image halved kx times across and ky times down, made on first use.
    SDL_Texture* TextureFor(const Image& image, int kx, int ky) {
        auto found = textures_.find(&image);
        SDL_Texture* reuse = nullptr;
        if (found == textures_.end() || found->second.imageId != image.id) {
            if (!Drawable(image)) return nullptr;
            CachedImage& entry = textures_[&image];
            for (Level& level : entry.levels) {
                bool sameBase = level.kx == 0 && level.ky == 0 && entry.width == image.width &&
                                entry.height == image.height;
                if (sameBase)
                    reuse = level.texture;
                else
                    SDL_DestroyTexture(level.texture);
            }
            entry.levels.clear();
            if (reuse) {
                SDL_UpdateTexture(reuse, nullptr, image.rgba.data(), image.width * 4);
                entry.levels.push_back({0, 0, reuse});
            }
            entry.imageId = image.id;
            entry.width = image.width;
            entry.height = image.height;
            found = textures_.find(&image);
        }
        CachedImage& entry = found->second;
        entry.lastUsed = frame_;
        for (const Level& level : entry.levels)
            if (level.kx == kx && level.ky == ky) return level.texture;
        SDL_Texture* texture = MakeLevel(image, kx, ky);
        if (!texture) {
            if (entry.levels.empty()) textures_.erase(found);
            return nullptr;
        }
        entry.levels.push_back({kx, ky, texture});
        return texture;
    }

    SDL_Texture* MakeLevel(const Image& image, int kx, int ky) {
        int w = std::max(1, image.width >> kx), h = std::max(1, image.height >> ky);
        const std::uint8_t* pixels = image.rgba.data();
        if (w != image.width || h != image.height) {
            Reduce(image, w, h, levelPixels_);
            pixels = levelPixels_.data();
        }
        SDL_Texture* texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!texture) {
            ReportOnce(badImageReported_, "cannot make a texture of " + std::to_string(w) + "x" +
                                              std::to_string(h) + ": " + SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
        SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
        return texture;
    }

    Vec2 PointToPixels(float x, float y) const { return {x * pointScaleX_, y * pointScaleY_}; }

    // Touch fingers get the lowest free index while they are down, so ids stay small.
    int FingerSlot(SDL_TouchID touch, SDL_FingerID finger, bool claim) {
        for (size_t i = 0; i < fingers_.size(); ++i)
            if (fingers_[i] && fingers_[i]->first == touch && fingers_[i]->second == finger)
                return static_cast<int>(i);
        if (!claim) return -1;
        for (size_t i = 0; i < fingers_.size(); ++i) {
            if (!fingers_[i]) {
                fingers_[i] = std::make_pair(touch, finger);
                return static_cast<int>(i);
            }
        }
        fingers_.emplace_back(std::make_pair(touch, finger));
        return static_cast<int>(fingers_.size() - 1);
    }

    void Translate(const SDL_Event& e, std::vector<InputEvent>& out) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = InputEvent::Type::Quit;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them are dropped.
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    return;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                        : InputEvent::Type::PointerUp;
                ev.position =
                    PointToPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) return;
                ev.type = InputEvent::Type::PointerMove;
                ev.position =
                    PointToPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int slot =
                    FingerSlot(e.tfinger.touchId, e.tfinger.fingerId, e.type != SDL_FINGERUP);
                if (slot < 0) return;
                if (e.type == SDL_FINGERUP) fingers_[static_cast<size_t>(slot)].reset();
                ev.type = e.type == SDL_FINGERDOWN ? InputEvent::Type::PointerDown
                          : e.type == SDL_FINGERUP ? InputEvent::Type::PointerUp
                                                   : InputEvent::Type::PointerMove;
                ev.pointerId = 1 + slot;
                ev.position = {e.tfinger.x * width_, e.tfinger.y * height_};
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                ev.type =
                    e.type == SDL_KEYDOWN ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
                ev.key = MapKey(e.key.keysym.sym);
                ev.repeat = e.key.repeat != 0;
                break;
            case SDL_RENDER_DEVICE_RESET:
                // The renderer lost its textures; they are made again on their next draw.
                DropTextures();
                return;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != SDL_GetWindowID(window_)) return;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        ev.type = InputEvent::Type::Quit;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        ev.type = InputEvent::Type::FocusLost;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        ev.type = InputEvent::Type::FocusGained;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        ev.type = InputEvent::Type::Minimized;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        ev.type = InputEvent::Type::Restored;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        UpdateSize();
                        ev.type = InputEvent::Type::Resized;
                        ev.position = {static_cast<float>(width_), static_cast<float>(height_)};
                        break;
                    default:
                        return;
                }
                break;
            default:
                return;
        }
        out.push_back(ev);
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    int width_ = 0, height_ = 0;
    float pointScaleX_ = 1, pointScaleY_ = 1;
    Uint64 start_ = 0;
    double frequency_ = 1;
    std::uint64_t frame_ = 0;
    std::unordered_map<const Image*, CachedImage> textures_;
    std::vector<std::uint8_t> levelPixels_;
    std::vector<SDL_Vertex> scratch_;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::optional<std::pair<SDL_TouchID, SDL_FingerID>>> fingers_;
    bool badImageReported_ = false, badIndexReported_ = false, badPositionReported_ = false;
};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

}  // namespace

std::unique_ptr<RenderDevice> CreateSdlWindowDevice(const WindowOptions& options,
                                                    std::string* error) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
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
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!window) {
        SetError(error, std::string("cannot create a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    Uint32 accelerated = SDL_RENDERER_ACCELERATED;
    if (options.vsync) accelerated |= SDL_RENDERER_PRESENTVSYNC;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, accelerated);
    if (!renderer) {
        std::string why = SDL_GetError();
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer) Diagnostic("no accelerated renderer (" + why + "); drawing in software");
    }
    if (!renderer) {
        SetError(error, std::string("cannot create a renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return std::make_unique<SdlRenderDevice>(window, renderer, nullptr);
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool real = !IsFakeDriver(SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

}  // namespace engine
