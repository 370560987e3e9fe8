/*
 * Draws, stores and lays out the route of a level. SetLevel and LayAhead go through BeginLevel,
 * which fills `level` from the preference store or from DrawPlan and then starts Generate; that
 * routine walks the plan's headings, one LayStep per entry, and closes with the tile that starts
 * the next level unless the game is over. `lastBlock` and `direction` carry the route's end from
 * step to step and from one level to the next. OnStart has to run first, since it registers the
 * generator and zeroes the count that tiles number themselves by.
 */
#include "route/route_generator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "effects/level_burst.h"
#include "game/game_context.h"
#include "game/records.h"
#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "model/tuning.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/sound_source.h"
#include "route/crystal.h"

using namespace engine;

namespace {

constexpr const char* kLevelKey = stored::kLevel.key;
constexpr const char* kBuildKey = stored::kPlanBuild.key;
constexpr const char* kPlanKey = stored::kLevelPlan.key;
constexpr int kLevelCueParticles = 50;
// A gap is laid over two steps of the plan: the tile before the hole, turned to face it, then
// the hole with the tile after it.
constexpr int kGapSteps = 2;
// Lead-in and level-start tiles sit two steps on, leaving room for the rod to turn.
constexpr Vec3 kTwoStepsUp{0, 2 * RouteGenerator::kStep, 0};

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A stretch opens at once while none is recorded, then only once the previous one is behind.
void MaybeOpenZone(std::vector<int>& zones, int sum, float spacing) {
    // The comparison is strict: with a spacing of 10 and the last stretch opened at 20, a sum of
    // 30 opens nothing and 31 does.
    if (zones.empty() || static_cast<float>(sum) > spacing + static_cast<float>(zones.back()))
        zones.push_back(sum);
}

}  // namespace

void RouteGenerator::OnStart() {
    GameContext& game = world().Context<GameContext>();
    game.parts.route = Ref<RouteGenerator>(this);
    camera = Ref<Camera>(Camera::Main());
    audioSource = Ref<SoundSource>(Get<SoundSource>());
    game.run.lastCountedTile = 0;
    game.run.tilesLaid = 0;
    startDistance = TwirlixGame::Travelled();
}

int RouteGenerator::TilesLaid() {
    return Game().run.tilesLaid;
}

int RouteGenerator::LastCountedIndex() {
    return Game().run.lastCountedTile;
}

const RoutePlatform* RouteGenerator::LastTile() {
    const RouteGenerator* g = Game().parts.route.get();
    return g ? g->lastBlock.get() : nullptr;
}

int RouteGenerator::GetLengthAtIndex(int index) {
    const RouteGenerator* g = Game().parts.route.get();
    if (!g) return 0;
    return TruncToInt(g->lengthCurve.Evaluate(static_cast<float>(index)));
}

bool RouteGenerator::IsSaveGood(int index) {
    Preferences& prefs = Prefs();
    if (prefs.HasKey(kLevelKey) && prefs.GetInt(kLevelKey) == index && prefs.HasKey(kPlanKey) &&
        prefs.HasKey(kBuildKey) && prefs.GetInt(kBuildKey) == TwirlixGame::Build)
        return true;
    // Level and build are written before their plan exists, so the caller has to store a plan
    // right after a false result. Otherwise an old plan still in the store would pass for this
    // level on the next call.
    prefs.SetInt(kLevelKey, index);
    prefs.SetInt(kBuildKey, TwirlixGame::Build);
    return false;
}

void RouteGenerator::SetLevel(int index) {
    // Both marks are cleared whatever level starts, so work done ahead is used once at most. An
    // empty aheadLevel equals no number, which sends an ordinary start on to BeginLevel.
    const bool laidAhead = std::exchange(aheadLevel, std::nullopt) == index;
    const bool cueDue = std::exchange(aheadCue, false);
    if (laidAhead) {
        // The plan is being laid already; the level only starts now, and its cue with it.
        if (cueDue) PlayLevelCue();
        return;
    }
    BeginLevel(index, true);
}

void RouteGenerator::LayAhead(int index) {
    aheadCue = BeginLevel(index, false);
    aheadLevel = index;
}

bool RouteGenerator::BeginLevel(int index, bool cueNow) {
    bool restored = false;
    if (IsSaveGood(index)) {
        std::string why;
        // A plan that fails to parse leaves `restored` false, so a new one is drawn and overwrites
        // it.
        if (auto plan = LevelProperties::FromJson(Prefs().GetString(kPlanKey), &why)) {
            level = std::move(*plan);
            restored = true;
        } else {
            Diagnostic("stored plan of level " + std::to_string(index) + " is unreadable (" + why +
                       "); a new one is drawn");
        }
    }
    const bool cue = !restored && index != 1;
    if (!restored) {
        if (cue && cueNow) PlayLevelCue();
        DrawPlan(static_cast<float>(index));
        Prefs().SetString(kPlanKey, level.ToJson());
    }
    // The run's record keeps every plan it met, so that a replay can tell a plan this build
    // draws differently from the one that was played.
    RunRecord& record = Game().run.record;
    if (record.plans.empty()) record.firstPlanStored = restored;
    record.plans.push_back({index, level.ToJson()});
    // The plan must be complete by now, because the routine reads `level` itself rather than a
    // copy.
    StartRoutine(Generate(index));
    return cue;
}

