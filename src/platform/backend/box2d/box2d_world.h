#pragma once
// The physics world implemented on Box2D; PhysicsWorld::Create() hands this one out.
#include <memory>

#include "platform/backend/engine_only.h"
#include "platform/physics_world.h"

namespace engine {

/// A fresh Box2D-backed world with standard downward gravity (bodies scale it, 0 by default).
std::unique_ptr<PhysicsWorld> CreateBox2DWorld();

}  // namespace engine
