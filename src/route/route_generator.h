#pragma once
// Lays the level's route tile by tile. Each level's plan is drawn from seven designer curves at
// the level number (or restored from the preference store, so a replayed level keeps its route),
// then laid one tile per frame. Tiles and crystals come from pools and are cloned only when no
// hidden one of the right kind is free. The game scene holds one generator, which registers
// with the game context (GameContext::parts.route); the class-wide calls reach it there, and the
// tile count and the last counted tile are the run's (Run::tilesLaid, Run::lastCountedTile).
#include <optional>
#include <vector>

#include "model/level_properties.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/world.h"
#include "route/platforms_set.h"
#include "route/route_platform.h"

namespace engine {
class Camera;
class SoundSource;
}  // namespace engine
class Crystal;
class LevelBurst;

class RouteGenerator : public engine::Component {
  public:
    /// World units per route step.
    static constexpr float kStep = 0.75f;

    // Scene data.
    engine::Ref<RoutePlatform> lastBlock;  ///< the last tile laid; first: the scene's start tile
    std::vector<PlatformsSet> platformTemplates;
    engine::TemplateOf<Crystal> crystalTemplate;
    int routeSet = 0;                  ///< which entry of platformTemplates is laid
    int direction = 0;                 ///< current heading: 0 up, -1 left, 1 right
    engine::Curve lengthCurve;         ///< route steps of a level
    engine::Curve straightCurve;       ///< exclusive bound of run-length draws; stays above 3
    engine::Curve tightOddsCurve;      ///< chance per plan pass that a tight stretch begins
    engine::Curve tightLengthsCurve;   ///< steps of a tight stretch, and the spacing they need
    engine::Curve perfectOddsCurve;    ///< chance per plan pass that a perfect stretch begins
    engine::Curve perfectLengthCurve;  ///< steps of a perfect stretch, and the spacing
    engine::Curve gapOddsCurve;        ///< chance of a gap in a pass after a turning run
    engine::Ref<LevelBurst> ps;        ///< the level-up burst

    // Run time.
    /// The main camera, fetched at start; the view edge the laying waits for after game over.
    engine::Ref<engine::Camera> camera;
    int startDistance = 0;  ///< TwirlixGame::Travelled() when the generator started
    engine::Ref<engine::SoundSource> audioSource;  ///< the level-up sound, on this object
    std::vector<engine::Ref<RoutePlatform>> platformsPool;
    std::vector<engine::Ref<Crystal>> crystalsPool;
    LevelProperties level;          ///< the current level's plan
    std::optional<int> aheadLevel;  ///< the level laid ahead of its start (LayAhead)
    bool aheadCue = false;          ///< that level's cue waits for its start

    // Read-only views, for what watches the route (the built-in player).
    /// Tiles that have begun their appearance since the live generator started; the next index.
    static int TilesLaid();
    /// Highest index among the tiles the rod has landed on; 0 at the start.
    static int LastCountedIndex();
    /// The last tile the live generator laid, where the route ends for now; null without one.
    static const RoutePlatform* LastTile();

    /// Number of route steps of level `index`; 0 while no generator is live.
    static int GetLengthAtIndex(int index);
    /// Restores or draws the plan of level `index` and starts laying it.
    void SetLevel(int index);

    /// Restores or draws the plan of level `index` and starts laying it before the level has
    /// started, so that a run shows the route ahead from its first frame; the level's start
    /// (SetLevel with the same number) then lays nothing more, and plays the level cue the
    /// plan would have played.
    void LayAhead(int index);

    /// Lays a tile of `type` at world `position`: a hidden pooled one of that kind, else a clone.
    RoutePlatform* NewPlatform(PlatformType type, engine::Vec3 position);
    /// Places a crystal at world `position`: a hidden pooled one, else a clone.
    Crystal* NewCrystal(engine::Vec3 position);

    void OnStart() override;

  private:
    /// True when the stored plan is this level's under this build; otherwise records both.
    static bool IsSaveGood(int index);
    /// Restores or draws the plan of level `index` and starts laying it, playing the level cue
    /// of a freshly drawn plan beyond level 1 when `cueNow`; whether that cue is due.
    bool BeginLevel(int index, bool cueNow);
    void PlayLevelCue();
    /// Draws a fresh plan for level number t from the curves.
    void DrawPlan(float t);
    /// Lays the plan of level `levelNumber` one route step per frame.
    engine::Routine Generate(int levelNumber);
    /// Lays the tile of one route step and turns the heading.
    void LayStep(int d, int tightRoad, int perfectRoad, int gapZone);
    /// Whether lastBlock is inside the view less a margin at the top and the sides.
    bool LastBlockInView() const;
    engine::Vec3 LastPosition() const;
};
