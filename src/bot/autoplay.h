#pragma once
// The built-in player: it watches the rod and taps through the same pointer path as a finger
// (it queues pointer events on the UI system; it never calls game code or moves bodies). It
// sits above the game and sees it only through the read-only queries the rod, the tiles, the
// route generator and the game state offer, and it foresees the rod with the constants the rod
// and the tiles publish.
// It plans each tap: it foresees where the free ball comes over tiles during the swing, keeps
// the landings well inside a tile the rod has not reached yet from which the next swings go on
// (across a gap this means the near gap tile's far half), and takes the first of them, or a
// later one on the tile's perfect way. When nothing ahead is in reach it looks for the shortest
// way back onto the route, stepping back if it must. With missAt it makes that one tap on
// purpose where no tile is.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/ui_system.h"

class Rod;
class RoutePlatform;
class ScreenButton;

/// A point of the screen whose press reaches the tap area `area` (low on the screen first, clear
/// of the score), in `out`; false when none of the points tried does.
bool TapAreaPoint(engine::UiSystem& ui, const ScreenButton& area, engine::Vec2& out);

class Autoplay {
  public:
    /// missAt: the tap number (from 1) that is made on purpose where nothing is; 0 = never.
    /// With again, the count starts anew with each run, and after each game over the player
    /// goes on in turn to the menu, to the shop (and from there back to the menu) or straight
    /// into another run.
    explicit Autoplay(int missAt = 0, bool again = false) : missAt_(missAt), again_(again) {}
    /// Looks at the scene and queues a tap when one is due. Call once per frame before it runs.
    void Tick(engine::UiSystem& ui);

  private:
    /// What a tap made some frames from now would do.
    struct Landing {
        const RoutePlatform* tile = nullptr;  ///< the tile under the free ball then, if any
        const RoutePlatform* beside[2] = {};  ///< the tiles a step early and a step late
        engine::Vec2 at;       ///< where the ball is pinned (snapped on a perfect way)
        bool safe = false;     ///< well inside tiles, and over tiles either way
        bool perfect = false;  ///< on the tile's perfect way, and the tile is new
        bool empty = false;    ///< over no tile at all, a step early or late too
    };
    /// A point of the look-ahead grid.
    struct Cell {
        const RoutePlatform* tile = nullptr;  ///< the tile there
        bool inside = false;                  ///< tiles all round within the margin
        int lowest = 0;                       ///< lowest index among those tiles
        int index = 0;  ///< the tile's index then; another once it is laid anew
        int laid = 0;   ///< tiles laid then
    };
    /// What the planning worked out holds while these stay the same.
    struct SwingKey {
        int pivotX = 0, pivotY = 0, reach = 0, step = 0;
        int laid = 0, counted = 0, highest = 0;
        bool operator==(const SwingKey&) const = default;
    };

