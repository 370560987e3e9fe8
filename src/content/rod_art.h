#pragma once
// Pictures for the rod's effects that the shared set lacks.
#include "content/art.h"

namespace content {

/// 256x128 white flame lying along +x: a round head at the left tapering into a soft tail at
/// the right, alpha fading towards the tail (tint colours it).
Picture Flame();

}  // namespace content
