#pragma once
// Two bars of the HUD: how far the run is through the level it plays, and how far the player is
// towards the level that earns the next free paint set. The first counts the tiles landed on
// since the level started against the tiles the level lays; the second counts levels (the
// present one by its share) from the level the last free set was due at to the next one.
#include <climits>
#include <functional>
#include <string>

#include "platform/curve.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

class LevelProgress : public engine::Component {
  public:
    /// The free-set line while the set is still ahead: "LEVEL n".
    static std::string FreeSetText(int level) { return "LEVEL " + std::to_string(level); }
    /// The free-set line once the level that earns it has been reached in this run.
    static constexpr const char* kFreeSetEarned = "EARNED";
    /// Share of the distance to its target a bar's drawn fill closes each frame.
    static constexpr float kEase = 0.2f;

    // Scene data.
    engine::Ref<engine::RectTransform> levelFill;    ///< anchored from the left; x max = fill
    engine::Ref<engine::RectTransform> freeSetFill;  ///< likewise
    engine::Ref<engine::Object> freeSet;             ///< the free-set line, hidden without one
    engine::Ref<engine::Text> freeSetText;
    /// Tiles from a level's start to the next level's, by level number; 0 when not known.
    std::function<int(int)> levelTiles;

    /// Share of the present level done, 0..1.
    float LevelFill() const;
    /// Share of the way to the next free set, 0..1; 0 when none is ahead.
    float FreeSetFill() const;

    /// The level the free set before `next` was due at, by the game's curve of owned sets:
    /// the first level that asks for as many sets as the level before `next` does; 1 at least.
    static int FreeSetFrom(const engine::Curve& setsByLevel, int next);

    void OnFrame() override;

  private:
    int level_ = INT_MIN;  ///< the level the count below belongs to
    int countedAtStart_ = 0;
    int tiles_ = 0;
    int freeSetLine_ = -1;  ///< the level the free-set line names; 0 for the earned line
};
