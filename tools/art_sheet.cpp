// Writes every drawn picture into one contact-sheet PNG so the art can be judged by eye.
// Each picture appears twice: as drawn on a dark card, and tinted on a light card (how the game
// shows most of them). With a picture name and a factor it writes that one picture magnified.
//
//   build/tools/twirlix_art_sheet sheet.png            # every picture
//   build/tools/twirlix_art_sheet zoom.png Logo 3      # one picture, 3x, nearest pixel
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "content/art.h"
#include "platform/image_file.h"

namespace {

struct Rgb {
    float r, g, b;
};

struct Sheet {
    int width, height;
    std::vector<unsigned char> rgb;
    Sheet(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * h * 3, 0) {}
    void Rect(int x0, int y0, int w, int h, Rgb c) {
        for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x0 + w, width); ++x) {
                unsigned char* d = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                d[0] = static_cast<unsigned char>(c.r * 255);
                d[1] = static_cast<unsigned char>(c.g * 255);
                d[2] = static_cast<unsigned char>(c.b * 255);
            }
        }
    }
    // Straight-alpha "over", the way the game's sprite pass blends, with a multiplied tint.
    void Draw(const engine::Image& img, int x0, int y0, Rgb tint, int zoom = 1) {
        for (int y = 0; y < img.height * zoom; ++y) {
            for (int x = 0; x < img.width * zoom; ++x) {
                int sx = x0 + x, sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
                const std::uint8_t* s = img.Pixel(x / zoom, y / zoom);
                unsigned char* d = &rgb[(static_cast<size_t>(sy) * width + sx) * 3];
                float a = s[3] / 255.0f;
                const float t[3] = {tint.r, tint.g, tint.b};
                for (int c = 0; c < 3; ++c) {
                    float v = s[c] / 255.0f * t[c];
                    d[c] =
                        static_cast<unsigned char>((v * a + d[c] / 255.0f * (1 - a)) * 255 + 0.5f);
                }
            }
        }
    }
};

const Rgb kDark{0.16f, 0.19f, 0.25f};
const Rgb kLight{0.93f, 0.91f, 0.86f};
const Rgb kWhite{1, 1, 1};
const Rgb kTint{0.36f, 0.56f, 0.98f};

int Usage() {
    std::fprintf(stderr, "usage: art_sheet OUT.png [PICTURE ZOOM]\n");
    return 2;
}

/// Writes the sheet as an opaque PNG; the exit status of the tool.
int Save(const Sheet& sheet, const char* path) {
    engine::Image image(sheet.width, sheet.height);
    for (size_t i = 0, n = static_cast<size_t>(sheet.width) * sheet.height; i < n; ++i) {
        for (size_t c = 0; c < 3; ++c) image.rgba[i * 4 + c] = sheet.rgb[i * 3 + c];
        image.rgba[i * 4 + 3] = 255;
    }
    if (engine::WritePngFile(path, image)) return 0;
    std::fprintf(stderr, "art_sheet: cannot write %s\n", path);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) return Usage();
    const auto all = content::Catalogue();

    if (argc == 4) {
        int zoom = std::clamp(std::atoi(argv[3]), 1, 16);
        for (const content::PictureEntry& entry : all) {
            if (std::string(entry.name) != argv[2]) continue;
            const engine::Image& img = *content::Art(entry.pic);
            Sheet sheet(img.width * zoom * 2 + 16, img.height * zoom);
            sheet.Rect(0, 0, sheet.width / 2, sheet.height, kDark);
            sheet.Rect(sheet.width / 2, 0, sheet.width / 2 + 1, sheet.height, kLight);
            sheet.Draw(img, 0, 0, kWhite, zoom);
            sheet.Draw(img, img.width * zoom + 16, 0, kTint, zoom);
            return Save(sheet, argv[1]);
        }
        std::fprintf(stderr, "art_sheet: no picture named %s\n", argv[2]);
        return 1;
    }

    // Shelf packing at 1:1 so edges can be judged at the pixel size they ship at.
    const int sheetWidth = 2000, pad = 12;
    struct Placed {
        const content::PictureEntry* entry;
        int x, y;
    };
    std::vector<Placed> placed;
    int x = pad, y = pad, shelf = 0;
    for (const content::PictureEntry& entry : all) {
        int w = entry.width * 2 + pad * 3, h = entry.height + pad * 2;
        if (x + w > sheetWidth) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        placed.push_back({&entry, x, y});
        x += w + pad;
        shelf = std::max(shelf, h);
    }
    Sheet sheet(sheetWidth, y + shelf + pad);
    sheet.Rect(0, 0, sheet.width, sheet.height, {0.5f, 0.5f, 0.5f});
    for (const Placed& p : placed) {
        const engine::Image& img = *content::Art(p.entry->pic);
        int cardW = img.width + pad * 2, cardH = img.height + pad * 2;
        sheet.Rect(p.x, p.y, cardW, cardH, kDark);
        sheet.Rect(p.x + cardW - pad, p.y, cardW, cardH, kLight);
        sheet.Draw(img, p.x + pad, p.y + pad, kWhite);
        sheet.Draw(img, p.x + cardW, p.y + pad, kTint);
        std::printf("%-22s %4dx%-4d at %d,%d\n", p.entry->name, img.width, img.height, p.x, p.y);
    }
    return Save(sheet, argv[1]);
}
