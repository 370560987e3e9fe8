#pragma once
// Everything about the game that outlives a scene: the player's progress, the run being
// played, what the game publishes, and the state of its saves. The app creates one context and
// the world carries it (engine::World::Context); a test gets a fresh game by building a fresh
// context.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "model/progress.h"
#include "platform/event.h"
#include "platform/preferences.h"
#include "platform/ref.h"
#include "platform/save_writer.h"
#include "platform/world.h"

class TwirlixGame;
class RouteGenerator;
class HUD;
class PerfectMultiplier;
class BackgroundScript;
class FadeDestroyer;
class ScreenFader;
class Records;

/// The live parts of the loaded scenes that other parts call on, each registered by the part
/// itself when it starts. A handle reads as empty once its part is destroyed with its scene.
struct SceneParts {
    engine::Ref<RouteGenerator> route;          ///< the game scene's route
    engine::Ref<HUD> hud;                       ///< the game scene's HUD
    engine::Ref<PerfectMultiplier> multiplier;  ///< the game scene's multiplier indicator
    engine::Ref<BackgroundScript> background;   ///< the game scene's background
    engine::Ref<FadeDestroyer> fadeDestroyer;   ///< the fading service of the loaded scene
    engine::Ref<ScreenFader> fader;             ///< the one fader, kept across loads
    engine::Ref<Records> records;               ///< the personal bests, kept across loads
};

/// The best run being watched. The watched run plays on its own start progress and its own
/// store (a copy of the player's, seeded with where the run began), installed as the store for
/// as long as it plays, so whatever the run writes there (the level plan, the first-run count)
/// is dropped with it; the player's progress and store are held here and put back at the end.
/// The game's saves write nothing while it plays (see TwirlixGame::SaveData).
struct Watching {
    Watching() = default;
    ~Watching() { engine::UsePreferences(ownStore); }
    Watching(const Watching&) = delete;
    Watching& operator=(const Watching&) = delete;

    RunRecord record;  ///< the run being played again
    int returnTo = 0;  ///< the scene the watching ends in
    Progress own;      ///< the player's progress, held aside
    Run ownRun;        ///< the run as it stood (the last one's score, the tap tally)
    std::array<std::uint32_t, 4> ownRandom{};  ///< the random source's words as they stood
    engine::Preferences store;  ///< what the watched run reads and writes as the store
    engine::Preferences* ownStore = nullptr;  ///< the one installed before (nullptr: the process's)
};

struct GameContext {
    GameContext() = default;
    // A save reports back into the context that made it: one still on its way is waited for,
    // so its report never lands in a context that is gone.
    ~GameContext() { engine::Saves().Finish(); }
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    Progress progress;
    Run run;

    /// The game component of the scene being played; empty outside the game scene.
    engine::Ref<TwirlixGame> game;
    SceneParts parts;

    // What happens, for the scenes to connect; listeners are called in the order they were
    // added, and each lives as long as the part it drives.
    /// A level above any reached so far, with its number: raised once the bonus is paid and
    /// before the level is started.
    engine::IntEvent onNewLevel;
    /// A level starts, with its number: raised once the current level is set and before the
    /// save.
    engine::IntEvent onLevelStarted;
    /// The run ended, true for a new highscore: raised once the highscore is set and before
    /// the save.
    engine::EventOf<bool> onRunEnded;
    /// The run's crystals were doubled.
    engine::Event onCrystalsDoubled;
    /// The run's score rose, with the new score.
    engine::IntEvent onScoreChanged;
    /// The distance over all runs changed, with the new distance in route steps.
    engine::IntEvent onTravelledChanged;
    /// The crystal balance changed, with the new balance.
    engine::IntEvent onCrystalsChanged;
    /// The perfect-tap multiplier changed, with its new value.
    engine::IntEvent onMultiplierChanged;
    /// A fixed step of the run being played ran, with the run's step count: raised before any
    /// tap of the frame is taken.
    engine::EventOf<long long> onRunStep;

    /// The record a replay plays again, outliving the context; nullptr in a played game. Its
    /// start replaces the random source's words and the step phase as the game scene is built.
    const RunRecord* replay = nullptr;
    /// Set while the best run is watched (game/watching.h); replay then points at its record.
    std::unique_ptr<Watching> watching;
    /// The app's fixed frame delta, 0 on the real clock; kept in the run's record.
    double frameDelta = 0;
    /// The program that draws a run's clip headless from its record: the game's own executable,
    /// or in the browser the clip worker's script; "" where none can (a replay, a desktop build
    /// without an encoder), which hides SHARE CLIP.
    std::string clipProgram;

    /// Route steps of level i, for the distance estimate of older saves; the game scene points
    /// it at the route generator. Unset, every level counts 0.
    std::function<int(int)> levelLength;

    // The saves' own state.
    bool lastSaveOk = true;  ///< the last save wrote everything (true before any)
    int savesPending = 0;    ///< handed to the writer and not reported back yet
};

/// The context the current world carries.
inline GameContext& Game() {
    engine::World* world = engine::World::CurrentOrNull();
    if (!world) {
        std::fprintf(stderr, "Game(): there is no current world to carry the game\n");
        std::abort();
    }
    return world->Context<GameContext>();
}
