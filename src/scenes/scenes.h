#pragma once
// Every scene of the game, registered by number and by name.
#include "platform/world.h"

/// Registers scenes 0 to 5 and "Showcase" with their builders.
void RegisterScenes(engine::World& world);
