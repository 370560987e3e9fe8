#pragma once
// The rod's way through each level is noted in the run's record (a pose every few fixed steps,
// from the level's start tile), and, with the ghost switch on, a faint rod follows the best
// run's way on a level the best run also played on the same plan: in time from the level's
// start, on this run's tiles. The ghost is only drawn: no body, no input, no score.
#include <array>
#include <cstddef>
#include <optional>

#include "model/run_record.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

class Rod;
namespace engine {
class SpriteRenderer;
}

class RodGhost : public engine::Component {
  public:
    // Scene data.
    engine::Ref<Rod> rod;              ///< the run's rod, whose way is noted
    engine::Ref<engine::Object> look;  ///< the faint rod, inactive while hidden
    std::array<engine::Ref<engine::Object>, 2> balls;
    engine::Ref<engine::SpriteRenderer> bar;  ///< stretched between the balls

    void OnStart() override;
    void OnFrame() override;

    /// The ghost is drawn this frame.
    bool Shown() const;
    /// Where the ghost's two balls are drawn (meaningful while Shown()).
    std::array<engine::Vec2, 2> BallPositions() const;

  private:
    void OnLevelStarted(int level);
    void OnRunStep(long long step);
    /// The best run's track of the level now played, when it is the same level on the same plan.
    const LevelTrack* TrackToFollow();
    /// The best run's track for the level played and plan met, found again only when a level
    /// starts or a plan is met.
    const LevelTrack* FindTrack() const;

    std::optional<RunRecord> best_;  ///< read as the run begins, while the switch is on
    int level_ = 0;                  ///< the level now played, once it has started
    long long levelStep_ = 0;        ///< the run's step at its start
    engine::Vec3 origin_;            ///< its level-start tile
    LevelTrack* noting_ = nullptr;   ///< this run's track of it, in the run's record
    const LevelTrack* follow_ = nullptr;
    int followLevel_ = 0;
    std::size_t followPlans_ = 0;  ///< the plans met when follow_ was found
    std::size_t noted_ = 0;        ///< poses this run has noted, over all its levels
};

/// Adds the ghost, with its faint rod, to the game scene being built.
void AddRodGhost(engine::World& world, Rod& rod);
