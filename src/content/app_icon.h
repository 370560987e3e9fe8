#pragma once
// The game's icon, drawn by code at any size, for desktop menus, home screens and browser tabs:
// the rod with its coral and teal balls, tilted across a rounded tile in the game's backdrop
// colours.
#include "platform/image.h"

namespace content {

/// The icon, `size` x `size` pixels (clamped to 8..1024), straight alpha. By default a rounded
/// tile on transparent corners; `fullBleed` fills the whole square and keeps the rod inside its
/// middle 60 %, for launchers that cut their own shape out of it (maskable icons).
engine::Image AppIcon(int size, bool fullBleed = false);

}  // namespace content
