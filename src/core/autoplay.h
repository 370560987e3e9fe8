#pragma once
// The built-in player: it watches the rod and taps through the same pointer path as a finger
// (it queues pointer events on the UI system; it never calls game code or moves bodies).
// It taps when the free ball is about to be over a tile it has not reached yet, on the tile's
// perfect way where it can, and keeps the rod from growing so long that the route slips out of
// its reach. With missAt it makes that one tap on purpose where no tile is.
#include <cstdint>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui_system.h"

class Rod;
class RoutePlatform;
class ScreenButton;

class Autoplay {
  public:
    /// missAt: the tap number (from 1) that is made on purpose where nothing is; 0 = never.
    explicit Autoplay(int missAt = 0) : missAt_(missAt) {}
    /// Looks at the scene and queues a tap when one is due. Call once per frame before it runs.
    void Tick(engine::UiSystem& ui);

    int Taps() const { return taps_; }
    /// Taps that raised the multiplier.
    int PerfectTaps() const { return perfectTaps_; }
    /// Taps that pinned nothing, the planned one included.
    int Misses() const { return misses_; }

  private:
    struct Plan {
        bool safe = false;              ///< every likely landing point is on the same fresh tile
        bool perfect = false;           ///< the tap would land on the tile's perfect way
        bool empty = false;             ///< every likely landing point is off all tiles
        RoutePlatform* tile = nullptr;  ///< the tile at the likely landing point
        engine::Vec2 landing;           ///< the likely landing point
    };
    bool Resolve();
    void CheckLastTap();
    void TrackSteps();
    int StepsWithin(int frames) const;
    engine::Vec2 FreeBallAfter(int steps) const;
    RoutePlatform* TileAt(engine::Vec2 p) const;
    bool Fresh(RoutePlatform* tile) const;
    bool Acceptable(RoutePlatform* tile, engine::Vec2 landing) const;
    /// Whether tiles not reached yet go on from this landing point for `depth` taps.
    bool Leads(RoutePlatform* tile, engine::Vec2 landing, int depth) const;
    int RevolutionFrames() const;
    Plan PlanFor(int frames) const;
    bool TapPoint(engine::UiSystem& ui, engine::Vec2& out);
    bool PressPlay(engine::UiSystem& ui);

    int missAt_;
    int taps_ = 0;
    int perfectTaps_ = 0;
    int misses_ = 0;
    int cooldownFrames_ = 0;
    std::uint64_t lastFrame_ = 0;
    int sceneLoads_ = -1;

    // The scene as last seen.
    engine::Ref<Rod> rod_;
    engine::Ref<ScreenButton> tapArea_;
    engine::Vec2 pivot_, free_;
    float degreesPerStep_ = 0;
    RoutePlatform* pinned_ = nullptr;
    engine::Vec2 goal_;  ///< the last tile laid, where the route ends for now
    int framesSinceTap_ = 0;
    int safeRun_ = 0;         ///< frames the ball has been over the same kind of landing
    int explores_ = 0;        ///< steps taken while stuck
    int highestPinned_ = -1;  ///< highest index of a laid tile pinned to in this scene

    // The world's fixed-step clock, mirrored so the landing point of a tap can be foreseen.
    double accumulator_ = 0;
    double frameDelta_ = 1.0 / 60.0;
    double fixedDelta_ = 0.02;
    bool clockKnown_ = false;

    // The tap in flight, judged once its frame has run.
    bool pending_ = false;
    std::uint8_t edgeBefore_ = 0;
    int multiplierBefore_ = 0;
};
