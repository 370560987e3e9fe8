/*
 * Works in whole numbers: halvings are counted by shifting the side right, and a reduced copy is
 * built by mapping each output pixel to a box of source pixels and averaging it with 64-bit sums.
 */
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

void Reduce(const Image& src, int w, int h, std::vector<std::uint8_t>& out) {
    out.resize(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        int y0 = static_cast<int>(static_cast<std::int64_t>(y) * src.height / h);
        int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * src.height / h));
        for (int x = 0; x < w; ++x) {
            int x0 = static_cast<int>(static_cast<std::int64_t>(x) * src.width / w);
            // Neighbouring boxes meet without gaps: 5 columns into 2 gives 0-1 and 2-4. The max
            // keeps a box from being empty when w exceeds the source width.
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
            // A wholly clear box has no weights to divide by, so it takes the plain average.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(alpha > 0 ? (weighted[c] + alpha / 2) / alpha
                                                           : (plain[c] + n / 2) / n);
            d[3] = static_cast<std::uint8_t>((alpha + n / 2) / n);
        }
    }
}

}  // namespace engine::soft
