#include "platform/backend/soft/rasteriser.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Eight pixels at a time where the processor has AVX2, chosen when the program runs.
#if defined(__SSE2__) && defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define TWIRLIX_SOFT_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine::soft {
namespace {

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
bool FourAtATime(const Target& t, const TexelRect& tex) {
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

#if defined(TWIRLIX_SOFT_AVX2)
#define TWIRLIX_AVX2 __attribute__((target("avx2")))

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Two texels side by side at each of two places a, b: a0 b0 a1 b1.
TWIRLIX_AVX2 inline __m128i Pair(const std::uint32_t* a, const std::uint32_t* b) {
    return _mm_unpacklo_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(a)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b)));
}
TWIRLIX_AVX2 inline __m256i Halves(__m128i low, __m128i high) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}
// Weights 0..255 of the eight lanes, each spread over its pixel's four channels.
TWIRLIX_AVX2 inline void Spread(__m256i f, __m256i* ab, __m256i* cd) {
    __m256i w = _mm256_and_si256(_mm256_srli_epi32(f, 8), _mm256_set1_epi32(0xFF));
    w = _mm256_or_si256(w, _mm256_slli_epi32(w, 16));
    *ab = _mm256_unpacklo_epi32(w, w);
    *cd = _mm256_unpackhi_epi32(w, w);
}
TWIRLIX_AVX2 inline __m256i Lerp(__m256i a, __m256i b, __m256i w) {
    const __m256i iw = _mm256_sub_epi16(_mm256_set1_epi16(256), w);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, iw), _mm256_mullo_epi16(b, w)),
                             8);
}
TWIRLIX_AVX2 inline __m256i Lo(__m256i v) {
    return _mm256_unpacklo_epi8(v, _mm256_setzero_si256());
}
TWIRLIX_AVX2 inline __m256i Hi(__m256i v) {
    return _mm256_unpackhi_epi8(v, _mm256_setzero_si256());
}
TWIRLIX_AVX2 inline __m256i Alphas(__m256i v) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF);
}
// What is kept of destination channels dc under alpha: dc * (255 - alpha) / 255, rounded.
TWIRLIX_AVX2 inline __m256i Keep(__m256i dc, __m256i alpha) {
    const __m256i inverse = _mm256_sub_epi16(_mm256_set1_epi16(255), alpha);
    return _mm256_mulhi_epu16(
        _mm256_add_epi16(_mm256_mullo_epi16(dc, inverse), _mm256_set1_epi16(128)),
        _mm256_set1_epi16(257));
}

// The texels at offsets `at` (0..15) from p, for eight pixels.
TWIRLIX_AVX2 inline __m256i Pick(const std::uint32_t* p, __m256i at) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8));
    return _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(low, at),
                              _mm256_permutevar8x32_epi32(high, at),
                              _mm256_cmpgt_epi32(at, _mm256_set1_epi32(7)));
}

