#include "platform/backend/soft/image_levels.h"

#include <algorithm>

namespace engine::soft {

int Halvings(int side, float drawn) {
    // Side 100 drawn at 30 gives 1, since 50 still covers 30 but 25 does not; the cap of 30 keeps
    // the shift within an int.
    int k = 0;
    while (k < 30 && (side >> (k + 1)) >= std::max(drawn, 1.0f)) ++k;
    return k;
}

namespace {

// Where each of `count` reduced pixels starts along a side of `side` source pixels; the last
// entry ends the last one. A pixel covers at least one source pixel.
void Spans(int side, int count, std::vector<int>& at) {
    at.resize(static_cast<size_t>(count) + 1);
    for (int i = 0; i <= count; ++i)
        at[i] = static_cast<int>(static_cast<std::int64_t>(i) * side / count);
}

// Sum is wide enough for 255 * 255 times the most source pixels one reduced pixel covers: a
// 32-bit sum divides several times faster than a 64-bit one, and halving a 2160x3840 screen's
// logo in its first frame is over a million pixels.
template <typename Sum>
void ReduceWith(const Image& src, int w, int h, const std::vector<int>& xs,
                const std::vector<int>& ys, std::vector<std::uint8_t>& out) {
    for (int y = 0; y < h; ++y) {
        const int y0 = ys[y], y1 = std::max(y0 + 1, ys[y + 1]);
        std::uint8_t* d = &out[static_cast<size_t>(y) * w * 4];
        for (int x = 0; x < w; ++x, d += 4) {
            const int x0 = xs[x], x1 = std::max(x0 + 1, xs[x + 1]);
            Sum weighted[3] = {0, 0, 0}, plain[3] = {0, 0, 0}, alpha = 0;
            for (int sy = y0; sy < y1; ++sy) {
                const std::uint8_t* p = src.Pixel(x0, sy);
                for (int sx = x0; sx < x1; ++sx, p += 4) {
                    const Sum a = p[3];
                    for (int c = 0; c < 3; ++c) {
                        weighted[c] += Sum{p[c]} * a;
                        plain[c] += p[c];
                    }
                    alpha += a;
                }
            }
            const Sum n = static_cast<Sum>(y1 - y0) * static_cast<Sum>(x1 - x0);
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(alpha > 0 ? (weighted[c] + alpha / 2) / alpha
                                                           : (plain[c] + n / 2) / n);
            d[3] = static_cast<std::uint8_t>((alpha + n / 2) / n);
        }
    }
}

}  // namespace

void Reduce(const Image& src, int w, int h, std::vector<std::uint8_t>& out) {
    out.resize(static_cast<size_t>(w) * h * 4);
    std::vector<int> xs, ys;
    Spans(src.width, w, xs);
    Spans(src.height, h, ys);
    std::int64_t widest = 1, tallest = 1;
    for (int x = 0; x < w; ++x) widest = std::max<std::int64_t>(widest, xs[x + 1] - xs[x]);
    for (int y = 0; y < h; ++y) tallest = std::max<std::int64_t>(tallest, ys[y + 1] - ys[y]);
    // 255 * 255 * 65536 and half of 255 * 65536 stay under 2^32.
    if (widest * tallest <= 65536)
        ReduceWith<std::uint32_t>(src, w, h, xs, ys, out);
    else
        ReduceWith<std::uint64_t>(src, w, h, xs, ys, out);
}

}  // namespace engine::soft
