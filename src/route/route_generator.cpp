#include "route/route_generator.h"

engine::Ref<RouteGenerator> RouteGenerator::instance;

int RouteGenerator::GetLengthAtIndex(int /*index*/) {
    if (!instance) return 0;
    return 0;
}

void RouteGenerator::SetLevel(int /*index*/) {
    if (!instance) return;
}
