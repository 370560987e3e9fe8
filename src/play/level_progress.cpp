/*
 * Eases two bars each frame, one for the tiles counted in the current level and one for the way to
 * the next free set. OnFrame refreshes the level's starting count and tile total first, since both
 * fills are worked out from them.
 */
#include "play/level_progress.h"

#include <algorithm>
#include <cmath>

#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "route/route_generator.h"

using namespace engine;

namespace {

void Ease(RectTransform* fill, float target) {
    if (!fill) return;
    const float x = Lerp(fill->anchorMax.x, target, LevelProgress::kEase);
    // Easing covers only part of the gap each frame, so the last 0.002 is snapped to land exactly
    // on the target.
    fill->anchorMax.x = std::fabs(x - target) < 0.002f ? target : x;
}

}  // namespace

float LevelProgress::LevelFill() const {
    if (tiles_ <= 0) return 0;
    const int done = RouteGenerator::LastCountedIndex() - countedAtStart_;
    return Clamp01(static_cast<float>(done) / static_cast<float>(tiles_));
}

// Walks back from `next - 1` to the first level with the same truncated curve value: with next 8
// and values 1, 2, 2, 2 at levels 4 to 7, it returns 5.
int LevelProgress::FreeSetFrom(const Curve& setsByLevel, int next) {
    auto due = [&](int level) {
        return TruncToInt(setsByLevel.Evaluate(static_cast<float>(level)));
    };
    int from = next - 1;
    if (from <= 1) return 1;
    const int asked = due(from);
    while (from > 1 && due(from - 1) == asked) --from;
    return from;
}

float LevelProgress::FreeSetFill() const {
    const int next = TwirlixGame::NextFreeSet();
    if (next <= 0) return 0;
    const int level = TwirlixGame::CurrentLevel();
    if (level >= next) return 1;
    const TwirlixGame* game = world().Context<GameContext>().game.get();
    const int from = game ? FreeSetFrom(game->levelPaintSetsCurve, next) : 1;
    if (next <= from) return 1;
    // From 5 to 8, level 6 half done gives (1 + 0.5) / 3 = 0.5.
    const float done = static_cast<float>(level - from) + LevelFill();
    return Clamp01(done / static_cast<float>(next - from));
}

void LevelProgress::OnFrame() {
    const int level = TwirlixGame::CurrentLevel();
    if (level != level_) {
        level_ = level;
        countedAtStart_ = RouteGenerator::LastCountedIndex();
    }
    // Asked every frame: the level's plan may be drawn after the level number is set.
    tiles_ = levelTiles ? levelTiles(level) : 0;
    Ease(levelFill.get(), LevelFill());
    const int next = TwirlixGame::NextFreeSet();
    if (Object* line = freeSet.get()) line->SetActive(next > 0);
    if (next <= 0) return;
    if (Text* t = freeSetText.get()) {
        // Built only when the line's level moves, not every frame.
        const int line = level >= next ? 0 : next;
        if (line != freeSetLine_ || t->text.empty()) {
            freeSetLine_ = line;
            t->text = line == 0 ? kFreeSetEarned : FreeSetText(next);
        }
    }
    Ease(freeSetFill.get(), FreeSetFill());
}