// InteriorFour's steps on eight pixels: each 128-bit half of a register holds what one of its
// registers holds (pixels 0-3 in the low half, 4-7 in the high one), so the bytes are the same.
// end: the end of the texels. A row that walks along one pair of texel rows (dfy == 0) less
// than two texels a pixel reads the sixteen texels from its first pixel's on at once.
TWIRLIX_AVX2 int InteriorEight(std::uint32_t* row, int count, std::uint32_t fx, std::uint32_t fy,
                               std::uint32_t dfx, std::uint32_t dfy, const std::uint32_t* origin,
                               int stride, const std::uint32_t* end, const std::uint32_t* factors,
                               std::uint32_t colourBits, std::uint32_t opaque) {
    const bool along = dfy == 0 && dfx < 2 * 65536;
    const std::uint32_t* texelRow = origin + (static_cast<std::int32_t>(fy) >> 16) * stride;
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i highHalf = _mm256_set1_epi32(static_cast<int>(0xFFFF0000u));
    const __m256i rowStep =
        _mm256_set1_epi32(static_cast<int>((static_cast<std::uint32_t>(stride) << 16) | 1u));
    const short f0 = static_cast<short>(factors[0]), f1 = static_cast<short>(factors[1]);
    const short f2 = static_cast<short>(factors[2]), f3 = static_cast<short>(factors[3]);
    const __m256i tint =
        _mm256_setr_epi16(f0, f1, f2, f3, f0, f1, f2, f3, f0, f1, f2, f3, f0, f1, f2, f3);
    const __m256i c255 = _mm256_set1_epi16(255);
    const __m256i keepBits = _mm256_set1_epi32(static_cast<int>(colourBits));
    const __m256i setBits = _mm256_set1_epi32(static_cast<int>(opaque));
    alignas(32) std::uint32_t startX[8], startY[8];
    for (std::uint32_t k = 0; k < 8; ++k) startX[k] = fx + k * dfx, startY[k] = fy + k * dfy;
    __m256i vfx = _mm256_load_si256(reinterpret_cast<const __m256i*>(startX));
    __m256i vfy = _mm256_load_si256(reinterpret_cast<const __m256i*>(startY));
    const __m256i stepX = _mm256_set1_epi32(static_cast<int>(8 * dfx));
    const __m256i stepY = _mm256_set1_epi32(static_cast<int>(8 * dfy));

    int n = 0;
    for (; n + 8 <= count;
         n += 8, vfx = _mm256_add_epi32(vfx, stepX), vfy = _mm256_add_epi32(vfy, stepY)) {
        __m256i t00, t01, t10, t11;
        const __m256i column = _mm256_srai_epi32(vfx, 16);
        const int first = _mm256_cvtsi256_si32(column);
        const std::uint32_t* top = texelRow + first;
        if (along && top + stride + 16 <= end) {
            const __m256i at = _mm256_sub_epi32(column, _mm256_set1_epi32(first));
            const __m256i next = _mm256_add_epi32(at, one);
            t00 = Pick(top, at);
            t01 = Pick(top, next);
            t10 = Pick(top + stride, at);
            t11 = Pick(top + stride, next);
        } else {
            const __m256i at = _mm256_madd_epi16(
                _mm256_or_si256(_mm256_and_si256(vfy, highHalf), _mm256_srli_epi32(vfx, 16)),
                rowStep);
            alignas(32) std::int32_t idx[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(idx), at);
            const std::uint32_t* p[8];
            for (int k = 0; k < 8; ++k) p[k] = origin + idx[k];
            const __m256i topAB = Halves(Pair(p[0], p[1]), Pair(p[4], p[5]));
            const __m256i topCD = Halves(Pair(p[2], p[3]), Pair(p[6], p[7]));
            const __m256i botAB =
                Halves(Pair(p[0] + stride, p[1] + stride), Pair(p[4] + stride, p[5] + stride));
            const __m256i botCD =
                Halves(Pair(p[2] + stride, p[3] + stride), Pair(p[6] + stride, p[7] + stride));
            t00 = _mm256_unpacklo_epi64(topAB, topCD);
            t01 = _mm256_unpackhi_epi64(topAB, topCD);
            t10 = _mm256_unpacklo_epi64(botAB, botCD);
            t11 = _mm256_unpackhi_epi64(botAB, botCD);
        }
        const __m256i any = _mm256_or_si256(_mm256_or_si256(t00, t01), _mm256_or_si256(t10, t11));
        // Four pixels with nothing to draw are left as they are, as InteriorFour leaves them.
        const auto empty =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, zero)));
        if (empty == 0xFFFFFFFFu) continue;
        const bool emptyLow = (empty & 0xFFFFu) == 0xFFFFu, emptyHigh = (empty >> 16) == 0xFFFFu;

        __m256i ab, cd;
        const __m256i same = _mm256_and_si256(
            _mm256_and_si256(_mm256_cmpeq_epi32(t00, t01), _mm256_cmpeq_epi32(t00, t10)),
            _mm256_cmpeq_epi32(t00, t11));
        if (_mm256_movemask_epi8(same) == -1) {
            ab = Lo(t00);
            cd = Hi(t00);
        } else {
            __m256i wxAB, wxCD, wyAB, wyCD;
            Spread(vfx, &wxAB, &wxCD);
            Spread(vfy, &wyAB, &wyCD);
            ab = Lerp(Lerp(Lo(t00), Lo(t01), wxAB), Lerp(Lo(t10), Lo(t11), wxAB), wyAB);
            cd = Lerp(Lerp(Hi(t00), Hi(t01), wxCD), Lerp(Hi(t10), Hi(t11), wxCD), wyCD);
        }
        ab = _mm256_srli_epi16(_mm256_mullo_epi16(ab, tint), 8);
        cd = _mm256_srli_epi16(_mm256_mullo_epi16(cd, tint), 8);
        const __m256i alphaAB = Alphas(ab), alphaCD = Alphas(cd);
        __m256i* dst = reinterpret_cast<__m256i*>(row + n);
        __m256i out;
        if (_mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi16(alphaAB, c255),
                                                  _mm256_cmpeq_epi16(alphaCD, c255))) == -1) {
            out = _mm256_packus_epi16(ab, cd);
        } else {
            const __m256i d = _mm256_loadu_si256(dst);
            out = _mm256_packus_epi16(_mm256_add_epi16(ab, Keep(Lo(d), alphaAB)),
                                      _mm256_add_epi16(cd, Keep(Hi(d), alphaCD)));
        }
        out = _mm256_or_si256(_mm256_and_si256(out, keepBits), setBits);
        if (emptyLow || emptyHigh) {
            const __m256i d = _mm256_loadu_si256(dst);
            out = emptyLow ? _mm256_blend_epi32(out, d, 0x0F) : _mm256_blend_epi32(out, d, 0xF0);
        }
        _mm256_storeu_si256(dst, out);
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