    bool Resolve();
    void TrackSteps();
    void Refresh();
    /// Fixed steps run within `frames` frames, the last one `slack` of a frame longer.
    int StepsWithin(int frames, double slack = 0) const;
    float BallDistanceAfter(int frames) const;
    engine::Vec2 FreeBallAt(int steps, int frames) const;
    const RoutePlatform* TileAt(engine::Vec2 p) const;
    /// Whether p is on `tile`, with tiles all round it within the margin.
    bool Inside(engine::Vec2 p, const RoutePlatform* tile) const;
    /// What lies at p, as kept for looking ahead.
    const Cell& CellAt(engine::Vec2 p);
    /// Whether a swing of the free ball `reach` from `centre` can be stopped on `tile` near
    /// `degrees`.
    bool ArcSafe(engine::Vec2 centre, float reach, float degrees, const RoutePlatform* tile);
    /// Highest tile index already reached; -1 before the first tile is.
    int Base() const;
    /// Whether landing on the tile reaches further than `base`.
    bool Fresh(const RoutePlatform* tile, int base) const;
    /// Whether a gap tile is laid among the few tiles from `index` on.
    bool GapNear(int index) const;
    /// Whether from a pin at `at` on `tile` the next swing reaches a tile further on; before a
    /// gap, whether such swings go on until the far side of the gap.
    bool Leads(engine::Vec2 at, const RoutePlatform* tile);
    /// Leads for the rod at its present length (0) or shrunk to its base length (1).
    bool LeadsAt(engine::Vec2 at, const RoutePlatform* tile, int length);
    Landing LandingIn(int frames);
    /// LandingIn, remembered for the swing.
    const Landing& Foreseen(int frames);
    /// Whether the landing reaches further than `base` a step early or late as well.
    bool Forward(const Landing& l, int base) const;
    int RevolutionFrames() const;
    /// Frames from now (from 1) until the planned tap; 0 when none is planned this swing.
    int ChooseFrame();
    /// The first tap of the shortest way from this swing onto a tile further on; 0 if none.
    /// With stayOnPad that tap lands on the pinned tile.
    int SearchFrame(int horizon, bool stayOnPad);
    /// A landing on a new tile, or one nearer the route's end; 0 if none.
    int LastResortFrame(int horizon);
    bool TapPoint(engine::UiSystem& ui, engine::Vec2& out);
    /// Presses the named button once it takes the pointer.
    bool PressButton(engine::UiSystem& ui, const char* name);
    /// Taps counted towards the planned miss.
    int PlannedTaps() const { return again_ ? runTaps_ : taps_; }
    /// With again: a while after a game over, the way on from it.
    void LeaveRun(engine::UiSystem& ui);
    /// With again: a while into a screen other than the menu and the game, back to the menu.
    void LeaveScreen();
    void PressEscape();

    int missAt_;
    bool again_;
    int runTaps_ = 0;       ///< taps since the run began
    int runsEnded_ = 0;     ///< game overs left so far
    int waitedFrames_ = 0;  ///< frames on a game over or another screen, before leaving it
    bool escapeDown_ = false;
    int taps_ = 0;  ///< taps made, the planned miss included
    int cooldownFrames_ = 0;
    std::uint64_t lastFrame_ = 0;
    int sceneLoads_ = -1;

    // The scene as last seen.
    engine::Ref<Rod> rod_;
    engine::Ref<ScreenButton> tapArea_;
    engine::Vec2 pivot_, free_;
    float degreesPerStep_ = 0;
    float reach_ = 0;        ///< pivot-to-free-ball distance the rod eases towards, world units
    float shrunkReach_ = 0;  ///< the same once the shield cracks
    bool shrinks_ = false;   ///< the shield is on and the rod longer than its base length
    const RoutePlatform* pinned_ = nullptr;
    engine::Vec2 goal_;  ///< the last tile laid, where the route ends for now
    int framesSinceTap_ = 0;
    int highestPinned_ = -1;  ///< highest index of a laid tile pinned to in this scene
    std::uint32_t platforms_ = 0, perfectWays_ = 0;  ///< layer masks

    // Worked out for the present swing, or for as long as the tiles and the rod stay the same.
    SwingKey swing_;
    std::unordered_map<std::uint64_t, Cell> cells_;
    std::unordered_map<std::int64_t, Landing> landings_;  ///< by fixed step of the swing
    std::unordered_map<std::uint64_t, bool> leads_[2];    ///< by rod length, as for LeadsAt
    int shrunkKey_ = 0;
    int laid_ = 0;                  ///< tiles laid, as last seen
    std::vector<int> gaps_;         ///< indices of the gap tiles laid
    std::uint64_t searchedAt_ = 0;  ///< frame of the last search; 0 = none this swing
    std::uint64_t searchTap_ = 0;   ///< frame the search's tap is due in; 0 = none found
    int searchedLaid_ = 0;          ///< tiles laid when it ran

    // The world's fixed-step clock, mirrored so the landing point of a tap can be foreseen.
    double accumulator_ = 0;
    double frameDelta_ = 1.0 / 60.0;
    double fixedDelta_ = 0.02;
    std::int64_t stepsTaken_ = 0;  ///< fixed steps run since the player started
    bool clockKnown_ = false;
};
