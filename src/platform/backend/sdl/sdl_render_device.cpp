#include "platform/backend/sdl/sdl_render_device.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/backend/stb/png_writer.h"
#include "platform/log.h"
#include "platform/quiet_stderr.h"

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
int Halvings(int side, float drawn) {
    int k = 0;
    while (k < 30 && (side >> (k + 1)) >= std::max(drawn, 1.0f)) ++k;
    return k;
}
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

// A 32-bit surface with 8-bit colour channels, written directly. aShift is the byte the colour
// channels leave free (the surface's alpha or unused bits).
struct Target {
    std::uint32_t* pixels = nullptr;
    int pitchWords = 0, width = 0, height = 0;
    int rShift = 16, gShift = 8, bShift = 0, aShift = 24;
    std::uint32_t alphaBits = 0;
};

std::optional<Target> TargetOf(SDL_Surface* s) {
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
    Target t;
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

// Texels premultiplied by alpha and packed in the target's channel order, so a blend works on
// whole words. A one-texel border repeats the edge texels all round: filtering that reaches past
// the edge reads the border instead of clamping every coordinate.
struct Texels {
    int width = 0, height = 0;  // without the border
    int stride = 0;             // words per bordered row
    std::vector<std::uint32_t> px;
    const std::uint32_t* Origin() const { return px.data() + stride + 1; }  // texel (0, 0)
};

void Premultiply(const std::uint8_t* rgba, int w, int h, const Target& t, Texels& out) {
    out.width = w;
    out.height = h;
    out.stride = w + 2;
    out.px.resize(static_cast<size_t>(out.stride) * (h + 2));
    std::vector<std::uint32_t> row(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
            std::uint32_t a = p[3];
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            row[x] = (pm(p[0]) << t.rShift) | (pm(p[1]) << t.gShift) | (pm(p[2]) << t.bShift) |
                     (a << t.aShift);
        }
        std::uint32_t* dst = &out.px[static_cast<size_t>(y + 1) * out.stride];
        dst[0] = row[0];
        std::copy(row.begin(), row.end(), dst + 1);
        dst[w + 1] = row[w - 1];
    }
    std::copy_n(&out.px[out.stride], out.stride, out.px.begin());
    std::copy_n(&out.px[static_cast<size_t>(h) * out.stride], out.stride,
                &out.px[static_cast<size_t>(h + 1) * out.stride]);
}

// Blend of two packed texels, w in 0..256 towards b; two channels per multiply.
inline std::uint32_t LerpTexel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t iw = 256 - w;
    std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// Bilinear sample from the four texels around it; flat areas (most of the game's art) need no
// filtering, and filtering a flat area would give the same texel back.
inline std::uint32_t Sample(const std::uint32_t* p, int stride, std::uint32_t wx,
                            std::uint32_t wy) {
    const std::uint32_t t00 = p[0], t01 = p[1], t10 = p[stride], t11 = p[stride + 1];
    if (((t00 ^ t01) | (t00 ^ t10) | (t00 ^ t11)) == 0) return t00;
    return LerpTexel(LerpTexel(t00, t01, wx), LerpTexel(t10, t11, wx), wy);
}

// Each byte of a packed texel times its factor in 0..256, rounded down.
inline std::uint32_t Modulate(std::uint32_t t, const std::uint32_t* f) {
    return (((t & 0xFF) * f[0]) >> 8) | ((((t >> 8) & 0xFF) * f[1]) & 0xFF00u) |
           ((((t >> 16) & 0xFF) * f[2] << 8) & 0xFF0000u) |
           (((t >> 24) * f[3] << 16) & 0xFF000000u);
}

