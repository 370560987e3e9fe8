#include "game/twirlix_game.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "game/game_context.h"
#include "game/progress_store.h"
#include "game/run_records.h"
#include "game/stored_values.h"
#include "game/watching.h"
#include "model/rules.h"
#include "platform/local_time.h"
#include "platform/math.h"
#include "platform/preferences.h"
#include "platform/sound_source.h"

using namespace engine;

namespace {

// Today as the day check stores it under "lastsignin".
std::string TodayText() {
    return FormatDateTime(Today());
}

// The free-set curve of the game scene being played; nullptr outside it.
const Curve* LevelPaintSets() {
    TwirlixGame* game = Game().game.get();
    return game ? &game->levelPaintSetsCurve : nullptr;
}

// Raises the game's change events for what a rule changed, once it is done: the HUD and the
// wallets listen for them instead of polling.
class Announce {
  public:
    explicit Announce(GameContext& game)
        : game_(game),
          score_(game.run.score),
          travelled_(game.progress.travelled),
          crystals_(game.progress.crystals) {}
    ~Announce() {
        if (game_.run.score != score_) game_.onScoreChanged.Invoke(game_.run.score);
        if (game_.progress.travelled != travelled_)
            game_.onTravelledChanged.Invoke(game_.progress.travelled);
        if (game_.progress.crystals != crystals_)
            game_.onCrystalsChanged.Invoke(game_.progress.crystals);
    }
    Announce(const Announce&) = delete;
    Announce& operator=(const Announce&) = delete;

  private:
    GameContext& game_;
    const int score_, travelled_, crystals_;
};

}  // namespace

void TwirlixGame::OnCreated() {
    // The run begins while the game scene is being built, not when this component starts:
    // every component of the scene starts only after the whole scene is built, so none of
    // them, in whatever order the scene makes them, can find the last run's game over or
    // score.
    Game().run.state = 0;
    Game().run.score = 0;
    Game().run.crystalsOnStart = Game().progress.crystals;
}

void TwirlixGame::OnStart() {
    // A component left over from an earlier game scene reads as empty, so each newly loaded
    // scene registers its own.
    if (!Game().game) Game().game = this;
    onRunStarted.Invoke(Game().progress.level);
}

void TwirlixGame::OnStep() {
    Run& run = Game().run;
    if (run.state != 0) return;
    ++run.steps;
    Game().onRunStep.Invoke(run.steps);
}

void TwirlixGame::ScreenTap() {
    if (!Game().watching) TakeTap();
}

void TwirlixGame::RecordedTap() {
    TakeTap();
}

void TwirlixGame::TakeTap() {
    if (Game().run.state != 0) return;
    Game().run.record.tapSteps.push_back(Game().run.steps);
    onPlayTap.Invoke();
}

PaintSetList& TwirlixGame::PresetPaints() {
    return Game().progress.presetSets;
}
void TwirlixGame::SetPresetPaints(PaintSetList sets) {
    Game().progress.presetSets = std::move(sets);
}
PaintSetList& TwirlixGame::RandomPaints() {
    return Game().progress.randomSets;
}
void TwirlixGame::SetRandomPaints(PaintSetList sets) {
    Game().progress.randomSets = std::move(sets);
}

int TwirlixGame::CurrentPaintSet() {
    return Game().progress.selectedSet;
}
void TwirlixGame::SetCurrentPaintSet(int index) {
    Game().progress.selectedSet = index;
}

int TwirlixGame::GameState() {
    return Game().run.state;
}

int TwirlixGame::FreeSetsAvailable() {
    // The count is stored whenever it changes (earned at a game over, lowered as one is taken),
    // so after a relaunch the store holds what is waiting.
    if (Game().progress.freeSetsAvailable <= 0)
        ProgressStore::Read(Game().progress, ProgressStore::kFreeSetsCount);
    return Game().progress.freeSetsAvailable;
}

void TwirlixGame::SetFreeSetsAvailable(int count) {
    Game().progress.freeSetsAvailable = count;
    ProgressStore::Write(Game().progress, ProgressStore::kFreeSetsCount);
}

