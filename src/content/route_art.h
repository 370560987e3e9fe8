#pragma once
// Pictures for the route that keep their own colours: a crystal's sprites are always reset to
// a white tint, so its colour has to be baked in to stand out on the light tiles.
#include "content/art.h"

namespace content {

/// 192x192 faceted gem in saturated magenta-violet shades with a dark rim.
Picture RouteGem();
/// 192x192 soft warm-gold glow, brightest in the middle, for behind the gem.
Picture RouteGemHalo();

}  // namespace content
