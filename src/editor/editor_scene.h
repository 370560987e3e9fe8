#pragma once
// "Editor", the designers' paint-set editor, a developer scene outside the player's flow.
#include "platform/world.h"

void BuildEditorScene(engine::World& world);
