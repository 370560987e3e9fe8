#pragma once
// The player's rod: two balls on a bar, swinging around the pinned ball.
#include "platform/object.h"

class Rod : public engine::Component {
  public:
    /// Pins the free ball to the tile under it (or breaks the rod on a miss).
    void OnTap();
};
