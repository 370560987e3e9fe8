#pragma once
// The app's life, written once for the desktop and the browser: the start (the random source
// seeded, the player's store opened, the engine and the world made, the scenes registered, the
// first scene chosen and loaded), each frame (input pumped, the world stepped and drawn, the
// pause told to the world) and the finish (the quit's save settled, the run's summary, the exit
// status). Each main keeps its command line, its device, its clock and its pacing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bot/autoplay.h"
#include "bot/replay_player.h"
#include "clip_recorder.h"
#include "command_line.h"
#include "game/game_context.h"
#include "platform/engine.h"
#include "platform/event_pump.h"
#include "platform/frame_stats.h"

namespace engine {
class InputScript;
class RenderDevice;
}  // namespace engine

/// Seeds the shared random source with --seed, else afresh; returns the seed, which the caller
/// says so that any run can be played again.
std::uint32_t SeedRandom(const Options& options);

/// The scene a run opens with.
struct StartScene {
    int number = 0;             ///< start-up unless --editor or --scene say otherwise
    bool loadProgress = false;  ///< start-up, which loads the progress, is skipped
};

/// The editor for --editor, else the scene --scene names (by number or name), else start-up.
/// nullopt when --scene names no scene, with a message listing them in `error`. Needs no
/// engine, so a mistyped scene can be refused before any window or folder is made.
std::optional<StartScene> ChooseStartScene(const Options& options, std::string& error);

class AppLoop {
  public:
    struct Setup {
        engine::RenderDevice& device;  ///< outlives the loop
        const Options& options;        ///< autoplay, fixed delta, frames, screenshot; outlives it
        std::uint32_t seed = 0;        ///< the random source's, for the summary
        bool sound = true;             ///< false: a silent audio device
        int pictureScale = 1;          ///< the atlases' scale for this screen (1 or 2)
        /// Atlases decoded ahead while the engine and the sound device start (0: none).
        std::size_t atlasesReadAhead = 0;
        const engine::InputScript* script = nullptr;  ///< --input; outlives the loop
        const RunRecord* replay = nullptr;            ///< --replay; outlives the loop
    };

    /// Opens the store in PersistentDataFolder() (set that first), points the pictures at the
    /// app's data, makes the engine and registers the scenes. Services that scenes use are
    /// installed between this and LoadFirstScene.
    explicit AppLoop(const Setup& setup);
    AppLoop(const AppLoop&) = delete;
    AppLoop& operator=(const AppLoop&) = delete;

    engine::Engine& Engine() { return engine_; }
    GameContext& Game() { return game_; }
    engine::EventPump& Pump() { return pump_; }

    /// Loads `scene` now, and the progress first when start-up is skipped.
    void LoadFirstScene(const StartScene& scene);

    /// What the device said this frame.
    struct Input {
        bool quit = false;       ///< the window was closed, or the game or the system asked
        bool unfocused = false;  ///< another window has the focus
        bool minimized = false;
    };
    /// Takes the device's events and, once for each frame, the input script's.
    Input PumpInput();
    /// Tells the world when the app is paused or resumed; false when that is no change.
    bool SetPaused(bool paused);
    bool Paused() const { return paused_; }

    /// Measures the next frame's delta from `now`: before the first frame, and after a wait that
    /// is not to count as game time.
    void RestartClock(double now) { last_ = now; }
    /// One frame at `now` on the main's clock: the built-in player's look, the world's frame,
    /// the screenshots due, the picture shown, and its cost noted. True after the last frame
    /// --frames asked for.
    bool RunFrame(double now);
    long long Frames() const { return frames_; }

    /// The quit told to the world, which settles its save. True when all of the progress is
    /// kept (stored and nothing failed).
    bool Finish();
    /// The run's one-line summary (frame_loop.h), with the slowest frames when asked.
    std::string Summary(long peakMemoryKiB, bool withSlowestFrames) const;
    /// 1 when a screenshot the run was asked for could not be written, else 0.
    int ExitStatus() const { return screenshotFailed_ || !ReplayProblem().empty() ? 1 : 0; }
    /// Why the replay is not the recorded run; "" while it is, or without a replay.
    const std::string& ReplayProblem() const;
    /// --clip: writes the clip the replay's frames made to options.clip; its size in bytes.
    engine::Outcome<std::size_t> FinishClip();
    /// The clip's fields for the summary; "" without --clip.
    std::string ClipSummary() const;

  private:
    static engine::EngineOptions OpenStoreAndPictures(const Setup& setup);
    void CaptureDue();

    engine::RenderDevice& device_;
    const Options& options_;
    const engine::InputScript* script_;
    std::uint32_t seed_;
    // The game's own state (the progress, the run): made before the engine and gone after it,
    // so no component outlives it; the world carries it to every component.
    GameContext game_;
    engine::Engine engine_;
    engine::EventPump pump_;
    std::optional<Autoplay> autoplay_;
    std::optional<ReplayPlayer> replay_;
    std::optional<ClipRecorder> clip_;
    engine::FrameStats stats_;
    engine::WorstFrames slowest_;  ///< after the first frame, which builds the first scene
    long long frames_ = 0;
    long long scriptFedFrame_ = -1;
    double last_ = 0;  ///< the main's clock at the last frame, seconds
    bool paused_ = false;
    bool screenshotFailed_ = false;
};