// What every pixel of one draw shares: the tint by byte position of the packed texels and the
// target's alpha bits.
struct Paint {
    std::uint32_t factors[4];
    std::uint32_t colourBits, opaque;
    int alphaShift;
    bool four, eight;
};

Paint PaintFor(const Target& t, const TexelRect& tex, Color tint) {
    // Tint in 0..256 steps; colour factors carry the tint's alpha as the texels are premultiplied.
    const float ta = Clamp01(tint.a);
    Paint p{};
    p.factors[t.rShift / 8] = static_cast<std::uint32_t>(std::lround(Clamp01(tint.r) * ta * 256));
    p.factors[t.gShift / 8] = static_cast<std::uint32_t>(std::lround(Clamp01(tint.g) * ta * 256));
    p.factors[t.bShift / 8] = static_cast<std::uint32_t>(std::lround(Clamp01(tint.b) * ta * 256));
    p.factors[t.aShift / 8] = static_cast<std::uint32_t>(std::lround(ta * 256));
    p.alphaShift = t.aShift;
    p.colourBits = ~(0xFFu << t.aShift);
    p.opaque = t.alphaBits;
#if defined(__SSE2__)
    p.four = FourAtATime(t, tex);
#else
    (void)tex;
    p.four = false;
#endif
#if defined(TWIRLIX_SOFT_AVX2)
    p.eight = HasAvx2();
#else
    p.eight = false;
#endif
    return p;
}

// Texel coordinates along a row in 16.16 fixed point, from its first pixel on: no floor() per
// pixel. Unsigned so that the walk wraps rather than overflows; read back as signed.
struct Walk {
    std::uint32_t fx, fy, dfx, dfy;
    std::pair<std::int32_t, std::int32_t> At(int k) const {
        const auto step = static_cast<std::uint32_t>(k);
        return {static_cast<std::int32_t>(fx + step * dfx),
                static_cast<std::int32_t>(fy + step * dfy)};
    }
};

