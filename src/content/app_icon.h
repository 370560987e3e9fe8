#pragma once
// The desktop icon of the game, drawn by code at any size: the rod with its coral and teal
// balls, tilted across a rounded tile in the game's backdrop colours.
#include "platform/image.h"

namespace content {

/// The icon, `size` x `size` pixels (clamped to 8..1024), straight alpha, transparent corners.
engine::Image AppIcon(int size);

}  // namespace content
