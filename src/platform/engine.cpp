/*
 * Registers the engine's systems with one world and makes it current, and passes frame end, pause
 * and quit on to the save writer and the preference store.
 */
#include "platform/engine.h"

#include "platform/app_control.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"

namespace engine {

void PreferenceFlushSystem::OnFrameEnd() {
    Saves().Collect();
    Prefs().FlushLater();
}

void PreferenceFlushSystem::OnAppPaused(bool paused) {
    if (paused) Settle("the app was paused");
}

void PreferenceFlushSystem::OnAppQuitting() {
    Settle("the app was asked to quit");
}

void PreferenceFlushSystem::Settle(const char* when) {
    // Saves finish first; if they don't in time, the preference flush is skipped too. The bound's
    // count is divided by 1000, so 2000 prints as 2 s.
    if (!Saves().Finish()) {
        Diagnostic("a save is still being written " +
                   std::to_string(SaveWriter::kSettleBound.count() / 1000) + " s after " + when +
                   "; going on without waiting for it, so it may not be kept");
        return;
    }
    Prefs().Flush();
}

Engine::Engine(EngineOptions options) : draw(options.device), audio(std::move(options.audio)) {
    // Keys held for an engine before this one are not held for this one, nor is a quit it was
    // asked for.
    Input::Reset();
    AppControl::ClearQuitRequest();
    World::SetCurrent(&world);
    world.AddSystem(&physics);
    world.AddSystem(&ui);
    world.AddSystem(&draw);
    world.AddSystem(&audio);
    world.AddSystem(&prefs);
    world.AddSystem(&notices);
}

Engine::~Engine() {
    // Done while the systems still exist: members are destroyed in reverse order, leaving world
    // until last.
    world.DestroyEverything();
    // Leaves a newer engine's world current.
    if (World::CurrentOrNull() == &world) World::SetCurrent(nullptr);
}

}  // namespace engine
