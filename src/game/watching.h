#pragma once
// Watching the best run again inside the game: the best run's record is played in the game
// scene on its own start progress and its own copy of the store, while the player's progress
// and store are held aside, so that nothing the watched run does reaches what the player owns.
#include <optional>
#include <string>

#include "game/progress_store.h"
#include "model/run_record.h"

struct GameContext;

namespace watching {

/// What a menu or a game-over card hands to the game scene to watch the best run.
struct WatchRequest {
    RunRecord record;
    int returnTo = 0;  ///< the scene the watching ends in
};

/// The best run kept in the data folder when this build can play it again; nullopt otherwise
/// (none kept yet, damaged, or from another build), with why in *why when asked.
std::optional<RunRecord> PlayableBestRun(std::string* why = nullptr);

/// Holds the player's progress, the run as it stood, the random source and store aside and puts the
/// record's start in their place: its own store (a copy of the player's, seeded with where the
/// run began) is installed for as long as the run plays, and the context's replay points at it.
void Begin(GameContext& game, RunRecord record, int returnTo);
/// Puts back all that Begin held aside; nothing when not watching.
void End(GameContext& game);

/// A pause while a run is watched saves what the player owns (which the watching never
/// changed) into the player's own store, never the watched run's values; the watching goes on.
void SaveOwnProgress(GameContext& game, SaveReason reason);

}  // namespace watching
