#include "bot/replay_player.h"

#include <algorithm>

#include "game/game_context.h"
#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "kit/screen_button.h"
#include "platform/camera.h"
#include "platform/preferences.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr int kPointerId = 7;

std::string Describe(const RunResult& r) {
    return "level " + std::to_string(r.level) + ", score " + std::to_string(r.score) +
           ", distance " + std::to_string(r.distance) + ", crystals " + std::to_string(r.crystals) +
           ", taps " + std::to_string(r.taps) + ", perfect taps " + std::to_string(r.perfectTaps);
}

}  // namespace

ReplayPlayer::ReplayPlayer(const RunRecord& record, UiSystem& ui, GameContext& game)
    : record_(record), ui_(ui), game_(game) {
    listener_ = game_.onRunStep.AddListener([this](long long step) { OnStep(step); });
}

ReplayPlayer::~ReplayPlayer() {
    game_.onRunStep.RemoveListener(listener_);
}

void ReplayPlayer::SeedStore(const RunRecord& record) {
    Preferences& prefs = Prefs();
    prefs.SetInt(stored::kLevel.key, record.startLevel);
    prefs.SetInt(stored::kCrystals.key, record.startCrystals);
    prefs.SetInt(stored::kHighscore.key, record.startHighscore);
    prefs.SetInt(stored::kTravelled.key, record.startTravelled);
    prefs.SetInt(stored::kTutorialLandings.key, record.startTutorialLandings);
    if (record.firstPlanStored && !record.plans.empty()) {
        prefs.SetInt(stored::kPlanBuild.key, TwirlixGame::Build);
        prefs.SetString(stored::kLevelPlan.key, record.plans.front().plan);
    }
}

void ReplayPlayer::OnStep(long long step) {
    if (Done()) return;
    started_ = true;
    lastStep_ = step;
    World* world = World::CurrentOrNull();
    ScreenButton* area = world ? world->FindFirst<ScreenButton>() : nullptr;
    while (nextTap_ < record_.tapSteps.size() && record_.tapSteps[nextTap_] <= step) {
        if (record_.tapSteps[nextTap_] == step) {
            const Vec2 screen = Camera::ScreenSize();
            // The same points the built-in player tries, low on the screen first.
            const Vec2 candidates[] = {{0.5f, 0.7f}, {0.5f, 0.5f}, {0.2f, 0.8f}, {0.8f, 0.8f}};
            Vec2 point{screen.x * 0.5f, screen.y * 0.7f};
            for (Vec2 c : candidates) {
                const Vec2 p{screen.x * c.x, screen.y * c.y};
                if (area && ui_.ReceiverAt(p) == &area->object()) {
                    point = p;
                    break;
                }
            }
            ui_.QueuePointer(PointerEvent::Kind::Down, kPointerId, point);
            ui_.QueuePointer(PointerEvent::Kind::Up, kPointerId, point);
        }
        ++nextTap_;
    }
}

void ReplayPlayer::Fail(std::string why) {
    problem_ = std::move(why);
    framesSinceDone_ = std::max(framesSinceDone_, 1LL);
}

void ReplayPlayer::AfterFrame() {
    if (Done()) {
        ++framesSinceDone_;
        return;
    }
    const RunRecord& now = game_.run.record;
    for (std::size_t i = 0; i < now.plans.size(); ++i) {
        if (i >= record_.plans.size())
            return Fail("the replay reached level " + std::to_string(now.plans[i].level) +
                        ", which the recorded run never met");
        if (now.plans[i] != record_.plans[i])
            return Fail("the plan of level " + std::to_string(now.plans[i].level) +
                        " no longer matches the recorded one: this build lays another route");
    }
    const std::size_t taps = now.tapSteps.size();
    if (taps > record_.tapSteps.size() ||
        !std::equal(now.tapSteps.begin(), now.tapSteps.end(), record_.tapSteps.begin()))
        return Fail("tap " + std::to_string(taps) +
                    " landed in another step than the recorded one");
    if (!started_ || game_.run.state == 0) return;
    if (now.result != record_.result)
        return Fail("the replay ended with " + Describe(now.result) + "; the recorded run with " +
                    Describe(record_.result));
    framesSinceDone_ = 1;
}
