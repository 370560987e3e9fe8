/*
 * Holds the part of the physics world that needs no physics library, a table of 32 layer names
 * whose indices become mask bits, and creates the Box2D-backed world that does the rest.
 */
#include "platform/physics_world.h"

#include <string>

#include "platform/backend/box2d/box2d_world.h"
#include "platform/log.h"

namespace engine {

std::unique_ptr<PhysicsWorld> PhysicsWorld::Create() {
    return CreateBox2DWorld();
}

PhysicsWorld::PhysicsWorld() {
    layerNames_[0] = "Default";
}

int PhysicsWorld::LayerIndex(std::string_view name) {
    // An empty name would look like a free slot, so it can only ever mean the default layer.
    if (name.empty()) return 0;
    int free = -1;
    for (int i = 0; i < static_cast<int>(layerNames_.size()); ++i) {
        if (layerNames_[i] == name) return i;
        // The first empty slot is remembered while the search runs on, so a known name never takes
        // a second slot.
        if (free < 0 && layerNames_[i].empty()) free = i;
    }
    if (free < 0) {
        Diagnostic("physics: all 32 layers are named; layer \"" + std::string(name) +
                   "\" falls back to Default");
        return 0;
    }
    layerNames_[free] = std::string(name);
    return free;
}

std::string PhysicsWorld::LayerName(int index) const {
    if (index < 0 || index >= static_cast<int>(layerNames_.size())) return {};
    return layerNames_[index];
}

std::uint32_t PhysicsWorld::LayerMask(std::initializer_list<std::string_view> names) {
    std::uint32_t mask = 0;
    // Names at indices 0 and 3 give 1 | 8 = 9. A name that finds no slot adds bit 0.
    for (std::string_view n : names) mask |= 1u << LayerIndex(n);
    return mask;
}

}  // namespace engine
