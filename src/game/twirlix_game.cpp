#include "game/twirlix_game.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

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

Ref<TwirlixGame> TwirlixGame::instance;
int TwirlixGame::currentLevel = 0;
int TwirlixGame::gameState = 0;
int TwirlixGame::currentPaintSet = 0;
int TwirlixGame::travelled = 0;
int TwirlixGame::score = 0;
int TwirlixGame::crystals = 0;
int TwirlixGame::highscore = 0;
int TwirlixGame::freeSetsAvailable = 0;
int TwirlixGame::rollsToday = 0;
int TwirlixGame::nextFreeSet = 0;
int TwirlixGame::crystalsOnStart = 0;
TwirlixGame::RodPaintsData TwirlixGame::presetPaints;
TwirlixGame::RodPaintsData TwirlixGame::randomPaints;
bool TwirlixGame::lastSaveOk = true;
int TwirlixGame::savesPending = 0;
IntEvent TwirlixGame::onNewLevel;
IntEvent TwirlixGame::onLevelStarted;
EventOf<bool> TwirlixGame::onRunEnded;
Event TwirlixGame::onCrystalsDoubled;
std::function<int(int)> TwirlixGame::levelLength;

void TwirlixGame::ResetStateForTests() {
    // A save still being written would report into the fresh state.
    engine::Saves().Finish();
    instance.reset();
    currentLevel = 0;
    gameState = 0;
    currentPaintSet = 0;
    travelled = 0;
    score = 0;
    crystals = 0;
    highscore = 0;
    freeSetsAvailable = 0;
    rollsToday = 0;
    nextFreeSet = 0;
    crystalsOnStart = 0;
    presetPaints = RodPaintsData();
    randomPaints = RodPaintsData();
    lastSaveOk = true;
    savesPending = 0;
    onNewLevel.RemoveAll();
    onLevelStarted.RemoveAll();
    onRunEnded.RemoveAll();
    onCrystalsDoubled.RemoveAll();
    levelLength = nullptr;
}

void TwirlixGame::OnCreated() {
    // The run begins while the game scene is being built, not when this component starts:
    // every component of the scene starts only after the whole scene is built, so none of
    // them, in whatever order the scene makes them, can find the last run's game over or
    // score.
    gameState = 0;
    score = 0;
    crystalsOnStart = crystals;
}

void TwirlixGame::OnStart() {
    // A component left over from an earlier game scene reads as empty, so each newly loaded
    // scene registers its own.
    if (!instance) instance = this;
    onRunStarted.Invoke(currentLevel);
}

void TwirlixGame::ScreenTap() {
    if (gameState == 0) onPlayTap.Invoke();
}

PaintSetList& TwirlixGame::PresetPaints() {
    return presetPaints.sets;
}
void TwirlixGame::SetPresetPaints(PaintSetList sets) {
    presetPaints.sets = std::move(sets);
}
PaintSetList& TwirlixGame::RandomPaints() {
    return randomPaints.sets;
}
void TwirlixGame::SetRandomPaints(PaintSetList sets) {
    randomPaints.sets = std::move(sets);
}

int TwirlixGame::CurrentPaintSet() {
    return currentPaintSet;
}
void TwirlixGame::SetCurrentPaintSet(int index) {
    currentPaintSet = index;
}

int TwirlixGame::GameState() {
    return gameState;
}

int TwirlixGame::FreeSetsAvailable() {
    // The count is stored whenever it changes (earned at a game over, lowered as one is taken),
    // so after a relaunch the store holds what is waiting.
    if (freeSetsAvailable <= 0) freeSetsAvailable = ReadStoredInt(stored::kFreeSetsAvailable);
    return freeSetsAvailable;
}

void TwirlixGame::SetFreeSetsAvailable(int count) {
    freeSetsAvailable = count;
    Prefs().SetInt("freesetsavailable", count);
}

int TwirlixGame::RandomPaintCost() {
    const std::int64_t cost = std::int64_t{rollsToday} * kRollCostStep + kBaseRollCost;
    return static_cast<int>(std::clamp<std::int64_t>(cost, kBaseRollCost, INT_MAX));
}

int TwirlixGame::RollsToday() {
    CheckDate();
    return rollsToday;
}

void TwirlixGame::SetRollsToday(int count) {
    CheckDate();
    Prefs().SetInt("rollstoday", count);
    rollsToday = count;
}

int TwirlixGame::NextFreeSet() {
    return nextFreeSet;
}

int TwirlixGame::CurrentLevel() {
    return currentLevel;
}
void TwirlixGame::SetCurrentLevel(int level) {
    currentLevel = level;
}

int TwirlixGame::Score() {
    return score;
}
void TwirlixGame::SetScore(int value) {
    if (value > score) score = value;
}

int TwirlixGame::Highscore() {
    return highscore;
}
void TwirlixGame::SetHighscore(int value) {
    if (value > highscore) highscore = value;
}

int TwirlixGame::Crystals() {
    return crystals;
}
void TwirlixGame::SetCrystals(int value) {
    // Callers refuse a purchase the balance cannot pay; a negative value here is a slip.
    if (value >= 0) crystals = value;
}

int TwirlixGame::CrystalsThisSession() {
    const std::int64_t gained = std::int64_t{crystals} - crystalsOnStart;
    return static_cast<int>(std::clamp<std::int64_t>(gained, INT_MIN, INT_MAX));
}

int TwirlixGame::Travelled() {
    return travelled;
}
void TwirlixGame::SetTravelled(int steps) {
    travelled = steps;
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
    if (currentLevel < index) {
        crystals = SaturatingAdd(crystals, kNewLevelBonus);
        onNewLevel.Invoke(index);
    }
    currentLevel = index;
    onLevelStarted.Invoke(index);
    // The level just stored (and its plan) must not reach the disk without the crystals and
    // distance that go with it, or a crash would keep the level and lose its bonus for good.
    // Saving here, rather than holding the level back until the run ends, means a crash costs
    // at most the part of one level played since; it writes only the store, since the paint
    // files do not change during a run.
    SaveData();
}

void TwirlixGame::GameOver() {
    TwirlixGame* game = instance.get();
    if (game && game->audioSource) game->audioSource->Play();
    gameState = 1;

    if (game) {
        const int due =
            TruncToInt(game->levelPaintSetsCurve.Evaluate(static_cast<float>(currentLevel)));
        const int owned = static_cast<int>(presetPaints.sets.size());
        // Stored as soon as they are earned: a set earned and not yet taken must still be
        // waiting after a relaunch.
        if (owned < due) SetFreeSetsAvailable(due - owned);
    }

    bool newHighscore = false;
    if (Score() > Highscore()) {
        SetHighscore(Score());
        newHighscore = true;
    }
    onRunEnded.Invoke(newHighscore);
    SaveData();
}

void TwirlixGame::DoubleReward() {
    crystals = SaturatingAdd(crystals, CrystalsThisSession());
    onCrystalsDoubled.Invoke();
}

std::shared_ptr<RodPaintSet> TwirlixGame::GetCurrentSet() {
    const int v = currentPaintSet;
    const PaintSetList& list = v >= 0 ? presetPaints.sets : randomPaints.sets;
    const int k = v >= 0 ? v : ~v;
    const int n = static_cast<int>(list.size());
    // Only reachable before LoadData has filled the lists; the rod still needs something to
    // paint with.
    if (n == 0) return std::make_shared<RodPaintSet>();
    const float wrapped = Repeat(static_cast<float>(k), static_cast<float>(n) + 1.0f);
    const int i = std::clamp(TruncToInt(wrapped), 0, n - 1);
    return list[i];
}
