#pragma once
// A laid tile for the play tests: a kinematic body and the tile on the root, its collider on a
// child on the layer "Platforms", as the route lays them.
#include "platform/math.h"
#include "platform/physics.h"
#include "platform/world.h"
#include "route/route_platform.h"

namespace testing_support {

inline engine::Object& AddLaidTile(engine::World& world, engine::Vec2 at, int index,
                                   engine::Vec2 size = {0.75f, 0.75f}, bool levelStart = false) {
    engine::Object& root = world.CreateObject("tile");
    root.SetPosition({at.x, at.y, 0});
    root.Add<engine::Rigidbody2D>()->type = engine::BodyType::Kinematic;
    RoutePlatform* tile = levelStart ? root.Add<NewLevelPlatform>() : root.Add<RoutePlatform>();
    tile->index = index;
    tile->isInitialized = !levelStart;
    engine::Object& block = world.CreateObject("sprite", &root);
    block.layer = engine::LayerIndex("Platforms");
    block.tag = "Platform";
    block.Add<engine::BoxCollider2D>()->size = size;
    return root;
}

}  // namespace testing_support
