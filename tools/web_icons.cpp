// Writes the page's icons into a folder: icon-192.png and icon-512.png with rounded corners,
// icon-maskable-512.png and icon-180.png (iOS) filling their square. The browser build runs it
// under node when it lays out the page:  node twirlix_icons.js <folder>
#include <cstdio>
#include <string>

#include "content/app_icon.h"
#include "platform/image_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: twirlix_icons FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    struct Icon {
        const char* name;
        int size;
        bool fullBleed;
    };
    for (const Icon& icon :
         {Icon{"icon-192.png", 192, false}, Icon{"icon-512.png", 512, false},
          Icon{"icon-maskable-512.png", 512, true}, Icon{"icon-180.png", 180, true}}) {
        const engine::Image image = content::AppIcon(icon.size, icon.fullBleed);
        const std::string path = folder + "/" + icon.name;
        if (!engine::WritePngFile(path, image)) {
            std::fprintf(stderr, "twirlix_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
