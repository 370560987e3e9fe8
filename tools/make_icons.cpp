// Draws the desktop icon at each size asked for, into the hicolor theme's layout:
//   twirlix_icons OUT_FOLDER NAME SIZE...  ->  OUT_FOLDER/<SIZE>x<SIZE>/apps/NAME.png
// The build runs it, so the installed icons always come from the game's own picture code.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/app_icon.h"
#include "platform/image_file.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: twirlix_icons OUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    const std::string out = argv[1], name = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "twirlix_icons: size %s is not between 8 and 1024\n", argv[i]);
            return 2;
        }
        const std::string folder =
            out + "/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const engine::Image icon = content::AppIcon(size);
        const std::string path = folder + "/" + name + ".png";
        if (!engine::WritePngFile(path, icon)) {
            std::fprintf(stderr, "twirlix_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
