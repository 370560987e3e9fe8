#pragma once
// The game's scenes by number, as scenes/scenes.cpp registers them, and the fades between them,
// for the code that moves from one to another.

namespace scene {

inline constexpr int kStartup = 0;
inline constexpr int kMenu = 1;
inline constexpr int kGame = 2;
inline constexpr int kShop = 3;  ///< also by the name "Shop"
inline constexpr int kRoll = 4;
inline constexpr int kFreeSets = 5;
inline constexpr int kShowcase = 6;  ///< loaded by the name "Showcase"
inline constexpr int kEditor = 7;    ///< the designers' paint-set editor, outside the player's flow

/// Seconds of the fader's cover coming in, and going again, on most scene changes.
inline constexpr float kFade = 0.25f;
/// A quicker one, for skipping on or leaving the roll.
inline constexpr float kQuickFade = 0.2f;

}  // namespace scene
