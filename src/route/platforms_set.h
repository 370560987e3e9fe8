#pragma once
// One look of the route: a tile template per PlatformType, in slot order.
#include <vector>

#include "platform/world.h"
#include "route/route_platform.h"

struct PlatformsSet {
    /// Indexed by PlatformType; each template's own platformType equals its slot.
    std::vector<engine::TemplateOf<RoutePlatform>> set;
};
