/*
 * Keeps the combo count and its decay timer in the current game's run and lets the indicator
 * component draw them. The static calls work without an indicator, since they reach the state
 * through Game() and skip the drawing when none is registered. Decay is different: it happens in
 * OnFrame, so it needs a live indicator in the scene. Changes to the count go through
 * SetMultiplier, which also submits the record and tells the listeners.
 */
#include "play/perfect_multiplier.h"

#include <string>

#include "game/game_context.h"
#include "game/records.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

namespace {
// Alpha fades of the indicator, real seconds.
constexpr float kPlateIn = 0.3f;
constexpr float kRingIn = 0.5f;
constexpr float kRingOut = 0.2f;
constexpr float kMissOut = 0.1f;  // everything at once after a miss
}  // namespace

int PerfectMultiplier::Multiplier() {
    return Game().run.multiplier;
}

float PerfectMultiplier::Cooldown() {
    return Game().run.multiplierCooldown;
}

// The value is stored before the event, so a listener that asks Multiplier() already gets the new
// one. An equal value returns early, which lets Reset run every frame at 0 without raising the
// event again.
void PerfectMultiplier::SetMultiplier(int value) {
    GameContext& game = Game();
    if (value == game.run.multiplier) return;
    game.run.multiplier = value;
    Records::SubmitMaxMultiplier(value);
    game.onMultiplierChanged.Invoke(value);
}

void PerfectMultiplier::FadeRing(PerfectMultiplier* self, float alpha, float seconds) {
    if (!self) return;
    if (self->multiplierCircle) self->multiplierCircle->CrossFadeAlpha(alpha, seconds, true);
    if (self->multiplierText) self->multiplierText->CrossFadeAlpha(alpha, seconds, true);
}

void PerfectMultiplier::PerfectTap() {
    Run& run = Game().run;
    run.multiplierCooldown = kCooldownSeconds;
    SetMultiplier(run.multiplier + 1);
    // Read back after the event, because a listener may have changed the count.
    const int multiplier = run.multiplier;
    // The listener may have ended the scene's indicator meanwhile; look it up afresh.
    PerfectMultiplier* self = Game().parts.multiplier.get();
    if (!self) return;
    if (self->mainImage) self->mainImage->CrossFadeAlpha(1, kPlateIn, true);
    if (self->mainOutline) self->mainOutline->CrossFadeAlpha(1, kPlateIn, true);
    if (multiplier < kRingFrom) {
        FadeRing(self, 0, kRingOut);
    } else {
        if (self->multiplierText) self->multiplierText->text = "x" + std::to_string(multiplier);
        FadeRing(self, 1, kRingIn);
    }
}

void PerfectMultiplier::Reset() {
    SetMultiplier(0);
    PerfectMultiplier* self = Game().parts.multiplier.get();
    if (!self) return;
    if (self->mainImage) self->mainImage->CrossFadeAlpha(0, kMissOut, true);
    if (self->mainOutline) self->mainOutline->CrossFadeAlpha(0, kMissOut, true);
    FadeRing(self, 0, kMissOut);
}

void PerfectMultiplier::OnStart() {
    GameContext& game = world().Context<GameContext>();
    game.parts.multiplier = Ref<PerfectMultiplier>(this);
    // A value left over from an earlier game scene fires the event once, so listeners of the
    // new scene start from a known state.
    SetMultiplier(0);
    game.run.multiplierCooldown = 0;
    rect_ = Get<RectTransform>();
}

void PerfectMultiplier::OnFrame() {
    Run& run = world().Context<GameContext>().run;
    float& cooldown = run.multiplierCooldown;
    if (run.multiplier <= 0) {
        Reset();
        return;
    }
    if (cooldown > 0) {
        cooldown -= world().Time().delta;
        float targetX = 0.5f;
        if (run.multiplier >= kRingFrom) {
            if (multiplierCircle) multiplierCircle->fillAmount = cooldown / kCooldownSeconds;
            targetX = 0.4f;
        }
        // Both anchors close half the gap each frame: from 0.5 towards 0.4 they pass 0.45, then
        // 0.425.
        if (rect_) {
            rect_->anchorMin.x = Lerp(rect_->anchorMin.x, targetX, 0.5f);
            rect_->anchorMax.x = Lerp(rect_->anchorMax.x, targetX, 0.5f);
        }
        return;
    }
    // The full refill makes the decay stepwise: 3 falls to 2, and a whole new cooldown must run
    // out before 2 falls to 1.
    cooldown = kCooldownSeconds;
    SetMultiplier(run.multiplier - 1);
    if (run.multiplier < kRingFrom) {
        FadeRing(this, 0, kRingOut);
    } else if (multiplierText) {
        multiplierText->text = "x" + std::to_string(run.multiplier);
    }
}
