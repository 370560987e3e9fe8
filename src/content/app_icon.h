#pragma once
// The game's icon for home screens and browser tabs: the rod with its coral and teal balls on
// the menu's night blue.
#include "platform/image.h"

namespace content {

/// A `size` x `size` icon. Rounded corners on transparent for places that show it as it is;
/// `fullBleed` fills the square and keeps the rod inside the middle 60 %, for launchers that cut
/// their own shape out of it (Android's maskable icons, iOS home screens).
engine::Image AppIcon(int size, bool fullBleed);

}  // namespace content