// Two 8-bit channels held 16 bits apart, each times keep / 255, rounded: the same as
// ((c * keep + 128) * 257) >> 16 per channel.
inline std::uint32_t ScalePair(std::uint32_t pair, std::uint32_t keep) {
    std::uint32_t v = pair * keep + 0x00800080u;
    return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Premultiplied "over". No byte carries into the next: a premultiplied channel never exceeds its
// alpha, and what is kept of the destination never exceeds 255 minus that alpha.
inline std::uint32_t Over(std::uint32_t src, std::uint32_t alpha, std::uint32_t dst) {
    if (alpha >= 255) return src;
    std::uint32_t keep = 255 - alpha;
    return src + ScalePair(dst & 0x00FF00FFu, keep) +
           (ScalePair((dst >> 8) & 0x00FF00FFu, keep) << 8);
}

#if defined(__SSE2__)
// Whether the four-pixel path below can take a draw: alpha in the top byte, and texel rows and
// columns that fit the 16-bit multiply that finds texel addresses.
bool FourAtATime(const Target& t, const Texels& tex) {
    return t.aShift == 24 && tex.stride <= 32767 && tex.height <= 32767;
}

// The inside of a row four pixels at a time, two pixels of 16-bit channels per register, with
// the same integer steps as the one-pixel loop so both give the same bytes. Returns the pixels
// done, a multiple of four; the rest are left to the one-pixel loop.
int InteriorFour(std::uint32_t* row, int count, std::uint32_t fx, std::uint32_t fy,
                 std::uint32_t dfx, std::uint32_t dfy, const std::uint32_t* origin, int stride,
                 const std::uint32_t* factors, std::uint32_t colourBits, std::uint32_t opaque) {
    auto i32 = [](std::uint32_t v) { return static_cast<int>(v); };
    auto i16 = [](std::uint32_t v) { return static_cast<short>(v); };
    const __m128i zero = _mm_setzero_si128();
    const __m128i lowByte = _mm_set1_epi32(0xFF);
    const __m128i highHalf = _mm_set1_epi32(i32(0xFFFF0000u));
    // Texel index = column + row * stride, from the 16-bit column and row of each lane.
    const __m128i rowStep = _mm_set1_epi32(i32((static_cast<std::uint32_t>(stride) << 16) | 1u));
    const __m128i tint =
        _mm_setr_epi16(i16(factors[0]), i16(factors[1]), i16(factors[2]), i16(factors[3]),
                       i16(factors[0]), i16(factors[1]), i16(factors[2]), i16(factors[3]));
    const __m128i full = _mm_set1_epi16(256), c255 = _mm_set1_epi16(255);
    const __m128i c128 = _mm_set1_epi16(128), c257 = _mm_set1_epi16(257);
    const __m128i keepBits = _mm_set1_epi32(i32(colourBits)), setBits = _mm_set1_epi32(i32(opaque));
    __m128i vfx = _mm_setr_epi32(i32(fx), i32(fx + dfx), i32(fx + 2 * dfx), i32(fx + 3 * dfx));
    __m128i vfy = _mm_setr_epi32(i32(fy), i32(fy + dfy), i32(fy + 2 * dfy), i32(fy + 3 * dfy));
    const __m128i stepX = _mm_set1_epi32(i32(4 * dfx)), stepY = _mm_set1_epi32(i32(4 * dfy));
    auto load2 = [](const std::uint32_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    // Weights 0..255 of four lanes, each spread over its pixel's four channels: pixels a, b and
    // c, d.
    auto spread = [&](__m128i f, __m128i* ab, __m128i* cd) {
        __m128i w = _mm_and_si128(_mm_srli_epi32(f, 8), lowByte);
        w = _mm_or_si128(w, _mm_slli_epi32(w, 16));
        *ab = _mm_unpacklo_epi32(w, w);
        *cd = _mm_unpackhi_epi32(w, w);
    };
    auto lerp = [&](__m128i a, __m128i b, __m128i w) {
        return _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(a, _mm_sub_epi16(full, w)), _mm_mullo_epi16(b, w)), 8);
    };
    auto lo = [&](__m128i v) { return _mm_unpacklo_epi8(v, zero); };
    auto hi = [&](__m128i v) { return _mm_unpackhi_epi8(v, zero); };

    int n = 0;
    for (; n + 4 <= count;
         n += 4, vfx = _mm_add_epi32(vfx, stepX), vfy = _mm_add_epi32(vfy, stepY)) {
        const __m128i at = _mm_madd_epi16(
            _mm_or_si128(_mm_and_si128(vfy, highHalf), _mm_srli_epi32(vfx, 16)), rowStep);
        alignas(16) std::int32_t idx[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(idx), at);
        const std::uint32_t *p0 = origin + idx[0], *p1 = origin + idx[1];
        const std::uint32_t *p2 = origin + idx[2], *p3 = origin + idx[3];
        const __m128i topAB = _mm_unpacklo_epi32(load2(p0), load2(p1));
        const __m128i topCD = _mm_unpacklo_epi32(load2(p2), load2(p3));
        const __m128i botAB = _mm_unpacklo_epi32(load2(p0 + stride), load2(p1 + stride));
        const __m128i botCD = _mm_unpacklo_epi32(load2(p2 + stride), load2(p3 + stride));
        const __m128i t00 = _mm_unpacklo_epi64(topAB, topCD),
                      t01 = _mm_unpackhi_epi64(topAB, topCD);
        const __m128i t10 = _mm_unpacklo_epi64(botAB, botCD),
                      t11 = _mm_unpackhi_epi64(botAB, botCD);
        const __m128i any = _mm_or_si128(_mm_or_si128(t00, t01), _mm_or_si128(t10, t11));
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) == 0xFFFF) continue;

        __m128i ab, cd;
        const __m128i same =
            _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(t00, t01), _mm_cmpeq_epi32(t00, t10)),
                          _mm_cmpeq_epi32(t00, t11));
        if (_mm_movemask_epi8(same) == 0xFFFF) {
            ab = lo(t00);
            cd = hi(t00);
        } else {
            __m128i wxAB, wxCD, wyAB, wyCD;
            spread(vfx, &wxAB, &wxCD);
            spread(vfy, &wyAB, &wyCD);
            ab = lerp(lerp(lo(t00), lo(t01), wxAB), lerp(lo(t10), lo(t11), wxAB), wyAB);
            cd = lerp(lerp(hi(t00), hi(t01), wxCD), lerp(hi(t10), hi(t11), wxCD), wyCD);
        }
        ab = _mm_srli_epi16(_mm_mullo_epi16(ab, tint), 8);
        cd = _mm_srli_epi16(_mm_mullo_epi16(cd, tint), 8);
        const __m128i alphaAB = _mm_shufflehi_epi16(_mm_shufflelo_epi16(ab, 0xFF), 0xFF);
        const __m128i alphaCD = _mm_shufflehi_epi16(_mm_shufflelo_epi16(cd, 0xFF), 0xFF);
        __m128i* dst = reinterpret_cast<__m128i*>(row + n);
        __m128i out;
        if (_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(alphaAB, c255),
                                            _mm_cmpeq_epi16(alphaCD, c255))) == 0xFFFF) {
            out = _mm_packus_epi16(ab, cd);
        } else {
            const __m128i d = _mm_loadu_si128(dst);
            auto keep = [&](__m128i dc, __m128i alpha) {
                return _mm_mulhi_epu16(
                    _mm_add_epi16(_mm_mullo_epi16(dc, _mm_sub_epi16(c255, alpha)), c128), c257);
            };
            out = _mm_packus_epi16(_mm_add_epi16(ab, keep(lo(d), alphaAB)),
                                   _mm_add_epi16(cd, keep(hi(d), alphaCD)));
        }
        _mm_storeu_si128(dst, _mm_or_si128(_mm_and_si128(out, keepBits), setBits));
    }
    return n;
}
#endif

