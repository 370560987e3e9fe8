#pragma once
// The catalogue's pictures baked into atlases at build time (tools/bake_pictures.cpp), so a start
// reads them instead of drawing them. An atlas is a PNG and an index beside it:
//
//   <name>@<scale>x.png   the pictures packed side by side, straight RGBA
//   <name>@<scale>x.json  {"format":1,"scale":S,"width":W,"height":H,"pixels":"<hash>",
//                          "pictures":[{"name":N,"x":X,"y":Y,"w":W,"h":H},...]}
//
// "pixels" is a hash of the PNG's decoded pixels, so a torn or edited atlas is refused whole
// and its pictures are drawn by code instead. There are three atlases a scale, each read at the
// first use of one of its pictures: what the start-up screen shows, what the menu and the game
// show, and what only the other screens show.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "content/art.h"
#include "platform/image.h"

namespace content {

/// One atlas of a scale: a name and the pictures it holds, in catalogue order.
struct AtlasPage {
    const char* name;
    std::vector<Pic> pictures;
};

/// The atlases, the start-up screen's first.
std::span<const AtlasPage> AtlasPages();

/// True for a picture that only the screens after the menu and the game show (the shop, the
/// roll, the free sets, the showcase, the editor).
bool OnlyOnOtherScreens(Pic pic);

/// An atlas drawn by code: its image and its index.
struct BakedAtlas {
    engine::Image image;
    std::string index;  ///< the JSON above
};

/// Draws every picture of `page` at `scale` and packs them into one atlas.
BakedAtlas BakeAtlas(const AtlasPage& page, int scale);

/// The file name of `page`'s atlas at `scale`, without the extension ("pictures@2x").
std::string AtlasFileStem(const AtlasPage& page, int scale);

/// The pictures of `page` at `scale` read from `folder`, in the page's order; nullopt with the
/// reason in *why when the atlas is missing, torn or does not match the catalogue.
std::optional<std::vector<Picture>> ReadAtlas(const std::string& folder, const AtlasPage& page,
                                              int scale, std::string* why);

/// The hash the index keeps of an image's pixels (64-bit FNV-1a over its width, height and
/// bytes, as 16 hex digits).
std::string PixelHash(const engine::Image& image);

}  // namespace content
