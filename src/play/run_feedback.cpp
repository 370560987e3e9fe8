#include "play/run_feedback.h"

#include <algorithm>
#include <cmath>

#include "content/art.h"
#include "effects/fade_destroyer.h"
#include "kit/screen_kit.h"
#include "platform/math.h"
#include "platform/ui.h"
#include "play/rod.h"

using namespace engine;

namespace {

constexpr Color kShieldRing = Color::Bytes(150, 236, 255, 235);
constexpr float kRingDiameter = 1.6f;  // world units, about the rod's span at the base length
constexpr float kPopFrom = 1.35f;      // the line starts this much larger and settles
constexpr int kPopFrames = 12;

float Unscaled(const World& world) {
    return world.Time().unscaledDelta;
}

}  // namespace

void ShieldSaveFlash::OnStart() {
    if (UiImage* f = flash.get()) f->SetAlpha(0);
    if (Text* t = label.get()) t->SetAlpha(0);
}

void ShieldSaveFlash::Play() {
    ++saves_;
    if (Rod* r = rod.get()) {
        Object& ring = world().CreateObject("shield save ring");
        Vec3 at = r->object().Position();
        ring.SetPosition({at.x, at.y, at.z - 0.2f});
        kit::AddSprite(ring, {.picture = content::Art(content::Pic::CircleOutline),
                              .size = {kRingDiameter, kRingDiameter},
                              .color = kShieldRing,
                              .sortOrder = 20});
        FadeDestroyer::DestroyObject(&ring, kRingSeconds, kRingGrowth, false, false);
    }
    StopAllRoutines();
    StartRoutine(Show());
}

Routine ShieldSaveFlash::Show() {
    if (UiImage* f = flash.get()) {
        f->SetAlpha(1);
        f->CrossFadeAlpha(0, kFlashSeconds);
    }
    Text* line = label.get();
    if (!line) co_return;
    line->SetAlpha(1);
    // The pop is on top of the size the screen's shape gave the line; a save during the pop of
    // the last starts from that size again, not from the pop's.
    if (!popping_) restScale_ = line->object().LocalScale();
    popping_ = true;
    for (int frame = 1; frame <= kPopFrames; ++frame) {
        if (Text* t = label.get()) {
            const float s = Lerp(kPopFrom, 1.0f, static_cast<float>(frame) / kPopFrames);
            t->object().SetLocalScale({restScale_.x * s, restScale_.y * s, restScale_.z});
        }
        co_await NextFrame{};
    }
    popping_ = false;
    co_await RealSeconds{kHoldSeconds};
    if (Text* t = label.get()) t->CrossFadeAlpha(0, kFadeSeconds);
}

void LevelUpBanner::OnStart() {
    if (Object* b = banner.get()) b->SetActive(false);
}

bool LevelUpBanner::Showing() const {
    const Object* b = banner.get();
    const CanvasGroup* g = group.get();
    return b && b->ActiveSelf() && (!g || g->alpha > 0);
}

void LevelUpBanner::Play(int level) {
    if (Text* t = title.get()) t->text = Title(level);
    StopAllRoutines();
    StartRoutine(Show());
}

// Counted in real frames and seconds, as the HUD's other fades are, so a slowed game never
// holds the banner longer.
Routine LevelUpBanner::Show() {
    Object* b = banner.get();
    if (!b) co_return;
    b->SetActive(true);
    for (float t = 0; t < kInSeconds;) {
        const float k = t / kInSeconds;
        if (CanvasGroup* g = group.get()) g->alpha = k;
        if (Object* o = banner.get()) {
            // Overshoots a little, then settles: the banner lands rather than appears.
            const float s = 0.7f + 0.3f * k + 0.12f * std::sin(k * 3.14159265f);
            o->SetLocalScale({s, s, 1});
        }
        co_await NextFrame{};
        t += Unscaled(world());
    }
    if (CanvasGroup* g = group.get()) g->alpha = 1;
    if (Object* o = banner.get()) o->SetLocalScale({1, 1, 1});
    co_await RealSeconds{kHoldSeconds};
    for (float t = 0; t < kOutSeconds;) {
        if (CanvasGroup* g = group.get()) g->alpha = 1 - t / kOutSeconds;
        co_await NextFrame{};
        t += Unscaled(world());
    }
    if (CanvasGroup* g = group.get()) g->alpha = 0;
    if (Object* o = banner.get()) o->SetActive(false);
}
