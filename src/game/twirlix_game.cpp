#include "game/twirlix_game.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "game/game_context.h"
#include "game/stored_values.h"
#include "platform/math.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "platform/sound_source.h"

using namespace engine;

namespace {
constexpr int kNewLevelBonus = 10;
constexpr int kBaseRollCost = 40;
constexpr int kRollCostStep = 10;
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

void TwirlixGame::ScreenTap() {
    if (Game().run.state == 0) onPlayTap.Invoke();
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
        Game().progress.freeSetsAvailable = ReadStoredInt(stored::kFreeSetsAvailable);
    return Game().progress.freeSetsAvailable;
}

void TwirlixGame::SetFreeSetsAvailable(int count) {
    Game().progress.freeSetsAvailable = count;
    Prefs().SetInt("freesetsavailable", count);
}

int TwirlixGame::RandomPaintCost() {
    const std::int64_t cost =
        std::int64_t{Game().progress.rollsToday} * kRollCostStep + kBaseRollCost;
    return static_cast<int>(std::clamp<std::int64_t>(cost, kBaseRollCost, INT_MAX));
}

int TwirlixGame::RollsToday() {
    CheckDate();
    return Game().progress.rollsToday;
}

void TwirlixGame::SetRollsToday(int count) {
    CheckDate();
    Prefs().SetInt("rollstoday", count);
    Game().progress.rollsToday = count;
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
    const std::int64_t gained = std::int64_t{Game().progress.crystals} - Game().run.crystalsOnStart;
    return static_cast<int>(std::clamp<std::int64_t>(gained, INT_MIN, INT_MAX));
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
    // The tile a run begins on carries the current level, so only a level beyond it pays.
    if (Game().progress.level < index) {
        SetCrystals(SaturatingAdd(Game().progress.crystals, kNewLevelBonus));
        Game().onNewLevel.Invoke(index);
    }
    Game().progress.level = index;
    Game().onLevelStarted.Invoke(index);
    // The level just stored (and its plan) must not reach the disk without the crystals and
    // distance that go with it, or a crash would keep the level and lose its bonus for good.
    // Saving here, rather than holding the level back until the run ends, means a crash costs
    // at most the part of one level played since; it writes only the store, since the paint
    // files do not change during a run.
    SaveData();
}

void TwirlixGame::GameOver() {
    TwirlixGame* game = Game().game.get();
    if (game && game->audioSource) game->audioSource->Play();
    Game().run.state = 1;

    if (game) {
        const int due = TruncToInt(
            game->levelPaintSetsCurve.Evaluate(static_cast<float>(Game().progress.level)));
        const int owned = static_cast<int>(Game().progress.presetSets.size());
        // Stored as soon as they are earned: a set earned and not yet taken must still be
        // waiting after a relaunch.
        if (owned < due) SetFreeSetsAvailable(due - owned);
    }

    bool newHighscore = false;
    if (Score() > Highscore()) {
        SetHighscore(Score());
        newHighscore = true;
    }
    Game().onRunEnded.Invoke(newHighscore);
    SaveData();
}

void TwirlixGame::DoubleReward() {
    SetCrystals(SaturatingAdd(Game().progress.crystals, CrystalsThisSession()));
    Game().onCrystalsDoubled.Invoke();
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
