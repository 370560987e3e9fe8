#include "bot/replay_player.h"

#include <algorithm>

#include "game/game_context.h"
#include "game/run_records.h"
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

void ReplayPlayer::SeedStore(const RunRecord& record) {
    run_records::SeedStart(record);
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
    const bool ended = started_ && game_.run.state != 0;
    if (std::string parting = RunRecordParting(record_, game_.run.record, ended, checked_);
        !parting.empty())
        return Fail(std::move(parting));
    if (!ended) return;
    framesSinceDone_ = 1;
}
