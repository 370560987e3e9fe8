#pragma once
// Watching the best run in the game scene: the record's taps are given at the steps they were
// recorded in, in the pointer phase where a finger's would come, and the run is checked after
// every frame against the record. The player leaves with SKIP or Escape; the watching also
// ends a moment after the run's end, or at once, with a line in the log, when the run parts
// from the record. Either way the scene the watching was begun from is loaded, and the
// player's progress is put back as the game scene goes (game/watching.h).
#include "model/run_record.h"
#include "platform/object.h"
#include "platform/world.h"

class BestRunWatch : public engine::Component {
  public:
    /// Real seconds the broken rod is shown before the watching ends.
    static constexpr float kEndHold = 1.5f;

    void OnStart() override;
    void OnFrame() override;
    void OnAfterFrame() override;
    void OnDestroyed() override;

    /// Bound to SKIP (and Escape): ends the watching now.
    void Skip();
    /// The watching is over and the scene it began from is on its way.
    bool Leaving() const { return leaving_; }

  private:
    // Gives the frame's recorded taps in the pointer phase, after all the frame's steps.
    class TapGiver : public engine::WorldSystem {
      public:
        explicit TapGiver(BestRunWatch& watch) : watch_(watch) {}
        void OnPointerPhase() override { watch_.GiveTaps(); }

      private:
        BestRunWatch& watch_;
    };
    void OnRunStep(long long step);
    void GiveTaps();
    void Leave();

    TapGiver giver_{*this};
    bool added_ = false;
    std::size_t nextTap_ = 0;
    RunRecordChecked checked_;  ///< how far the run was found to keep to its record
    int tapsDue_ = 0;
    float endedFor_ = -1;  ///< real seconds since the run ended as recorded; -1 before
    bool leaving_ = false;
};

/// Adds the watching to the game scene being built: its canvas with SKIP, and the component.
void AddBestRunWatch(engine::World& world);
