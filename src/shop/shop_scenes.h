#pragma once
// The shop's scenes: the shop itself, the roll, the free sets and the showcase.
#include "platform/world.h"

void BuildShopScene(engine::World& world);      // scene 3, "Shop"
void BuildRollScene(engine::World& world);      // scene 4
void BuildFreeSetsScene(engine::World& world);  // scene 5
void BuildShowcaseScene(engine::World& world);  // "Showcase"
