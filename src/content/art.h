#pragma once
// The game's pictures, drawn by code, and shared for the life of the program. The build bakes them
// into atlases (picture_atlas.h) that the game reads at a picture's first use; the code stays
// their source. Most are white or light grey so a sprite tint colours them; the logo, the gems
// and the halo bake in their tones. Sizes are in pixels at the size they appear on a 1080x1920
// screen; a larger screen class gets them drawn at twice that (PictureScaleFor).
//
// The catalogue is one table (art.cpp): each picture's name, size and drawing, and a point its
// shape covers and one it leaves clear. The game draws from it, the checks of the art and the art
// sheet (tools/art_sheet.cpp) walk it.
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/image.h"

namespace content {

class Canvas;

using Picture = std::shared_ptr<const engine::Image>;

/// Every picture of the catalogue, in its order.
enum class Pic : int {
    Circle,                ///< 256x256 white disc
    CircleOutline,         ///< 256x256 white ring, about 14 % of the radius thick
    SoftShadowCircle,      ///< 256x256 black disc with a gaussian edge; alpha 1 at the centre
    RoundedSquare,         ///< 256x256 white rounded square (corner radius ~18 %)
    RoundedSquareOutline,  ///< 256x256 white outline of RoundedSquare
    SoftShadowSquare,      ///< 256x256 black rounded square with a gaussian edge
    SoftGlowSquare,        ///< 256x256 white rounded square with a gaussian edge, a tinted glow
    Bar,         ///< 64x256 white vertical capsule for the rod; its round ends survive a stretch
    BarOutline,  ///< 64x256 white outline of Bar
    Highlight,   ///< 128x128 soft white ellipse, the gloss on a ball
    Triangle,    ///< 256x256 white equilateral triangle with slightly rounded corners
    Crystal,     ///< 192x192 faceted gem in light cyan-white shades (tint colours it)
    Sparkle,     ///< 128x128 white four-pointed star
    TileSquare,  ///< 256x256 white rounded tile seen from above, with a subtle inner bevel
    TileTight,   ///< 256x256 narrow path piece: a white strip ~45 % wide, full height
    TileCorner,  ///< 256x256 full square whose top-left (outer) corner is rounded wide
    TileTightCorner,  ///< 256x256 narrow L entering at the bottom edge, leaving at the right
    PerfectLine,      ///< 256x32 white line with a soft glow
    TileGap,          ///< 256x256 tile with a broken, notched edge
    TileShadow,       ///< 256x256 blurred black square, a tile's shadow
    Logo,  ///< 900x360 "TWIRLIX" wordmark with a rod-and-balls emblem, full colour, drop shadow
    // 128x128 white icons on transparent.
    IconPlay,
    IconShop,
    IconSoundOn,
    IconSoundOff,
    IconMusicOn,
    IconMusicOff,
    IconRestart,
    IconVideo,
    IconBack,
    IconCrystal,
    IconStar,
    IconLock,
    IconShare,
    IconGift,
    IconCheck,
    IconDice,
    IconCopy,
    IconFolder,
    IconSave,
    IconClose,
    IconEye,
    IconPause,
    IconHome,
    Button,      ///< 512x160 white pill with a soft grey shadow baked below it
    Panel,       ///< 512x512 white rounded rectangle
    RadialRing,  ///< 256x256 white ring for radial fills
    // 96x96 white irregular break shards; see Fragment.
    Fragment0,
    Fragment1,
    Fragment2,
    Fragment3,
    Fragment4,
    Fragment5,
    /// 192x192 faceted gem in saturated magenta-violet shades with a dark rim. A crystal's
    /// sprites are always reset to a white tint, so its colour is baked in to stand out on the
    /// light tiles.
    RouteGem,
    RouteGemHalo,  ///< 192x192 soft warm-gold glow, brightest in the middle, behind the gem
    /// 256x128 white flame lying along +x: a round head at the left tapering into a soft tail at
    /// the right, alpha fading towards the tail (tint colours it).
    Flame,
    Pixel,  ///< 4x4 opaque white, for flat quads and full-screen covers
};

/// Number of different break shards.
inline constexpr int kFragmentCount = 6;

/// A pixel of a picture, from its top-left corner.
struct Spot {
    int x, y;
};

/// One picture of the catalogue.
struct PictureEntry {
    Pic pic;
    const char* name;
    int width, height;           ///< pixels
    void (*draw)(Canvas& onto);  ///< onto a clear canvas of width x height
    Spot solid;                  ///< a pixel the shape covers, alpha at least `solidAlpha`
    std::optional<Spot> clear;   ///< a pixel it leaves fully transparent
    int solidAlpha = 250;
    bool softEdges = true;  ///< antialiased: a rim of partly covered pixels around the shape
};

/// The whole catalogue, in the order of Pic.
std::span<const PictureEntry> Catalogue();
/// The catalogue's entry for `pic`.
const PictureEntry& EntryOf(Pic pic);
/// Screens whose shorter side has at least this many pixels (the 2160x3840 class) show the
/// pictures at about twice their listed size, and get them drawn twice as large.
inline constexpr int kLargeScreenSide = 1620;
inline constexpr int kMaxPictureScale = 2;

/// The scale of the pictures for a screen of `width` x `height` pixels: 1 or 2.
int PictureScaleFor(int width, int height);
/// From now on Art() gives pictures `scale` times their listed size (1 or 2 a side), read from
/// the atlases baked into `folder` (picture_atlas.h) or, where an atlas is missing or damaged,
/// drawn by code after one diagnostic line. An empty folder draws them all. Call it at start,
/// before the first picture is asked for: pictures handed out earlier are let go.
void UsePictures(const std::string& folder, int scale);
/// The scale Art() draws or reads at.
int PictureScale();
/// The picture drawn by code at `scale`, the source the atlases are baked from.
Picture DrawPicture(Pic pic, int scale = 1);
/// The picture, at its first use read from its atlas or drawn.
Picture Art(Pic pic);
/// Starts reading the first `pageCount` atlases of AtlasPages() (all by default) from the folder
/// UsePictures named, in that order, on a thread of its own (where there are threads), so that
/// no frame decodes one: Art() then takes a picture's atlas from that reading, waiting for it
/// only if it is not read yet. An atlas read or being read already is not read again;
/// UsePictures lets the reading go (waiting for the atlas being read).
void ReadAtlasesAhead(std::size_t pageCount = static_cast<std::size_t>(-1));
/// False while `pic`'s atlas is still being read ahead, so that Art(pic) would wait for it.
bool PictureReady(Pic pic);

/// The pictures Art() holds now.
struct PictureCounts {
    size_t bytes = 0;  ///< their pixels
    int baked = 0;     ///< read from an atlas
    int drawn = 0;     ///< drawn by code
};
PictureCounts HeldPictures();
/// Break shard `i` in [0, kFragmentCount); other values wrap, with a diagnostic.
Picture Fragment(int i);

}  // namespace content