// tx, ty: the texel coordinates at the first pixel's centre; dtx, dty: their step a pixel.
template <typename Real>
Walk WalkFrom(Real tx, Real ty, Real dtx, Real dty) {
    auto fixed = [](Real v) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 65536)));
    };
    return {fixed(tx - Real(0.5)), fixed(ty - Real(0.5)), fixed(dtx), fixed(dty)};
}

// One pixel with its texel coordinates clamped to the texels and their border, and coverage in
// 0..256.
void ClampedPixel(std::uint32_t* px, std::pair<std::int32_t, std::int32_t> f, int cover,
                  const TexelRect& tex, const Paint& p) {
    const auto [fx, fy] = f;
    // The border stands for the clamped texel one step beyond each edge.
    const int ix = std::clamp(fx >> 16, -1, tex.width - 1);
    const int iy = std::clamp(fy >> 16, -1, tex.height - 1);
    std::uint32_t texel = Sample(tex.origin + iy * tex.stride + ix, tex.stride,
                                 (static_cast<std::uint32_t>(fx) >> 8) & 0xFF,
                                 (static_cast<std::uint32_t>(fy) >> 8) & 0xFF);
    if (texel == 0) return;
    std::uint32_t f4[4];
    for (int i = 0; i < 4; ++i)
        f4[i] =
            cover < 256 ? (p.factors[i] * static_cast<std::uint32_t>(cover)) >> 8 : p.factors[i];
    texel = Modulate(texel, f4);
    if (texel == 0) return;
    *px = (Over(texel, (texel >> p.alphaShift) & 0xFF, *px) & p.colourBits) | p.opaque;
}

// `count` pixels from `row` on, fully covered, whose samples all stay within the texels and their
// border: eight or four at a time where the processor can, the rest one by one.
void Inside(std::uint32_t* row, int count, std::pair<std::int32_t, std::int32_t> start,
            const Walk& walk, const TexelRect& tex, const Paint& p) {
    if (count <= 0) return;
    auto fx = static_cast<std::uint32_t>(start.first),
         fy = static_cast<std::uint32_t>(start.second);
    const std::uint32_t dfx = walk.dfx, dfy = walk.dfy;
    const int stride = tex.stride;
    int x = 0;
#if defined(__SSE2__)
    if (p.four) {
        int done = 0;
#if defined(TWIRLIX_SOFT_AVX2)
        if (p.eight)
            done = InteriorEight(row, count, fx, fy, dfx, dfy, tex.origin, stride, tex.end,
                                 p.factors, p.colourBits, p.opaque);
#endif
        done += InteriorFour(row + done, count - done, fx + static_cast<std::uint32_t>(done) * dfx,
                             fy + static_cast<std::uint32_t>(done) * dfy, dfx, dfy, tex.origin,
                             stride, p.factors, p.colourBits, p.opaque);
        x += done;
        fx += static_cast<std::uint32_t>(done) * dfx;
        fy += static_cast<std::uint32_t>(done) * dfy;
    }
#endif
    for (; x < count; ++x, fx += dfx, fy += dfy) {
        const int ix = static_cast<std::int32_t>(fx) >> 16;
        const int iy = static_cast<std::int32_t>(fy) >> 16;
        std::uint32_t texel =
            Sample(tex.origin + iy * stride + ix, stride, (fx >> 8) & 0xFF, (fy >> 8) & 0xFF);
        if (texel == 0) continue;
        texel = Modulate(texel, p.factors);
        if (texel == 0) continue;
        row[x] = (Over(texel, (texel >> p.alphaShift) & 0xFF, row[x]) & p.colourBits) | p.opaque;
    }
}

}  // namespace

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

TexelRect Whole(const Texels& tex) {
    return {tex.Origin(), tex.width, tex.height, tex.stride, tex.px.data() + tex.px.size()};
}

void DrawQuad(const Target& t, const std::array<int, 4>& clip, const Texels& tex, Vec2 centre,
              Vec2 size, float angleCcwDeg, Color tint) {
    DrawQuad(t, clip, Whole(tex), centre, size, angleCcwDeg, tint);
}

