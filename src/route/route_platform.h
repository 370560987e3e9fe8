#pragma once
// Route tiles. The level-start tile carries the number of the level it starts.
#include "platform/object.h"

class RoutePlatform : public engine::Component {};

class NewLevelPlatform : public RoutePlatform {
  public:
    /// Level this tile starts when the rod first lands on it.
    int level = 0;

    /// Makes this tile start level `levelIndex`.
    void Init(int levelIndex);
};
