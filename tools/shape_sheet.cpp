// Lays screenshots side by side on one contact sheet, each shrunk to fit a cell of the same size,
// so every screen of one window shape can be judged at a glance (scripts/shape_sheets.sh).
//
//   build/tools/twirlix_shape_sheet OUT.png COLUMNS CELL_SIDE IN.png...
//
// A cell is CELL_SIDE pixels square; a picture keeps its shape inside it, centred, each of its
// pixels the average of those it covers. A picture that cannot be read leaves its cell crossed
// out, and the tool then ends with status 1 after writing the rest.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/image_file.h"

namespace {

constexpr int kGap = 12;
constexpr std::uint8_t kBack[3] = {40, 40, 44};
constexpr std::uint8_t kCell[3] = {24, 24, 28};
constexpr std::uint8_t kMissing[3] = {200, 60, 60};

void Fill(engine::Image& out, int x0, int y0, int w, int h, const std::uint8_t* c) {
    for (int y = std::max(0, y0); y < std::min(out.height, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(out.width, x0 + w); ++x) {
            std::uint8_t* d = out.Pixel(x, y);
            d[0] = c[0];
            d[1] = c[1];
            d[2] = c[2];
            d[3] = 255;
        }
}

// Box filter: each destination pixel averages the source pixels whose centres fall in it, so
// thin lines and text thin out evenly instead of dropping out as with nearest sampling.
void DrawShrunk(engine::Image& out, const engine::Image& in, int x0, int y0, int w, int h) {
    for (int y = 0; y < h; ++y) {
        const int sy0 = y * in.height / h, sy1 = std::max(sy0 + 1, (y + 1) * in.height / h);
        for (int x = 0; x < w; ++x) {
            const int sx0 = x * in.width / w, sx1 = std::max(sx0 + 1, (x + 1) * in.width / w);
            unsigned sum[3] = {0, 0, 0};
            unsigned n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    const std::uint8_t* s = in.Pixel(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += s[c];
                    ++n;
                }
            std::uint8_t* d = out.Pixel(x0 + x, y0 + y);
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(sum[c] / n);
            d[3] = 255;
        }
    }
}

void CrossOut(engine::Image& out, int x0, int y0, int side) {
    for (int i = 0; i < side; ++i)
        for (int t = -2; t <= 2; ++t) {
            Fill(out, x0 + i + t, y0 + i, 1, 1, kMissing);
            Fill(out, x0 + side - 1 - i + t, y0 + i, 1, 1, kMissing);
        }
}

int Usage() {
    std::fprintf(stderr, "usage: twirlix_shape_sheet OUT.png COLUMNS CELL_SIDE IN.png...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return Usage();
    const int columns = std::atoi(argv[2]);
    const int side = std::atoi(argv[3]);
    if (columns < 1 || columns > 64 || side < 16 || side > 4096) return Usage();
    const int count = argc - 4;
    const int rows = (count + columns - 1) / columns;
    const int used = std::min(count, columns);
    engine::Image sheet(kGap + used * (side + kGap), kGap + rows * (side + kGap));
    Fill(sheet, 0, 0, sheet.width, sheet.height, kBack);

    int status = 0;
    for (int i = 0; i < count; ++i) {
        const int x0 = kGap + (i % columns) * (side + kGap);
        const int y0 = kGap + (i / columns) * (side + kGap);
        Fill(sheet, x0, y0, side, side, kCell);
        std::string why;
        const std::shared_ptr<engine::Image> shot = engine::ReadPngFile(argv[4 + i], &why);
        if (!shot || shot->width < 1 || shot->height < 1) {
            std::fprintf(stderr, "twirlix_shape_sheet: %s: %s\n", argv[4 + i], why.c_str());
            CrossOut(sheet, x0, y0, side);
            status = 1;
            continue;
        }
        const float k = std::min(1.0f, std::min(static_cast<float>(side) / shot->width,
                                                static_cast<float>(side) / shot->height));
        const int w = std::max(1, static_cast<int>(shot->width * k + 0.5f));
        const int h = std::max(1, static_cast<int>(shot->height * k + 0.5f));
        DrawShrunk(sheet, *shot, x0 + (side - w) / 2, y0 + (side - h) / 2, w, h);
    }
    if (!engine::WritePngFile(argv[1], sheet)) {
        std::fprintf(stderr, "twirlix_shape_sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return status;
}
