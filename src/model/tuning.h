#pragma once
// The game's balance in one place: what a run pays, what the shop costs, how free sets come,
// how the multiplier and the rod respond to skill, and how hard each level's route is. Looks
// (sizes, colours, fades) stay with the parts that draw them. Changing a number here changes
// how the game plays for everyone, and the route curves change every level plan drawn from
// then on.
#include "platform/curve.h"

namespace tuning {

// ---- crystals and the shop ----
/// Crystals for reaching a level above any reached before.
inline constexpr int kNewLevelBonus = 10;
/// Crystals one collected crystal is worth.
inline constexpr int kCrystalValue = 1;
/// Price of the first random roll of a day, and what each further roll that day adds.
inline constexpr int kBaseRollCost = 40;
inline constexpr int kRollCostStep = 10;

/// The total number of preset sets (the default one counted) a player should own by a level;
/// from the last key's level on no further free set is announced.
inline engine::Curve LevelPaintSetsCurve() {
    return engine::Curve::Linear(
        {{1, 1}, {5, 2}, {10, 3}, {15, 4}, {20, 5}, {25, 6}, {30, 7}, {35, 8}, {40, 9}});
}

// ---- the perfect-tap multiplier ----
/// Above this the rod wears a shield that forgives one miss, and each perfect tap lengthens it.
inline constexpr int kShieldAbove = 2;
/// Seconds without a perfect tap that take one off the multiplier.
inline constexpr float kMultiplierCooldown = 2;

// ---- the rod ----
/// Length of a fresh rod, and the one it returns to when its shield cracks, world units.
inline constexpr float kRodBaseLength = 0.8f;
/// Length a perfect tap adds while the rod is shielded, world units.
inline constexpr float kRodGrowth = 0.01f;
/// Half the segment, along the ball's last move, that the perfect test casts across the pinned
/// ball, world units: how far off the perfect way a tap may land and still count.
inline constexpr float kPerfectReach = 1.0f / 9.0f;
/// Swing speed in degrees per second at each multiplier.
inline engine::Curve RodSpeedCurve() {
    return engine::Curve::Linear(
        {{0, 230}, {1, 245}, {2, 260}, {3, 280}, {4, 300}, {5, 325}, {8, 365}, {12, 390}});
}

// ---- the route, by level number ----
/// Chance that a laid tile carries a crystal.
inline constexpr float kCrystalOdds = 0.1f;
/// A gap is drawn only more than this many steps after the one before it.
inline constexpr int kGapSpacing = 5;

/// Route steps of a level.
inline engine::Curve RouteLengthCurve() {
    return engine::Curve::Linear({
        {1, 30},     // a first level of half a minute, to learn the swing
        {5, 45},     // a little longer each level while the player settles in
        {15, 75},    // mid levels are a proper stretch of concentration
        {40, 130},   // late levels test endurance
        {100, 220},  // far levels keep growing, but slowly enough to stay finishable
    });
}
/// Exclusive bound of the run-length draws between turns; stays above 3.
inline engine::Curve RouteStraightCurve() {
    return engine::Curve::Linear({
        {1, 7},      // long straight runs: few turns to think about at first
        {10, 6},     // turns come more often
        {30, 5},     // short runs make the route twisty
        {60, 4.5f},  // never at 3 or below, which the run-length draw cannot use
    });
}
/// Chance per plan pass that a tight (narrow) stretch begins.
inline engine::Curve RouteTightOddsCurve() {
    return engine::Curve::Linear({
        {1, 0.05f},  // hardly any narrow stretches in the first level
        {4, 0.15f},  // then they start to show up
        {15, 0.3f},  // common by the middle levels
        {40, 0.4f},  // frequent late on, yet most of the route stays wide
    });
}
/// Steps of a tight stretch, and the spacing they need.
inline engine::Curve RouteTightLengthsCurve() {
    return engine::Curve::Linear({
        {1, 3},   // a short narrow stretch is a taste, not a wall
        {15, 5},  // longer ones demand a few precise taps in a row
        {40, 7},  // late levels hold the pressure on longer
    });
}
/// Chance per plan pass that a perfect stretch begins.
inline engine::Curve RoutePerfectOddsCurve() {
    return engine::Curve::Linear({
        {1, 0.3f},    // common enough to build a multiplier from the start
        {50, 0.28f},  // about as common throughout: the reward for skill stays on offer
    });
}
/// Steps of a perfect stretch, and the spacing.
inline engine::Curve RoutePerfectLengthCurve() {
    return engine::Curve::Linear({
        {1, 5},   // long enough for two or three perfect taps in a row
        {30, 4},  // shorter later: the multiplier must be earned with fewer chances
    });
}
/// Chance of a gap in a pass after a turning run.
inline engine::Curve RouteGapOddsCurve() {
    return engine::Curve::Linear({
        {2, 0},      // no holes in the first two levels
        {3, 0.15f},  // the first holes come gently
        {15, 0.3f},  // a regular hazard by the middle levels
        {40, 0.4f},  // frequent late on; the five-step spacing still keeps them apart
    });
}

}  // namespace tuning