// The pixels whose centres x + 0.5 satisfy |a * (x + 0.5 - c) + b| < limit, narrowing [lo, hi);
// inverse is 1 / a, or 0 when a is too small to divide by. inner: only pixels that satisfy it
// for certain, give or take float rounding; otherwise all that may.
void NarrowSpan(float inverse, float b, float limit, float c, bool inner, int* lo, int* hi) {
    if (limit <= 0) {
        *hi = *lo;
        return;
    }
    if (inverse == 0) {
        if (std::fabs(b) >= limit) *hi = *lo;
        return;
    }
    float e0 = (-limit - b) * inverse, e1 = (limit - b) * inverse;
    if (e0 > e1) std::swap(e0, e1);
    if (inner) {
        constexpr float kSlack = 1e-3f;
        *lo = std::max(*lo, static_cast<int>(std::ceil(e0 + c - 0.5f + kSlack)));
        *hi = std::min(*hi, static_cast<int>(std::floor(e1 + c - 0.5f - kSlack)) + 1);
    } else {
        *lo = std::max(*lo, static_cast<int>(std::floor(e0 + c - 0.5f)));
        *hi = std::min(*hi, static_cast<int>(std::ceil(e1 + c - 0.5f)) + 1);
    }
}

// Draws a textured quad over the target with bilinear filtering (edges clamped), tint and
// premultiplied "over" blending. The quad's own edges are antialiased over one screen pixel
// whatever the scale, which SDL's software renderer does not do. clip is x0, y0, x1, y1.
// Each row splits into the pixels inside the quad by a pixel or more, which need no coverage and
// whose samples stay within the texels' border, and the few at its edges, which get both.
void DrawQuad(const Target& t, const std::array<int, 4>& clip, const Texels& tex, Vec2 centre,
              Vec2 size, float angleCcwDeg, Color tint) {
    float hw = std::fabs(size.x) * 0.5f, hh = std::fabs(size.y) * 0.5f;
    float rad = angleCcwDeg * kDegToRad;
    float c = std::cos(rad), s = std::sin(rad);
    // Screen y points down, so a counter-clockwise turn takes the quad's x axis towards -y.
    const Vec2 ax{c, -s}, ay{s, c};
    const float texPerU = tex.width / (2 * hw), texPerV = tex.height / (2 * hh);
    const bool flipX = size.x < 0, flipY = size.y < 0;
    const float ex = hw * std::fabs(c) + hh * std::fabs(s) + 1;
    const float ey = hw * std::fabs(s) + hh * std::fabs(c) + 1;
    int y0 = std::max(clip[1], static_cast<int>(std::floor(centre.y - ey)));
    int y1 = std::min(clip[3], static_cast<int>(std::ceil(centre.y + ey)));
    int bx0 = std::max(clip[0], static_cast<int>(std::floor(centre.x - ex)));
    int bx1 = std::min(clip[2], static_cast<int>(std::ceil(centre.x + ex)));
    if (y0 >= y1 || bx0 >= bx1) return;

    // Tint in 0..256 steps; colour factors carry the tint's alpha as the texels are premultiplied.
    const float ta = Clamp01(tint.a);
    const int ma = static_cast<int>(std::lround(ta * 256));
    const int mr = static_cast<int>(std::lround(Clamp01(tint.r) * ta * 256));
    const int mg = static_cast<int>(std::lround(Clamp01(tint.g) * ta * 256));
    const int mb = static_cast<int>(std::lround(Clamp01(tint.b) * ta * 256));
    // Factors by byte position of the packed texels.
    std::uint32_t factors[4];
    factors[t.rShift / 8] = static_cast<std::uint32_t>(mr);
    factors[t.gShift / 8] = static_cast<std::uint32_t>(mg);
    factors[t.bShift / 8] = static_cast<std::uint32_t>(mb);
    factors[t.aShift / 8] = static_cast<std::uint32_t>(ma);
    const int as = t.aShift;
    const std::uint32_t colourBits = ~(0xFFu << as), opaque = t.alphaBits;
    const int maxX = tex.width - 1, maxY = tex.height - 1, stride = tex.stride;
    const std::uint32_t* origin = tex.Origin();
#if defined(__SSE2__)
    const bool four = FourAtATime(t, tex);
#endif

    const float invX = std::fabs(ax.x) < 1e-6f ? 0.0f : 1.0f / ax.x;
    const float invY = std::fabs(ay.x) < 1e-6f ? 0.0f : 1.0f / ay.x;

    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f - centre.y;
        int x0 = bx0, x1 = bx1;
        NarrowSpan(invX, py * ax.y, hw + 0.5f, centre.x, false, &x0, &x1);
        NarrowSpan(invY, py * ay.y, hh + 0.5f, centre.x, false, &x0, &x1);
        if (x0 >= x1) continue;
        int i0 = x0, i1 = x1;
        NarrowSpan(invX, py * ax.y, hw - 0.5f, centre.x, true, &i0, &i1);
        NarrowSpan(invY, py * ay.y, hh - 0.5f, centre.x, true, &i0, &i1);
        if (i0 >= i1) i0 = i1 = x1;

        std::uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitchWords;
        const float px = x0 + 0.5f - centre.x;
        const float u0 = px * ax.x + py * ax.y, v0 = px * ay.x + py * ay.y;
        // Texel coordinates walk in 16.16 fixed point along the row; no floor() per pixel.
        float tx = (u0 + hw) * texPerU, ty = (v0 + hh) * texPerV;
        float dtx = ax.x * texPerU, dty = ay.x * texPerV;
        if (flipX) {
            tx = tex.width - tx;
            dtx = -dtx;
        }
        if (flipY) {
            ty = tex.height - ty;
            dty = -dty;
        }
        // Unsigned so that the walk wraps rather than overflows; read back as signed below.
        const std::uint32_t fx0 = static_cast<std::uint32_t>(
            static_cast<std::int32_t>(std::lround((tx - 0.5f) * 65536.0f)));
        const std::uint32_t fy0 = static_cast<std::uint32_t>(
            static_cast<std::int32_t>(std::lround((ty - 0.5f) * 65536.0f)));
        const std::uint32_t dfx =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(dtx * 65536.0f)));
        const std::uint32_t dfy =
            static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(dty * 65536.0f)));

        auto edgePixel = [&](int x) {
            const float k = static_cast<float>(x - x0);
            const float u = u0 + k * ax.x, v = v0 + k * ay.x;
            float cu = hw + 0.5f - std::fabs(u), cv = hh + 0.5f - std::fabs(v);
            if (cu <= 0 || cv <= 0) return;
            int cover = 256;
            if (cu < 1 || cv < 1)
                cover = static_cast<int>((cu < 1 ? cu : 1.0f) * (cv < 1 ? cv : 1.0f) * 256);
            if (cover <= 0) return;
            const std::uint32_t step = static_cast<std::uint32_t>(x - x0);
            const std::int32_t fx = static_cast<std::int32_t>(fx0 + step * dfx);
            const std::int32_t fy = static_cast<std::int32_t>(fy0 + step * dfy);
            // The border stands for the clamped texel one step beyond each edge.
            int ix = std::clamp(fx >> 16, -1, maxX), iy = std::clamp(fy >> 16, -1, maxY);
            std::uint32_t texel = Sample(origin + iy * stride + ix, stride,
                                         (static_cast<std::uint32_t>(fx) >> 8) & 0xFF,
                                         (static_cast<std::uint32_t>(fy) >> 8) & 0xFF);
            if (texel == 0) return;
            std::uint32_t f[4];
            for (int i = 0; i < 4; ++i)
                f[i] = cover < 256 ? (factors[i] * static_cast<std::uint32_t>(cover)) >> 8
                                   : factors[i];
            texel = Modulate(texel, f);
            if (texel == 0) return;
            row[x] = (Over(texel, (texel >> as) & 0xFF, row[x]) & colourBits) | opaque;
        };

        for (int x = x0; x < i0; ++x) edgePixel(x);
        std::uint32_t fx = fx0 + static_cast<std::uint32_t>(i0 - x0) * dfx;
        std::uint32_t fy = fy0 + static_cast<std::uint32_t>(i0 - x0) * dfy;
        int x = i0;
