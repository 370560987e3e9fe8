// libFuzzer target over the baked pictures' reader: the input becomes an atlas index and its
// PNG (on the tests' in-memory disk), read as the game reads the start-up page. Beyond not
// crashing: an atlas that is taken gives every picture of the page at its catalogue size, and
// the PNG reader alone gives only pictures within its bounds.
//
// Input: two bytes for the length of the index, the index, then the PNG's bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/art.h"
#include "content/picture_atlas.h"
#include "fuzz_checks.h"
#include "platform/file_system.h"
#include "platform/image_file.h"
#include "support/sim_disk.h"

namespace {

using fuzz_checks::Check;

constexpr char kFolder[] = "/pictures";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t indexEnd = std::min(std::size_t{data[0]} << 8 | data[1], bytes.size());
    const content::AtlasPage& page = content::AtlasPages().front();
    const std::string stem = std::string(kFolder) + "/" + content::AtlasFileStem(page, 1);

    testing_support::SimDisk disk;
    disk.Put(stem + ".json", bytes.substr(0, indexEnd));
    disk.Put(stem + ".png", bytes.substr(indexEnd));
    testing_support::UsingFiles using_(disk);

    std::string why;
    const auto pictures = content::ReadAtlas(kFolder, page, 1, &why);
    if (pictures) {
        Check(pictures->size() == page.pictures.size());
        for (std::size_t i = 0; i < pictures->size(); ++i) {
            const content::PictureEntry& e = content::EntryOf(page.pictures[i]);
            const engine::Image& picture = *(*pictures)[i];
            Check(picture.width == e.width && picture.height == e.height);
            Check(picture.rgba.size() == static_cast<std::size_t>(e.width) * e.height * 4);
        }
    } else {
        Check(!why.empty());
    }
    if (const auto image = engine::ReadPngFile(stem + ".png", &why)) {
        Check(image->width >= 1 && image->height >= 1 && image->width <= 8192 &&
              image->height <= 8192);
        Check(image->rgba.size() == static_cast<std::size_t>(image->width) * image->height * 4);
    }
    return 0;
}
