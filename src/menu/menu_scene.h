#pragma once
// Scene 1, the menu.
#include "platform/world.h"

void BuildMenuScene(engine::World& world);