void RouteGenerator::PlayLevelCue() {
    if (SoundSource* s = audioSource.get()) s->Play();
    if (LevelBurst* burst = ps.get()) burst->Emit(kLevelCueParticles);
}

void RouteGenerator::DrawPlan(float t) {
    level = LevelProperties();
    // The plan opens with two steps up that `sum` does not count, so a position recorded as `sum`
    // points two entries before the run drawn in the same pass.
    level.directions = {0, 0};
    int sum = 0;
    int run = 0;
    // The draw order within a pass is fixed (tight, perfect, gap or heading, run lengths), so
    // a scripted source reproduces a plan exactly.
    while (lengthCurve.Evaluate(t) > static_cast<float>(sum)) {
        if (Random::Value() < tightOddsCurve.Evaluate(t))
            MaybeOpenZone(level.tightZones, sum, tightLengthsCurve.Evaluate(t));
        if (Random::Value() < perfectOddsCurve.Evaluate(t))
            MaybeOpenZone(level.perfectZones, sum, perfectLengthCurve.Evaluate(t));
        if (run != 0) {
            if (Random::Value() < gapOddsCurve.Evaluate(t)) {
                // A gap therefore falls on the last two steps of the sideways run just ended,
                // never on a corner. After {0, 0} and a left run of three, sum is 3: entry 2 is
                // the corner, entries 3 and 4 become the gap, and entry 5 turns up again.
                if (level.gaps.empty() || sum > level.gaps.back() + tuning::kGapSpacing)
                    level.gaps.push_back(sum);
            }
            // Never two turns in a row: a sideways run is always followed by one going up.
            run = 0;
        } else {
            run = Random::Range(-1, 2);
        }
        int k = 0;
        // The bound is drawn anew for every comparison, and no run is shorter than three. With n =
        // 6 the draw gives 3 to 5, so a run ends at three steps in 1 of 3 cases, at four in 4 of 9
        // and at five in 2 of 9.
        for (;;) {
            const int n = TruncToInt(straightCurve.Evaluate(t));
            if (k >= Random::Range(3, n)) break;
            level.directions.push_back(run);
            ++k;
        }
        sum += k;
    }
    // The closing steps up bring a sideways route back to heading 0, so the level-start tile two
    // steps above and the next level's plan both begin from an upward heading.
    level.directions.push_back(0);
    level.directions.push_back(0);
}

Vec3 RouteGenerator::LastPosition() const {
    const RoutePlatform* last = lastBlock.get();
    return last ? last->object().Position() : object().Position();
}

bool RouteGenerator::LastBlockInView() const {
    const Camera* cam = camera.get();
    if (!cam) return true;
    const Vec3 c = cam->object().Position();
    const Vec3 p = LastPosition();
    // With a half height of 5 and an aspect of 0.5, the last tile is in view while it is less than
    // 4.5 above the camera and less than 2 to either side.
    const float s = cam->ViewHalfHeight();
    // No test at the bottom: the route only ever grows upwards and sideways.
    return p.y < c.y + s - 0.5f && std::fabs(p.x - c.x) < s * cam->Aspect() - 0.5f;
}

void RouteGenerator::LayStep(int d, int tightRoad, int perfectRoad, int gapZone) {
    const int h = direction;
    auto pick = [&](PlatformType plain, PlatformType tight, PlatformType perfect) {
        return perfectRoad > 0 ? perfect : tightRoad > 0 ? tight : plain;
    };
    const Vec3 along = h == 0 ? Vec3(0, kStep, 0) : Vec3(kStep * static_cast<float>(h), 0, 0);
    const Vec3 from = LastPosition();
    const float straightTurn = static_cast<float>(h * -90);
    RoutePlatform* tile = nullptr;
    if (h == d) {
        if (gapZone <= 0) {
            tile = NewPlatform(pick(PlatformType::defaultStraight, PlatformType::tightStraight,
                                    PlatformType::perfectStraight),
                               from + along);
            if (tile) tile->Rotate(straightTurn);
        } else if (gapZone >= kGapSteps) {
            // The tile before the hole faces it: turned round.
            tile = NewPlatform(PlatformType::gap, from + along);
            if (tile) tile->Rotate(straightTurn + (gapZone == kGapSteps ? 180.0f : 0.0f));
        } else {
            // Two steps on leaves the hole: going up from y = 3, the facing tile lies at 3.75,
            // nothing at 4.5 and this one at 5.25.
            tile = NewPlatform(PlatformType::gap, from + along * 2);
            if (tile) tile->Rotate(straightTurn);
        }
    } else if (h == 0) {
        // Leaving the up axis: the corner lies one step up and keeps its reset rotation.
        if (d < 0) {
            tile = NewPlatform(
                pick(PlatformType::defaultLeft, PlatformType::tightLeft, PlatformType::perfectLeft),
                from + Vec3(0, kStep, 0));
            direction = -1;
        } else {
            tile = NewPlatform(pick(PlatformType::defaultRight, PlatformType::tightRight,
                                    PlatformType::perfectRight),
                               from + Vec3(0, kStep, 0));
            direction = 1;
        }
    } else if (h == -1) {
        // Going from left to up is a turn to the right, so the right-hand piece is used; 90
        // degrees moves its entry from the bottom to the right side and its exit to the top.
        tile = NewPlatform(
            pick(PlatformType::defaultRight, PlatformType::tightRight, PlatformType::perfectRight),
            from + Vec3(-kStep, 0, 0));
        if (tile) tile->Rotate(90);
        // The step's own direction is not looked at here: DrawPlan follows a sideways run with one
        // going up, so leaving it means up.
        direction = 0;
    } else {
        tile = NewPlatform(
            pick(PlatformType::defaultLeft, PlatformType::tightLeft, PlatformType::perfectLeft),
            from + Vec3(kStep, 0, 0));
        if (tile) tile->Rotate(-90);
        direction = 0;
    }
    // When no tile could be made the route's end stays put, and the next step is measured from the
    // same place.
    if (tile) lastBlock = Ref<RoutePlatform>(tile);
}

