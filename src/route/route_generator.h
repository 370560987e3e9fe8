#pragma once
// Lays the level's route tile by tile. The game scene holds one generator; class-wide calls
// reach it through `instance`.
#include "platform/object.h"
#include "platform/ref.h"

class RouteGenerator : public engine::Component {
  public:
    /// The live generator of the game scene; empty while no game scene is loaded.
    static engine::Ref<RouteGenerator> instance;

    /// Number of route steps of level `index`; 0 while no generator is live.
    static int GetLengthAtIndex(int index);
    /// Restores or draws the plan of level `index` and starts laying it; no-op without a
    /// live generator.
    static void SetLevel(int index);
};