int TwirlixGame::RandomPaintCost() {
    return rules::RollPrice(Game().progress, TodayText());
}

int TwirlixGame::RollsToday() {
    return rules::RollsOn(Game().progress, TodayText());
}

void TwirlixGame::SetRollsToday(int count) {
    CheckDate();
    Game().progress.rollsToday = count;
    ProgressStore::Write(Game().progress, ProgressStore::kDayCheck);
}

void TwirlixGame::CheckDate() {
    Progress& progress = Game().progress;
    ProgressStore::Read(progress, ProgressStore::kDayCheck);
    rules::BeginDay(progress, TodayText());
    ProgressStore::Write(progress, ProgressStore::kDayCheck);
}

int TwirlixGame::NextFreeSet() {
    return Game().progress.nextFreeSet;
}

int TwirlixGame::CurrentLevel() {
    return Game().progress.level;
}
void TwirlixGame::SetCurrentLevel(int level) {
    Game().progress.level = level;
}

int TwirlixGame::Score() {
    return Game().run.score;
}
void TwirlixGame::SetScore(int value) {
    GameContext& game = Game();
    if (value <= game.run.score) return;
    game.run.score = value;
    game.onScoreChanged.Invoke(value);
}

int TwirlixGame::Highscore() {
    return Game().progress.highscore;
}
void TwirlixGame::SetHighscore(int value) {
    if (value > Game().progress.highscore) Game().progress.highscore = value;
}

int TwirlixGame::Crystals() {
    return Game().progress.crystals;
}
void TwirlixGame::SetCrystals(int value) {
    // Callers refuse a purchase the balance cannot pay; a negative value here is a slip.
    GameContext& game = Game();
    if (value < 0 || value == game.progress.crystals) return;
    game.progress.crystals = value;
    game.onCrystalsChanged.Invoke(value);
}

int TwirlixGame::CrystalsThisSession() {
    return rules::CrystalsThisRun(Game().progress, Game().run);
}

int TwirlixGame::Travelled() {
    return Game().progress.travelled;
}
void TwirlixGame::SetTravelled(int steps) {
    GameContext& game = Game();
    if (steps == game.progress.travelled) return;
    game.progress.travelled = steps;
    game.onTravelledChanged.Invoke(steps);
}

bool TwirlixGame::GhostShown() {
    return Game().progress.ghost != 0;
}

void TwirlixGame::SetGhostShown(bool shown) {
    Game().progress.ghost = shown ? 1 : 0;
    ProgressStore::Write(Game().progress, ProgressStore::kSwitches);
}

int TwirlixGame::TutorialLandings() {
    return ReadStoredInt(stored::kTutorialLandings);
}

bool TwirlixGame::Teaching() {
    return TutorialLandings() < kTeachingLandings;
}

void TwirlixGame::CountLanding() {
    const int landed = TutorialLandings();
    if (landed < kTeachingLandings) Prefs().SetInt(stored::kTutorialLandings.key, landed + 1);
}

void TwirlixGame::StartLevel(int index) {
    bool newLevel = false;
    {
        const Announce changes(Game());
        newLevel = rules::StartLevel(Game().progress, index);
    }
    if (newLevel) Game().onNewLevel.Invoke(index);
    Game().onLevelStarted.Invoke(index);
    // The level just stored (and its plan) must not reach the disk without the crystals and
    // distance that go with it, or a crash would keep the level and lose its bonus for good.
    // Saving here, rather than holding the level back until the run ends, means a crash costs
    // at most the part of one level played since; it writes only the store, since the paint
    // files do not change during a run.
    SaveData(SaveReason::LevelStart);
}