// Each row splits into the pixels inside the quad by a pixel or more, which need no coverage and
// whose samples stay within the texels' border, and the few at its edges, which get both.
void DrawQuad(const Target& t, const std::array<int, 4>& clip, const TexelRect& tex, Vec2 centre,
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

    const Paint paint = PaintFor(t, tex, tint);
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
        const Walk walk = WalkFrom(tx, ty, dtx, dty);

        auto edgePixel = [&](int x) {
            const float k = static_cast<float>(x - x0);
            const float u = u0 + k * ax.x, v = v0 + k * ay.x;
            float cu = hw + 0.5f - std::fabs(u), cv = hh + 0.5f - std::fabs(v);
            if (cu <= 0 || cv <= 0) return;
            int cover = 256;
            if (cu < 1 || cv < 1)
                cover = static_cast<int>((cu < 1 ? cu : 1.0f) * (cv < 1 ? cv : 1.0f) * 256);
            if (cover <= 0) return;
            ClampedPixel(row + x, walk.At(x - x0), cover, tex, paint);
        };

        for (int x = x0; x < i0; ++x) edgePixel(x);
        Inside(row + i0, i1 - i0, walk.At(i0 - x0), walk, tex, paint);
        for (int x = i1; x < x1; ++x) edgePixel(x);
    }
}

std::array<float, 4> BoundsOf(const std::array<Corner, 3>& corners) {
    const Vec2 a = corners[0].position, b = corners[1].position, c = corners[2].position;
    return {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
            std::max({a.y, b.y, c.y})};
}

