#pragma once
// The game's pictures, drawn by code on first use and shared for the life of the program. Most are
// white or light grey so a sprite tint colours them; the logo and the gem bake in their tones.
// Sizes are in pixels at the size they appear on a 1080x1920 screen.
#include <memory>
#include <vector>

#include "platform/image.h"

namespace content {

using Picture = std::shared_ptr<const engine::Image>;

/// 256x256 white disc.
Picture Circle();
/// 256x256 white ring, about 14 % of the radius thick.
Picture CircleOutline();
/// 256x256 black disc with a gaussian edge; alpha 1 at the centre, 0 at the border.
Picture SoftShadowCircle();

/// 256x256 white rounded square (corner radius ~18 %).
Picture RoundedSquare();
/// 256x256 white outline of RoundedSquare().
Picture RoundedSquareOutline();
/// 256x256 black rounded square with a gaussian edge.
Picture SoftShadowSquare();
/// 256x256 white rounded square with a gaussian edge, a glow a tint colours.
Picture SoftGlowSquare();

/// 64x256 white vertical capsule for the rod; its round ends survive a moderate stretch.
Picture Bar();
/// 64x256 white outline of Bar().
Picture BarOutline();
/// 128x128 soft white ellipse, the gloss on a ball.
Picture Highlight();

/// 256x256 white equilateral triangle with slightly rounded corners.
Picture Triangle();
/// 192x192 faceted gem in light cyan-white shades (tint colours it).
Picture Crystal();
/// 128x128 white four-pointed star.
Picture Sparkle();

/// 256x256 white rounded tile seen from above, with a subtle inner bevel.
Picture TileSquare();
/// 256x256 narrow path piece: a white strip ~45 % wide running the full height.
Picture TileTight();
/// 256x256 corner tile: full square whose top-left (outer) corner is rounded wide.
Picture TileCorner();
/// 256x256 narrow L-shaped path entering at the bottom edge and leaving at the right edge.
Picture TileTightCorner();
/// 256x32 white line with a soft glow.
Picture PerfectLine();
/// 256x256 tile with a broken, notched edge.
Picture TileGap();
/// 256x256 blurred black square, a tile's shadow.
Picture TileShadow();

/// 900x360 "TWIRLIX" wordmark with a rod-and-balls emblem, full colour with a drop shadow.
Picture Logo();

/// 128x128 white icons on transparent.
Picture IconPlay();
Picture IconShop();
Picture IconSoundOn();
Picture IconSoundOff();
Picture IconRestart();
Picture IconVideo();
Picture IconBack();
Picture IconCrystal();
Picture IconStar();
Picture IconLock();
Picture IconShare();
Picture IconGift();
Picture IconCheck();
Picture IconDice();
Picture IconCopy();
Picture IconFolder();
Picture IconSave();
Picture IconClose();
Picture IconEye();

/// 512x160 white pill with a soft grey shadow baked below it.
Picture Button();
/// 512x512 white rounded rectangle.
Picture Panel();
/// 256x256 white ring for radial fills.
Picture RadialRing();

/// Number of different break shards.
inline constexpr int kFragmentCount = 6;
/// 96x96 white irregular shard `i` in [0, kFragmentCount); other values wrap, with a diagnostic.
Picture Fragment(int i);

/// 4x4 opaque white, for flat quads and full-screen covers.
Picture Pixel();

/// Every picture with its name (one entry per fragment), for tools and checks.
std::vector<engine::Sprite> AllPictures();

}  // namespace content