void TwirlixGame::GameOver() {
    TwirlixGame* game = Game().game.get();
    if (game && game->audioSource) game->audioSource->Play();
    const rules::RunEnd end = rules::EndRun(Game().progress, Game().run, LevelPaintSets());
    // Stored as soon as they are earned: a set earned and not yet taken must still be waiting
    // after a relaunch.
    if (end.freeSetsEarned) ProgressStore::Write(Game().progress, ProgressStore::kFreeSetsCount);
    Game().onRunEnded.Invoke(end.newHighscore);
    SaveData(SaveReason::GameOver);
    // After the progress's save: a record is worth less than the progress it came from.
    run_records::KeepEndedRun(Game());
}

void TwirlixGame::DoubleReward() {
    {
        const Announce changes(Game());
        rules::DoubleRunCrystals(Game().progress, Game().run);
    }
    Game().onCrystalsDoubled.Invoke();
}

int TwirlixGame::LandOnTile(int lastCounted, int tile) {
    const Announce changes(Game());
    return rules::LandTile(Game().progress, Game().run, lastCounted, tile);
}

void TwirlixGame::PerfectTap(int multiplier) {
    const Announce changes(Game());
    rules::PerfectTap(Game().run, multiplier);
}

void TwirlixGame::CollectCrystal() {
    const Announce changes(Game());
    rules::CollectCrystal(Game().progress);
}

rules::RollOutcome TwirlixGame::TakeRoll(const rules::Roll& roll, const RodPaintSet& won) {
    Progress& progress = Game().progress;
    // The counts the roll changes, as the store holds them: the free sets when none is known
    // yet (after a relaunch), and today's rolls with their day.
    if (roll.price <= 0) FreeSetsAvailable();
    if (!roll.toPresets) ProgressStore::Read(progress, ProgressStore::kDayCheck);
    auto set = std::make_shared<RodPaintSet>(won);
    const bool room = ProgressStore::PaintFileHasRoomFor(progress, roll.toPresets, set);
    rules::RollOutcome outcome;
    {
        const Announce changes(Game());
        outcome = rules::TakeRoll(progress, roll, std::move(set), TodayText(), room);
    }
    if (outcome != rules::RollOutcome::Bought) return outcome;
    unsigned changed = 0;
    if (roll.price <= 0) changed |= ProgressStore::kFreeSetsCount;
    if (!roll.toPresets) changed |= ProgressStore::kDayCheck;
    ProgressStore::Write(progress, changed);
    SaveData(SaveReason::Purchase);
    return outcome;
}

void TwirlixGame::LoadData() {
    ProgressStore::Load(Game());
}

void TwirlixGame::SaveData(SaveReason reason) {
    if (Game().watching) {
        // The watched run's values are never the player's: a level start or its end saves
        // nothing, and a pause saves what the player owns, in case the app is not back. (A
        // quit ends the watching before it saves.)
        if (reason == SaveReason::Pause || reason == SaveReason::Quit)
            watching::SaveOwnProgress(Game(), reason);
        return;
    }
    // Only the game scene knows the curve; saves from the menu keep the last worked-out value.
    const Curve* curve = LevelPaintSets();
    if (curve) Game().progress.nextFreeSet = rules::NextFreeSetLevel(Game().progress, *curve);
    ProgressStore::Save(Game(), reason, curve != nullptr);
}

bool TwirlixGame::PaintFileHasRoomFor(bool preset, const std::shared_ptr<RodPaintSet>& set) {
    return ProgressStore::PaintFileHasRoomFor(Game().progress, preset, set);
}

bool TwirlixGame::LastSaveFailed() {
    return !Game().lastSaveOk;
}

std::shared_ptr<RodPaintSet> TwirlixGame::GetCurrentSet() {
    const int v = Game().progress.selectedSet;
    const PaintSetList& list = v >= 0 ? Game().progress.presetSets : Game().progress.randomSets;
    const int k = v >= 0 ? v : ~v;
    const int n = static_cast<int>(list.size());
    // Only reachable before LoadData has filled the lists; the rod still needs something to
    // paint with.
    if (n == 0) return std::make_shared<RodPaintSet>();
    const float wrapped = Repeat(static_cast<float>(k), static_cast<float>(n) + 1.0f);
    const int i = std::clamp(TruncToInt(wrapped), 0, n - 1);
    return list[i];
}
