#include "platform/engine.h"

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/preferences.h"

namespace engine {

void PreferenceFlushSystem::OnFrameEnd() {
    if (Prefs().IsDirty()) Prefs().Flush();
}

Engine::Engine(EngineOptions options) : draw(options.device), audio(std::move(options.audio)) {
    // Keys held for an engine before this one are not held for this one.
    Input::Reset();
    World::SetCurrent(&world);
    world.AddSystem(&physics);
    world.AddSystem(&ui);
    world.AddSystem(&draw);
    world.AddSystem(&audio);
    world.AddSystem(&prefs);
    world.AddSystem(&notices);
}

Engine::~Engine() {
    world.DestroyEverything();
    if (World::CurrentOrNull() == &world) World::SetCurrent(nullptr);
}

}  // namespace engine