// Pixels whose centres lie inside the triangle, found exactly in fixed point (a centre on an edge
// goes to one side of it only, so triangles sharing an edge draw each of its pixels once); the
// texel coordinates are interpolated across it and walk along each row as in a quad.
void DrawTriangle(const Target& t, const std::array<int, 4>& clip, const TexelRect& tex,
                  const std::array<Corner, 3>& corners, Color tint) {
    constexpr double kSub = 256;  // fixed-point steps per pixel
    struct Fixed {
        std::int64_t x, y;
    };
    Fixed p[3];
    for (int i = 0; i < 3; ++i) {
        const Vec2 at = corners[static_cast<size_t>(i)].position;
        if (!(std::fabs(at.x) < 1e7f) || !(std::fabs(at.y) < 1e7f)) return;
        p[i] = {std::llround(at.x * kSub), std::llround(at.y * kSub)};
    }
    std::array<Corner, 3> c = corners;
    const std::int64_t area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0) return;
    if (area < 0) {
        std::swap(p[1], p[2]);
        std::swap(c[1], c[2]);
    }
    // Edge i runs from corner i to corner i + 1; inside, every edge function is positive. A
    // centre exactly on an edge is inside for one of the edge's two directions only.
    struct Edge {
        std::int64_t dx, dy, x0, y0;
        bool takesTies;
        bool Inside(std::int64_t px, std::int64_t py) const {
            const std::int64_t e = dx * (py - y0) - dy * (px - x0);
            return e > 0 || (e == 0 && takesTies);
        }
    };
    Edge edges[3];
    for (int i = 0; i < 3; ++i) {
        const Fixed a = p[i], b = p[(i + 1) % 3];
        edges[i] = {b.x - a.x, b.y - a.y, a.x, a.y, b.y > a.y || (b.y == a.y && b.x < a.x)};
    }
    auto inside = [&](int x, std::int64_t py) {
        const std::int64_t px = static_cast<std::int64_t>(x) * 256 + 128;
        return edges[0].Inside(px, py) && edges[1].Inside(px, py) && edges[2].Inside(px, py);
    };

    const auto [left, top, right, bottom] = BoundsOf(corners);
    const int y0 = std::max(clip[1], static_cast<int>(std::floor(top)));
    const int y1 = std::min(clip[3], static_cast<int>(std::ceil(bottom)) + 1);
    const int bx0 = std::max(clip[0], static_cast<int>(std::floor(left)));
    const int bx1 = std::min(clip[2], static_cast<int>(std::ceil(right)) + 1);
    if (y0 >= y1 || bx0 >= bx1) return;

    // Texel coordinates as planes over the screen, from the corners as drawn.
    const double ax = c[0].position.x, ay = c[0].position.y;
    const double e1x = c[1].position.x - ax, e1y = c[1].position.y - ay;
    const double e2x = c[2].position.x - ax, e2y = c[2].position.y - ay;
    const double det = e1x * e2y - e1y * e2x;
    if (det == 0) return;
    auto plane = [&](double a, double b, double cc, double* dx, double* dy) {
        const double d1 = b - a, d2 = cc - a;
        *dx = (d1 * e2y - d2 * e1y) / det;
        *dy = (d2 * e1x - d1 * e2x) / det;
    };
    double dtxdx, dtxdy, dtydx, dtydy;
    plane(c[0].uv.x * tex.width, c[1].uv.x * tex.width, c[2].uv.x * tex.width, &dtxdx, &dtxdy);
    plane(c[0].uv.y * tex.height, c[1].uv.y * tex.height, c[2].uv.y * tex.height, &dtydx, &dtydy);
    const double tx0 = c[0].uv.x * tex.width, ty0 = c[0].uv.y * tex.height;

    const Paint paint = PaintFor(t, tex, tint);
    // Samples that stay within the texels and their border (a texel beyond each edge).
    const std::int64_t lowX = -65536, highX = static_cast<std::int64_t>(tex.width - 1) * 65536;
    const std::int64_t lowY = -65536, highY = static_cast<std::int64_t>(tex.height - 1) * 65536;
    for (int y = y0; y < y1; ++y) {
        const std::int64_t py = static_cast<std::int64_t>(y) * 256 + 128;
        // The row's span from the edges' crossings in floating point, then settled exactly.
        double lo = bx0, hi = bx1;
        for (const Edge& e : edges) {
            if (e.dy == 0) continue;
            const double cross = (static_cast<double>(e.x0) + static_cast<double>(e.dx) *
                                                                  static_cast<double>(py - e.y0) /
                                                                  static_cast<double>(e.dy)) /
                                     256.0 -
                                 0.5;
            if (e.dy > 0)
                hi = std::min(hi, std::ceil(cross) + 1);
            else
                lo = std::max(lo, std::floor(cross) - 1);
        }
        int x0 = static_cast<int>(std::max<double>(lo, bx0));
        int x1 = static_cast<int>(std::min<double>(hi, bx1));
        while (x0 < x1 && !inside(x0, py)) ++x0;
        while (x1 > x0 && !inside(x1 - 1, py)) --x1;
        if (x0 >= x1) continue;

        const double cx = x0 + 0.5 - ax, cy = y + 0.5 - ay;
        const double tx = tx0 + dtxdx * cx + dtxdy * cy, ty = ty0 + dtydx * cx + dtydy * cy;
        const Walk walk = WalkFrom(tx, ty, dtxdx, dtydx);
        std::uint32_t* row = t.pixels + static_cast<size_t>(y) * t.pitchWords;
        const auto [fx1, fy1] = walk.At(x1 - 1 - x0);
        const auto [fx0, fy0] = walk.At(0);
        auto within = [](std::int32_t f, std::int64_t low, std::int64_t high) {
            return f >= low && f < high + 65536;
        };
        if (within(fx0, lowX, highX) && within(fx1, lowX, highX) && within(fy0, lowY, highY) &&
            within(fy1, lowY, highY)) {
            Inside(row + x0, x1 - x0, walk.At(0), walk, tex, paint);
        } else {
            for (int x = x0; x < x1; ++x) ClampedPixel(row + x, walk.At(x - x0), 256, tex, paint);
        }
    }
}

}  // namespace engine::soft
