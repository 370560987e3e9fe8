#include "play/perfect_multiplier.h"

#include <string>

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

Ref<PerfectMultiplier> PerfectMultiplier::instance;
IntEvent PerfectMultiplier::onNewMultiplier;
int PerfectMultiplier::multiplier = 0;
float PerfectMultiplier::cooldown = 0;

void PerfectMultiplier::ResetStateForTests() {
    instance.reset();
    multiplier = 0;
    cooldown = 0;
}

void PerfectMultiplier::SetMultiplier(int value) {
    if (value == multiplier) return;
    multiplier = value;
    Records::SubmitMaxMultiplier(value);
    onNewMultiplier.Invoke(value);
}

void PerfectMultiplier::FadeRing(PerfectMultiplier* self, float alpha, float seconds) {
    if (!self) return;
    if (self->multiplierCircle) self->multiplierCircle->CrossFadeAlpha(alpha, seconds, true);
    if (self->multiplierText) self->multiplierText->CrossFadeAlpha(alpha, seconds, true);
}

void PerfectMultiplier::PerfectTap() {
    cooldown = kCooldownSeconds;
    SetMultiplier(multiplier + 1);
    // The listener may have ended the scene's indicator meanwhile; look it up afresh.
    PerfectMultiplier* self = instance.get();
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
    PerfectMultiplier* self = instance.get();
    if (!self) return;
    if (self->mainImage) self->mainImage->CrossFadeAlpha(0, kMissOut, true);
    if (self->mainOutline) self->mainOutline->CrossFadeAlpha(0, kMissOut, true);
    FadeRing(self, 0, kMissOut);
}

void PerfectMultiplier::OnStart() {
    instance = Ref<PerfectMultiplier>(this);
    // A value left over from an earlier game scene fires the event once, so listeners of the
    // new scene start from a known state.
    SetMultiplier(0);
    cooldown = 0;
    rt = Get<RectTransform>();
}

void PerfectMultiplier::OnFrame() {
    if (multiplier <= 0) {
        Reset();
        return;
    }
    if (cooldown > 0) {
        cooldown -= world().Time().delta;
        float targetX = 0.5f;
        if (multiplier >= kRingFrom) {
            if (multiplierCircle) multiplierCircle->fillAmount = cooldown / kCooldownSeconds;
            targetX = 0.4f;
        }
        if (rt) {
            rt->anchorMin.x = Lerp(rt->anchorMin.x, targetX, 0.5f);
            rt->anchorMax.x = Lerp(rt->anchorMax.x, targetX, 0.5f);
        }
        return;
    }
    cooldown = kCooldownSeconds;
    SetMultiplier(multiplier - 1);
    if (multiplier < kRingFrom) {
        FadeRing(this, 0, kRingOut);
    } else if (multiplierText) {
        multiplierText->text = "x" + std::to_string(multiplier);
    }
}
