#pragma once
// Plays a recorded run again through the same path as a finger: at every fixed step the record
// tapped in, it queues a pointer press on the tap area, which the UI system delivers in that
// frame's pointer phase, just as the run's own taps were. After every frame it checks that the
// run goes as recorded (the same plans, taps in the same steps) and, once it ends, that it ended
// with the recorded result; at the first difference it stops and says what differed.
#include <string>

#include "model/run_record.h"
#include "platform/event.h"
#include "platform/ui_system.h"

struct GameContext;

class ReplayPlayer {
  public:
    /// `record`, `ui` and `game` outlive the player; the caller sets game.replay to `record`.
    ReplayPlayer(const RunRecord& record, engine::UiSystem& ui, GameContext& game);
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    /// After each frame: compares the run so far with the record.
    void AfterFrame();
    /// The run ended, or went astray, this many frames ago (0: not yet).
    long long FramesSinceDone() const { return framesSinceDone_; }
    bool Done() const { return framesSinceDone_ > 0; }
    /// The run's last fixed step so far (0 before the first).
    long long LastStep() const { return lastStep_; }
    /// Why the replay is not the recorded run; "" while it is.
    const std::string& Problem() const { return problem_; }

  private:
    void OnStep(long long step);
    void Fail(std::string why);

    const RunRecord& record_;
    engine::UiSystem& ui_;
    GameContext& game_;
    engine::ListenerId listener_ = 0;
    std::size_t nextTap_ = 0;
    RunRecordChecked checked_;  ///< how far the run was found to keep to its record
    long long lastStep_ = 0;
    bool started_ = false;
    long long framesSinceDone_ = 0;
    std::string problem_;
};
