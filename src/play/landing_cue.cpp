#include "play/landing_cue.h"

#include "game/twirlix_game.h"
#include "platform/physics.h"
#include "platform/sprite_renderer.h"
#include "play/rod.h"

using namespace engine;

void LandingCue::OnAfterFrame() {
    SpriteRenderer* under = nullptr;
    const Rod* r = rod.get();
    // The ball a tap judges is where it is drawn at the end of this frame.
    if (r && r->object().ActiveInHierarchy() && TwirlixGame::GameState() == 0 &&
        TwirlixGame::Teaching()) {
        const Rod::Landing landing = r->LandingUnderFreeBall();
        if (landing.Good()) under = landing.collider->object().Get<SpriteRenderer>();
    }
    Light(under);
}

void LandingCue::OnDisabled() {
    Light(nullptr);
}

void LandingCue::Light(SpriteRenderer* sprite) {
    if (lit_.get() == sprite) return;
    // Fades change only a tile's alpha, so the colour it had comes back whole.
    if (SpriteRenderer* old = lit_.get()) old->color = litOwnColor_.WithAlpha(old->color.a);
    lit_ = Ref<SpriteRenderer>(sprite);
    if (!sprite) return;
    litOwnColor_ = sprite->color;
    sprite->color = kLit.WithAlpha(sprite->color.a);
}
