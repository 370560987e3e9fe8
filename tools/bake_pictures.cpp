// Bakes the game's pictures into atlases at the scales the screens use, from the game's own
// picture code (content/picture_atlas.h):
//   twirlix_bake_pictures OUT_FOLDER SCALE...  ->  OUT_FOLDER/<page>@<SCALE>x.png and .json
// The build runs it whenever that code changes, so the shipped atlases never drift from it.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/art.h"
#include "content/picture_atlas.h"
#include "platform/files.h"
#include "platform/image_file.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: twirlix_bake_pictures OUT_FOLDER SCALE...\n");
        return 2;
    }
    const std::string out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    for (int i = 2; i < argc; ++i) {
        const int scale = std::atoi(argv[i]);
        if (scale < 1 || scale > content::kMaxPictureScale) {
            std::fprintf(stderr, "twirlix_bake_pictures: scale %s is not between 1 and %d\n",
                         argv[i], content::kMaxPictureScale);
            return 2;
        }
        for (const content::AtlasPage& page : content::AtlasPages()) {
            const content::BakedAtlas atlas = content::BakeAtlas(page, scale);
            const std::string stem = out + "/" + content::AtlasFileStem(page, scale);
            // The picture first: a build stopped in between leaves an index that refuses it.
            const bool png = engine::WritePngFile(stem + ".png", atlas.image);
            const engine::Outcome<void> index =
                png ? engine::WriteFileAtomic(stem + ".json", atlas.index)
                    : engine::Outcome<void>{};
            if (!png || !index) {
                std::fprintf(stderr, "twirlix_bake_pictures: cannot write %s %s\n", stem.c_str(),
                             index.Reason().c_str());
                return 1;
            }
        }
    }
    return 0;
}