#if defined(__SSE2__)
        if (four) {
            const int done = InteriorFour(row + i0, i1 - i0, fx, fy, dfx, dfy, origin, stride,
                                          factors, colourBits, opaque);
            x += done;
            fx += static_cast<std::uint32_t>(done) * dfx;
            fy += static_cast<std::uint32_t>(done) * dfy;
        }
#endif
        for (; x < i1; ++x, fx += dfx, fy += dfy) {
            const int ix = static_cast<std::int32_t>(fx) >> 16;
            const int iy = static_cast<std::int32_t>(fy) >> 16;
            std::uint32_t texel =
                Sample(origin + iy * stride + ix, stride, (fx >> 8) & 0xFF, (fy >> 8) & 0xFF);
            if (texel == 0) continue;
            texel = Modulate(texel, factors);
            if (texel == 0) continue;
            row[x] = (Over(texel, (texel >> as) & 0xFF, row[x]) & colourBits) | opaque;
        }
        for (; x < x1; ++x) edgePixel(x);
    }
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
        UpdateSize();
    }

    ~SdlRenderDevice() override {
        DropTextures();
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
        int kx = Halvings(image.width, w), ky = Halvings(image.height, h);
        float turn = Repeat(angleCcwDeg, 360.0f);
        if (turn == 360.0f) turn = 0.0f;

        if (target_) {
            // SDL's software renderer turns pictures slowly and loses their last row and
            // column; a modulated blit costs several times a plain one. One pass does it all.
            const Texels* texels = TexelsFor(image, kx, ky);
            if (!texels) return;
            SDL_RenderFlush(renderer_);
            std::array<int, 4> clip{0, 0, target_->width, target_->height};
            if (clip_) {
                clip[0] = std::max(clip[0], clip_->x);
                clip[1] = std::max(clip[1], clip_->y);
                clip[2] = std::min(clip[2], clip_->x + clip_->w);
                clip[3] = std::min(clip[3], clip_->y + clip_->h);
            }
            DrawQuad(*target_, clip, *texels, centre, size, turn, tint);
            return;
        }

        SDL_Texture* texture = TextureFor(image, kx, ky);
        if (!texture) return;
        SDL_SetTextureColorMod(texture, ToByte(tint.r), ToByte(tint.g), ToByte(tint.b));
        SDL_SetTextureAlphaMod(texture, alpha);
        SDL_FRect dst{centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
        int flip = SDL_FLIP_NONE;
        if (size.x < 0) flip |= SDL_FLIP_HORIZONTAL;
        if (size.y < 0) flip |= SDL_FLIP_VERTICAL;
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
        SDL_Texture* texture = nullptr;
        if (image) {
            texture = TextureFor(*image, 0, 0);
            if (!texture) return;
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
        }
        SDL_RenderGeometry(renderer_, texture, vertices_.data(), vertexCount, indices, count);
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
        SDL_RenderPresent(renderer_);
        if (window_ && surface_) SDL_UpdateWindowSurface(window_);
        ++frame_;
        for (auto it = textures_.begin(); it != textures_.end();) {
            if (frame_ - it->second.lastUsed > kEvictFrames) {
                for (Level& level : it->second.levels)
                    if (level.texture) SDL_DestroyTexture(level.texture);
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
        // A size change can show before its event does; the frame about to run lays out for
        // the size it will be drawn at.
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && (w != width_ || h != height_)) {
            UpdateSize();
            InputEvent resized;
            resized.type = InputEvent::Type::Resized;
            resized.position = {static_cast<float>(width_), static_cast<float>(height_)};
            out.push_back(resized);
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

    int CachedTextureCount() const override { return static_cast<int>(textures_.size()); }

  private:
    // One size of an image: an SDL texture and/or premultiplied texels, each made on first use.
    struct Level {
        int kx = 0, ky = 0;
        SDL_Texture* texture = nullptr;
        Texels texels;
    };
    struct CachedImage {
        std::uint64_t imageId = 0;
        std::uint64_t lastUsed = 0;
        std::vector<Level> levels;
    };

    void UpdateSize() {
        if (window_ && surface_) {
            // A resized window hands out a new surface; the renderer drawing into the old
            // one, and its textures, go with it.
            SDL_Surface* now = SDL_GetWindowSurface(window_);
            if (now && now != surface_) {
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

    void ReportOnce(bool& reported, const std::string& line) {
        if (reported) return;
        reported = true;
        Diagnostic(line);
    }

    void DropTextures() {
        for (auto& [image, cached] : textures_)
            for (Level& level : cached.levels)
                if (level.texture) SDL_DestroyTexture(level.texture);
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
    // Level (kx, ky) is the image halved kx times across and ky times down.
    Level* LevelFor(const Image& image, int kx, int ky) {
        auto found = textures_.find(&image);
        if (found == textures_.end() || found->second.imageId != image.id) {
            if (!Drawable(image)) return nullptr;
            CachedImage& entry = textures_[&image];
            for (Level& level : entry.levels)
                if (level.texture) SDL_DestroyTexture(level.texture);
            entry.levels.clear();
            entry.imageId = image.id;
            found = textures_.find(&image);
        }
        CachedImage& entry = found->second;
        entry.lastUsed = frame_;
        for (Level& level : entry.levels)
            if (level.kx == kx && level.ky == ky) return &level;
        entry.levels.push_back(Level{kx, ky, nullptr, {}});
        return &entry.levels.back();
    }

    // Pixels of a level as straight RGBA; the image's own bytes for level (0, 0).
    const std::uint8_t* LevelPixels(const Image& image, int kx, int ky, int* w, int* h) {
        *w = std::max(1, image.width >> kx);
        *h = std::max(1, image.height >> ky);
        if (*w == image.width && *h == image.height) return image.rgba.data();
        Reduce(image, *w, *h, levelPixels_);
        return levelPixels_.data();
    }

    const Texels* TexelsFor(const Image& image, int kx, int ky) {
        Level* level = LevelFor(image, kx, ky);
        if (!level) return nullptr;
        if (level->texels.px.empty()) {
            int w = 0, h = 0;
            const std::uint8_t* rgba = LevelPixels(image, kx, ky, &w, &h);
            Premultiply(rgba, w, h, *target_, level->texels);
        }
        return &level->texels;
    }

    SDL_Texture* TextureFor(const Image& image, int kx, int ky) {
        Level* level = LevelFor(image, kx, ky);
        if (!level) return nullptr;
        if (level->texture) return level->texture;
        int w = 0, h = 0;
        const std::uint8_t* rgba = LevelPixels(image, kx, ky, &w, &h);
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
        level->texture = texture;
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
    std::optional<Target> target_;  // set when DrawImage writes the surface itself
    std::optional<SDL_Rect> clip_;
    int width_ = 0, height_ = 0;
    float pointScaleX_ = 1, pointScaleY_ = 1;
    Uint64 start_ = 0;
    double frequency_ = 1;
    std::uint64_t frame_ = 0;
    std::unordered_map<const Image*, CachedImage> textures_;
    std::vector<std::uint8_t> levelPixels_;
    std::vector<SDL_Vertex> vertices_;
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
    SDL_Surface* surface = nullptr;
    SDL_RendererInfo info;
    if (renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
        (info.flags & SDL_RENDERER_SOFTWARE) != 0) {
        // SDL's own software renderer (e.g. chosen by SDL_RENDER_DRIVER): draw as below instead.
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
        SDL_SetError("only a software renderer");
    }
    if (!renderer) {
        // Drawn like the offscreen screen: into the window's own surface.
        std::string why = SDL_GetError();
        surface = SDL_GetWindowSurface(window);
        if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) surface = nullptr;
        if (renderer) Diagnostic("no accelerated renderer (" + why + "); drawing in software");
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
