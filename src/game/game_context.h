#pragma once
// Everything about the game that outlives a scene: the player's progress, the run being
// played, what the game publishes, and the state of its saves. The app creates one context and
// the world carries it (engine::World::Context); a test gets a fresh game by building a fresh
// context.
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "model/progress.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/world.h"

class TwirlixGame;

struct GameContext {
    Progress progress;
    Run run;

    /// The game component of the scene being played; empty outside the game scene.
    engine::Ref<TwirlixGame> game;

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
