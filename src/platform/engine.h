#pragma once
// Everything the game runs on, put together in frame order: the world, physics, pointer input
// and UI fades, drawing, audio, the preference store's flushing and the player's notices. The
// app, the tests and the benchmarks all build one of these, so they run the same code the
// player runs.
#include <memory>

#include "platform/audio.h"
#include "platform/draw_system.h"
#include "platform/notice_display.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/ui_system.h"
#include "platform/world.h"

namespace engine {

class RenderDevice;

/// At the end of every frame: reports what the save writer finished (the saves' own lines and
/// notices, on the game's thread) and hands it the preference store when something was written.
/// At pause and quit it waits for the writer (at most SaveWriter::kSettleBound, then says so)
/// and writes the store, since the process may not live to write it later.
class PreferenceFlushSystem : public WorldSystem {
  public:
    void OnFrameEnd() override;
    void OnAppPaused(bool paused) override;
    void OnAppQuitting() override;

  private:
    void Settle(const char* when);
};

struct EngineOptions {
    RenderDevice* device = nullptr;      ///< drawing target; nullptr skips drawing
    std::unique_ptr<AudioDevice> audio;  ///< nullptr: sources keep state, nothing is heard
};

class Engine {
  public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World world;
    PhysicsSystem physics{world};
    UiSystem ui;
    DrawSystem draw;
    AudioSystem audio;
    PreferenceFlushSystem prefs;
    NoticeDisplay notices{world};
};

}  // namespace engine
