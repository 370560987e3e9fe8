#pragma once
// Where the paint-set editor's controls sit, in canvas units of its 1920x1080 landscape layout
// (y up from the bottom-left corner), shared by the scene and the tests that press them. The
// layout stands in two blocks, the sets at the left and the chosen set at the right: a landscape
// screen shows them side by side in its middle, a portrait one stacks them, the sets on top.
#include "platform/math.h"

namespace editor_layout {

inline constexpr engine::Vec2 kReference{1920, 1080};
inline constexpr int kColumns = 4;
inline constexpr engine::Vec2 kCardSize{220, 186};
inline constexpr engine::Vec2 kSlotRowSize{440, 36};
inline constexpr float kTrackWidth = 540;
inline constexpr engine::Vec2 kFieldSize{190, 60};

/// Centre of card `card` (0..15) of the grid, row-major from the top-left.
constexpr engine::Vec2 CardCentre(int card) {
    return {160.0f + 240.0f * static_cast<float>(card % kColumns),
            858.0f - 196.0f * static_cast<float>(card / kColumns)};
}
/// Centre of the row of colour slot `slot` (0..10).
constexpr engine::Vec2 SlotRowCentre(int slot) {
    return {1650.0f, 950.0f - 38.0f * static_cast<float>(slot)};
}
/// Centre of the track of channel `channel` (hue, saturation, value, alpha).
constexpr engine::Vec2 TrackCentre(int channel) {
    return {1380.0f, 455.0f - 80.0f * static_cast<float>(channel)};
}
/// Centre of the typed-value box of a channel.
constexpr engine::Vec2 FieldCentre(int channel) {
    return {1785.0f, TrackCentre(channel).y};
}
inline constexpr engine::Vec2 kPicture{1230, 760};
inline constexpr float kPictureSide = 380;
inline constexpr engine::Vec2 kRarityButton{1240, 100};
inline constexpr engine::Vec2 kSaveButton{1560, 100};
inline constexpr engine::Vec2 kQuitButton{1790, 100};
inline constexpr float kListButtonsY = 92;
/// Add, copy, remove, move earlier, move later: x of each button's centre.
inline constexpr float kListButtonX[] = {125, 310, 505, 700, 885};

/// The blocks: the sets from x = kSetsBlockX, the chosen set from x = kSetBlockX, each the
/// layout's whole height.
inline constexpr float kSetsBlockX = 20;
inline constexpr float kSetsBlockWidth = 1000;
inline constexpr float kSetBlockX = 1020;
inline constexpr float kSetBlockWidth = 880;
/// Stacked on a portrait screen, which is at least 1920 units high, both blocks are scaled so
/// that their two heights fit.
inline constexpr float kStackedScale = 0.88f;

/// Where point `p` of the layout stands on a canvas `canvas` units big (wider than high:
/// landscape), as the scene arranges its blocks for that shape.
inline engine::Vec2 OnCanvas(engine::Vec2 p, engine::Vec2 canvas) {
    if (canvas.x > canvas.y) return p + (canvas - kReference) * 0.5f;
    const bool sets = p.x < kSetBlockX;
    const float origin = sets ? kSetsBlockX : kSetBlockX;
    const float width = sets ? kSetsBlockWidth : kSetBlockWidth;
    const float left = (canvas.x - width * kStackedScale) / 2;
    const float bottom = sets ? canvas.y - kReference.y * kStackedScale : 0;
    return {left + (p.x - origin) * kStackedScale, bottom + p.y * kStackedScale};
}

}  // namespace editor_layout
