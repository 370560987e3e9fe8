#pragma once
// Scene 0: the logo while the game loads its progress and readies its pictures.
#include "platform/world.h"

void BuildStartupScene(engine::World& world);
