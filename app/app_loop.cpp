#include "app_loop.h"

#include <chrono>
#include <utility>

#include "content/art.h"
#include "frame_loop.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "platform/app_control.h"
#include "platform/audio.h"
#include "platform/data_folders.h"
#include "platform/input_script.h"
#include "platform/log.h"
#include "platform/player_data.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "platform/save_writer.h"
#include "platform/world.h"
#include "scenes/scenes.h"

std::uint32_t SeedRandom(const Options& options) {
    const std::uint32_t seed = options.seed ? *options.seed : engine::Random::EntropySeed();
    engine::Random::Seed(seed);
    return seed;
}

std::optional<StartScene> ChooseStartScene(const Options& options, std::string& error) {
    StartScene start;
    if (!options.scene.empty()) {
        engine::World names;
        RegisterScenes(names);
        const std::optional<int> named = ResolveScene(options.scene, names, error);
        if (!named) return std::nullopt;
        start = {.number = *named, .loadProgress = *named != 0};
    }
    // The editor works on the designers' file alone; the player's progress is not loaded.
    if (options.editor) start = {.number = kEditorScene, .loadProgress = false};
    return start;
}

engine::EngineOptions AppLoop::OpenStoreAndPictures(const Setup& setup) {
    engine::OpenPlayerData();
    content::UsePictures(engine::AppDataFolder() + "/Pictures", setup.pictureScale);
    // Read ahead before the sound device opens, which is slow, so that the two overlap.
    if (setup.atlasesReadAhead > 0) content::ReadAtlasesAhead(setup.atlasesReadAhead);
    engine::EngineOptions options;
    options.device = &setup.device;
    options.audio = engine::AudioDevice::Open(setup.sound);
    return options;
}

AppLoop::AppLoop(const Setup& setup)
    : device_(setup.device),
      options_(setup.options),
      script_(setup.script),
      seed_(setup.seed),
      engine_(OpenStoreAndPictures(setup)),
      pump_(setup.device, engine_.ui) {
    engine_.world.SetContext(&game_);
    game_.frameDelta = options_.fixedDelta;
    if (setup.replay) {
        game_.replay = setup.replay;
        replay_.emplace(*setup.replay, engine_.ui, game_);
        if (!options_.clip.empty())
            clip_.emplace(*setup.replay, setup.device, options_.fixedDelta,
                          engine_.world.Time().fixedDelta, options_.clipLossless);
    }
    if (options_.autoplay) autoplay_.emplace(options_.autoplayMiss, options_.autoplayAgain);
    RegisterScenes(engine_.world);
}

void AppLoop::LoadFirstScene(const StartScene& scene) {
    if (scene.loadProgress) TwirlixGame::LoadData();
    engine_.world.LoadSceneNow(scene.number);
}

AppLoop::Input AppLoop::PumpInput() {
    // A paused window polls again without running a frame; the script feeds each frame once.
    const engine::InputScript* due = script_ && frames_ != scriptFedFrame_ ? script_ : nullptr;
    scriptFedFrame_ = frames_;
    pump_.Pump(due, frames_);
    return {.quit = pump_.QuitRequested() || engine::AppControl::QuitRequested(),
            .unfocused = pump_.Unfocused(),
            .minimized = pump_.Minimized()};
}

bool AppLoop::SetPaused(bool paused) {
    if (paused == paused_) return false;
    paused_ = paused;
    engine_.world.NotifyAppPaused(paused);
    return true;
}

