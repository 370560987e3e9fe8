/*
 * Feeds a recorded run's taps to the UI and watches for the first difference. OnStep, called
 * through the game's step event, queues the taps, and AfterFrame compares the run with the record.
 * Both look at framesSinceDone_: once it leaves 0, OnStep ignores further steps and AfterFrame
 * only counts frames.
 */
#include "bot/replay_player.h"

#include <algorithm>

#include "bot/autoplay.h"
#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "kit/screen_button.h"
#include "platform/camera.h"
#include "platform/world.h"

using namespace engine;

namespace {

constexpr int kPointerId = 7;

}  // namespace

ReplayPlayer::ReplayPlayer(const RunRecord& record, UiSystem& ui, GameContext& game)
    : record_(record), ui_(ui), game_(game) {
    listener_ = game_.onRunStep.AddListener([this](long long step) { OnStep(step); });
}

ReplayPlayer::~ReplayPlayer() {
    game_.onRunStep.RemoveListener(listener_);
}

void ReplayPlayer::OnStep(long long step) {
    if (Done()) return;
    started_ = true;
    lastStep_ = step;
    // Needs tapSteps in ascending order. A tap whose step has already gone by is passed over
    // without a press, so it cannot hold up later ones.
    while (nextTap_ < record_.tapSteps.size() && record_.tapSteps[nextTap_] <= step) {
        if (record_.tapSteps[nextTap_] == step) {
            // The points the built-in player tries; else where a finger would tap first.
            const Vec2 screen = Camera::ScreenSize();
            Vec2 point{screen.x * 0.5f, screen.y * 0.7f};
            World* world = World::CurrentOrNull();
            if (const ScreenButton* area = world ? world->FindFirst<ScreenButton>() : nullptr)
                TapAreaPoint(ui_, *area, point);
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
    // A state other than 0 counts as an end only after the first step was seen.
    const bool ended = started_ && game_.run.state != 0;
    if (std::string parting = RunRecordParting(record_, game_.run.record, ended, checked_);
        !parting.empty())
        return Fail(std::move(parting));
    if (!ended) return;
    framesSinceDone_ = 1;
}
