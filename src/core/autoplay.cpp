// Placeholder until the built-in player can see the rod.
#include "core/autoplay.h"

void Autoplay::Tick(engine::UiSystem&) {}
int Autoplay::PerfectTaps() const { return 0; }