bool AppLoop::RunFrame(double now) {
    double delta = options_.fixedDelta > 0 ? options_.fixedDelta : now - last_;
    // A watched run keeps to its record only on the frames it was played on: its own delta, or
    // 60 frames a second for one played on the real clock.
    if (const Watching* w = game_.watching.get(); w && options_.fixedDelta <= 0)
        delta = w->record.frameDelta > 0 ? w->record.frameDelta : 1.0 / 60.0;
    last_ = now;
    if (autoplay_) autoplay_->Tick(engine_.ui);

    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const int sceneRun = engine_.world.CurrentScene();
    const engine::RenderDevice::PictureCopies copiesBefore = device_.CopiesMade();
    engine_.world.Frame(delta);
    const auto drawn = Clock::now();
    ++frames_;
    if (replay_) replay_->AfterFrame();
    // A replay ends a second after its run, on the game-over card, unless --frames ends it; a
    // clip's when the clip has its frames.
    bool replayOver = replay_ && options_.frames <= 0 && replay_->FramesSinceDone() > 60;
    if (clip_)
        replayOver =
            clip_->AfterFrame(frames_ - 1, replay_->LastStep(), replay_->FramesSinceDone()) ||
            !replay_->Problem().empty();
    const bool lastFrame = (options_.frames > 0 && frames_ >= options_.frames) || replayOver;
    CaptureDue();
    if (lastFrame && !options_.screenshot.empty() &&
        !engine_.draw.CapturePng(options_.screenshot, 1)) {
        engine::Diagnostic("could not write the screenshot " + options_.screenshot);
        screenshotFailed_ = true;
    }
    engine_.draw.Present();
    const auto t1 = Clock::now();

    const double micros = std::chrono::duration<double, std::micro>(t1 - t0).count();
    stats_.Add(micros, engine_.world.Time().delta);
    if (frames_ > 1 && slowest_.Worth(micros)) {
        const engine::FrameCosts& costs = engine_.world.LastFrameCosts();
        const engine::RenderDevice::PictureCopies copies = device_.CopiesMade();
        slowest_.Add({.frame = frames_ - 1,
                      .micros = micros,
                      .scene = engine_.world.SceneName(sceneRun),
                      .loaded = costs.loadedScene >= 0 ? engine_.world.SceneName(costs.loadedScene)
                                                       : std::string(),
                      .costs = costs,
                      .present = std::chrono::duration<double, std::micro>(t1 - drawn).count(),
                      .picturesMade = static_cast<int>(copies.made - copiesBefore.made),
                      .picturesRemade = static_cast<int>(copies.remade - copiesBefore.remade)});
    }
    return lastFrame;
}

void AppLoop::CaptureDue() {
    if (!script_) return;
    for (const std::string& path : script_->ScreenshotsAt(frames_ - 1)) {
        if (!engine_.draw.CapturePng(path, 1)) {
            engine::Diagnostic("could not write the screenshot " + engine::Printable(path));
            screenshotFailed_ = true;
        }
    }
}

bool AppLoop::Finish() {
    // The quit's save, and what it changed after it (the records), are written before the
    // process ends: the world waits for the save writer (bounded, then says so on stderr).
    // A run being watched ends first, so the quit saves and flushes what the player owns.
    watching::End(game_);
    engine_.world.NotifyAppQuitting();
    return engine::Prefs().Flush() && !engine::Saves().Busy() && !TwirlixGame::LastSaveFailed();
}

const std::string& AppLoop::ReplayProblem() const {
    static const std::string kNone;
    return replay_ ? replay_->Problem() : kNone;
}

engine::Outcome<std::size_t> AppLoop::FinishClip() {
    if (!clip_) return engine::Failure{"no clip was asked for"};
    if (!replay_->Problem().empty()) return engine::Failure{"the replay is not the recorded run"};
    if (!clip_->Done()) return engine::Failure{"the run was cut short before its clip was whole"};
    return clip_->Finish(options_.clip);
}

std::string AppLoop::ClipSummary() const {
    return clip_ ? clip_->SummaryJson() : std::string();
}

std::string AppLoop::Summary(long peakMemoryKiB, bool withSlowestFrames) const {
    return RunSummaryJson(stats_, frames_, engine_.world.Time().time, seed_, peakMemoryKiB,
                          withSlowestFrames ? &slowest_ : nullptr);
}
