#pragma once
// For tests of the game's state and its store that need no engine: a world that carries a
// fresh game context and is the current world while it lives.
#include <memory>

#include "game/game_context.h"
#include "platform/save_writer.h"
#include "platform/world.h"

namespace testing_support {

struct BareGame {
    GameContext game;
    engine::World world;

    BareGame() {
        world.SetContext(&game);
        engine::World::SetCurrent(&world);
    }
    ~BareGame() {
        // A save still being written reports into the context that made it.
        engine::Saves().Finish();
        if (engine::World::CurrentOrNull() == &world) engine::World::SetCurrent(nullptr);
    }
    BareGame(const BareGame&) = delete;
    BareGame& operator=(const BareGame&) = delete;
};

/// The bare game of the running test.
inline std::unique_ptr<BareGame>& CurrentBareGame() {
    static std::unique_ptr<BareGame> game;
    return game;
}

/// Starts the game afresh, as a new process would: the saves still on their way are written,
/// then a new bare game takes the old one's place.
inline GameContext& FreshGame() {
    std::unique_ptr<BareGame>& slot = CurrentBareGame();
    slot.reset();
    slot = std::make_unique<BareGame>();
    return slot->game;
}

/// Lets the bare game go at the end of a test.
inline void DropGame() {
    CurrentBareGame().reset();
}

}  // namespace testing_support
