#pragma once
// A stretch of the game scene played by the built-in player from a fixed seed, so every
// benchmark that makes one gets the same frames and the same world: the route laid, the rod
// swinging, the same bodies, sprites and words. Frozen after its last frame, it can be drawn
// again and again, or its physics stepped, over exactly that state.
#include <functional>
#include <memory>

#include "bench_support.h"
#include "bot/autoplay.h"
#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "scenes/scenes.h"

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kPlayedFrames = 600;  // ten seconds of play: the first level's route is laid
constexpr std::uint32_t kSceneSeed = 7;

class PlayedScene {
  public:
    /// Plays `frames` frames of the game scene drawn into `device` (not owned; it fixes the
    /// screen the route is laid for, so the same size gives the same world). `beforeScene`, when
    /// given, runs on the loaded progress just before the scene is built.
    explicit PlayedScene(engine::RenderDevice* device, int frames = kPlayedFrames,
                         const std::function<void(GameContext&)>& beforeScene = {}) {
        StartGameSession();
        engine::Random::Seed(kSceneSeed);
        engine::EngineOptions options;
        options.device = device;
        eng = std::make_unique<engine::Engine>(std::move(options));
        eng->world.SetContext(&game);
        TwirlixGame::LoadData();
        if (beforeScene) beforeScene(game);
        RegisterScenes(eng->world);
        eng->world.LoadSceneNow(2);
        for (int i = 0; i < frames; ++i) PlayFrame();
    }
    ~PlayedScene() {
        eng->world.DestroyEverything();
        eng.reset();
    }
    PlayedScene(const PlayedScene&) = delete;
    PlayedScene& operator=(const PlayedScene&) = delete;

    /// One frame of play: the player looks and taps, the world runs and draws, the frame shows.
    void PlayFrame() {
        Look();
        Run();
    }
    /// The player's look at the scene, which is not part of the game's frame.
    void Look() { player.Tick(eng->ui); }
    void Run() {
        eng->world.Frame(kFrameSeconds);
        eng->draw.Present();
    }
    /// Draws the state the last frame left once more, as that frame drew it, and shows it.
    void Redraw() {
        eng->draw.OnDraw();
        eng->draw.Present();
    }
    bool StillPlaying() const { return TwirlixGame::GameState() == 0; }

    GameContext game;
    std::unique_ptr<engine::Engine> eng;
    Autoplay player;
};
