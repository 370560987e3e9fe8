#include "route/route_platform.h"

void NewLevelPlatform::Init(int levelIndex) {
    level = levelIndex;
}
