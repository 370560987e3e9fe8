#include "game/watching.h"

#include <cmath>
#include <utility>

#include "game/game_context.h"
#include "game/run_records.h"
#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/random.h"

using namespace engine;

namespace watching {

std::optional<RunRecord> PlayableBestRun(std::string* why) {
    Outcome<RunRecord> read = run_records::Read(run_records::PathOf(run_records::kBestRun));
    if (!read) {
        if (why) *why = read.Reason();
        return std::nullopt;
    }
    const Vec2 screen = Camera::ScreenSize();
    if (std::string refused = RunRecordFitsScreen(*read, static_cast<int>(std::lround(screen.x)),
                                                  static_cast<int>(std::lround(screen.y)));
        !refused.empty()) {
        if (why) *why = "the best run cannot be watched here: " + refused;
        return std::nullopt;
    }
    return *std::move(read).Value();
}

void Begin(GameContext& game, RunRecord record, int returnTo) {
    End(game);
    auto w = std::make_unique<Watching>();
    w->record = std::move(record);
    w->returnTo = returnTo;
    w->own = game.progress;
    w->ownRun = game.run;
    w->ownRandom = Random::State();
    // A copy of the player's store, so that what the run reads of it (the switches, the records)
    // is what the player has, with the run's start in place of the progress.
    // The text is the store's own, so it always loads; were it refused, the run would play on
    // an empty store, which still holds its start.
    if (!w->store.LoadText(Prefs().SaveText()))
        Diagnostic("the store could not be copied to watch the best run");
    w->ownStore = UsePreferences(&w->store);
    run_records::SeedStart(w->record);
    game.progress.level = w->record.startLevel;
    game.progress.crystals = w->record.startCrystals;
    game.progress.highscore = w->record.startHighscore;
    game.progress.travelled = w->record.startTravelled;
    game.watching = std::move(w);
    game.replay = &game.watching->record;
}

void End(GameContext& game) {
    if (!game.watching) return;
    std::unique_ptr<Watching> w = std::move(game.watching);
    game.replay = nullptr;
    game.progress = std::move(w->own);
    game.run = std::move(w->ownRun);
    Random::Restore(w->ownRandom);
    // w's end installs the player's store again.
}

void SaveOwnProgress(GameContext& game, SaveReason reason) {
    Watching* w = game.watching.get();
    if (!w) return;
    Preferences* watched = UsePreferences(w->ownStore);
    std::swap(game.progress, w->own);
    ProgressStore::Save(game, reason, false);
    std::swap(game.progress, w->own);
    UsePreferences(watched);
}

}  // namespace watching