Routine RouteGenerator::Generate(int levelNumber) {
    const float curveTime = static_cast<float>(levelNumber);
    if (RoutePlatform* leadIn =
            NewPlatform(PlatformType::defaultStraight, LastPosition() + kTwoStepsUp))
        lastBlock = Ref<RoutePlatform>(leadIn);
    int i = 0, tightRoad = 0, perfectRoad = 0, gapZone = 0;
    while (i < static_cast<int>(level.directions.size())) {
        // A stretch of 4 opened at entry i covers entries i to i + 3, since the counters drop by
        // one after each laid step.
        if (Contains(level.tightZones, i))
            tightRoad = TruncToInt(tightLengthsCurve.Evaluate(curveTime));
        if (Contains(level.perfectZones, i))
            perfectRoad = TruncToInt(perfectLengthCurve.Evaluate(curveTime));
        if (Contains(level.gaps, i)) gapZone = kGapSteps;
        // After the game is over the route only grows as far as the view shows.
        if (TwirlixGame::GameState() != 0 && !LastBlockInView()) {
            // Waiting leaves i and the counters alone, so the same step is tried again next frame.
            co_await EndOfFrame{};
            continue;
        }
        LayStep(level.directions[i], tightRoad, perfectRoad, gapZone);
        // LayStep has moved `lastBlock` already, so the crystal lies on the last tile laid and, in
        // a gap, never over the hole.
        if (Random::Value() < tuning::kCrystalOdds) NewCrystal(LastPosition() - Vec3(0, 0, 0.1f));
        --tightRoad;
        --perfectRoad;
        --gapZone;
        ++i;
        co_await EndOfFrame{};
    }
    if (TwirlixGame::GameState() != 0) co_return;
    if (RoutePlatform* next = NewPlatform(PlatformType::newLevel, LastPosition() + kTwoStepsUp)) {
        lastBlock = Ref<RoutePlatform>(next);
        if (auto* start = dynamic_cast<NewLevelPlatform*>(next))
            start->Init(SaturatingAdd(TwirlixGame::CurrentLevel(), 1));
    }
    // Distance counts from this generator's start: 120 travelled with a startDistance of 100
    // submits 20.
    Records::SubmitMaxDistance(TwirlixGame::Travelled() - startDistance);
}

RoutePlatform* RouteGenerator::NewPlatform(PlatformType type, Vec3 position) {
    for (const Ref<RoutePlatform>& entry : platformsPool) {
        RoutePlatform* tile = entry.get();
        if (!tile) {
            DebugLog("nullPlatform");
            continue;
        }
        if (tile->platformType != type || tile->object().ActiveInHierarchy()) continue;
        tile->object().SetPosition(position);
        tile->object().SetActive(true);
        return tile->Reset();
    }
    const int slot = static_cast<int>(type);
    if (routeSet < 0 || routeSet >= static_cast<int>(platformTemplates.size())) return nullptr;
    const auto& set = platformTemplates[static_cast<size_t>(routeSet)].set;
    if (slot < 0 || slot >= static_cast<int>(set.size())) return nullptr;
    RoutePlatform* clone = set[static_cast<size_t>(slot)].Clone(world(), position);
    if (!clone) return nullptr;
    RoutePlatform* laid = clone->Reset();
    platformsPool.emplace_back(laid);
    return laid;
}

Crystal* RouteGenerator::NewCrystal(Vec3 position) {
    for (const Ref<Crystal>& entry : crystalsPool) {
        Crystal* crystal = entry.get();
        if (!crystal) {
            DebugLog("nullCrystal");
            continue;
        }
        if (crystal->object().ActiveInHierarchy()) continue;
        crystal->object().SetPosition(position);
        crystal->object().SetActive(true);
        return crystal->Reset();
    }
    // A new clone is returned as the template made it; only a crystal taken from the pool goes
    // through Reset.
    Crystal* clone = crystalTemplate.Clone(world(), position);
    if (clone) crystalsPool.emplace_back(clone);
    return clone;
}
