/*
 * With a hinge to watch, each frame compares its speed with the threshold and sets the animator's
 * "enabled" flag, which lights or puts out the flame. The two flames share one looping sound,
 * driven by the faster one. The flame then turns gradually to trail the movement since the last
 * frame.
 */
#include "play/fire_effect.h"

#include <cmath>

#include "platform/animator.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/world.h"

using namespace engine;

namespace {
constexpr float kMinMove = 0.02f;  // world units per frame below which the flame keeps its turn
}  // namespace

float FireEffect::Velocity() const {
    HingeJoint2D* joint = attachedJoint.get();
    return joint ? std::fabs(joint->JointSpeed()) : 0.0f;
}

void FireEffect::OnStart() {
    animator_ = Get<Animator>();
    lastPos_ = object().Position();
    // Whichever flame starts second finds its peer's sound here, so the pair ends up with one
    // source.
    if (const FireEffect* peer = other.get(); peer && peer->audioSource_)
        audioSource_ = peer->audioSource_;
    if (!audioSource_) {
        auto* sound = object().Add<SoundSource>();
        sound->SetLoop(true);
        sound->clip = igniteClip;
        audioSource_ = Ref<SoundSource>(sound);
    }
}

void FireEffect::FadeSoundOut(float dt) {
    SoundSource* sound = audioSource_.get();
    if (!sound) return;
    // From full volume the fade takes about a third of a second; a later call then stops the
    // source.
    if (sound->Volume() > 0)
        sound->SetVolume(sound->Volume() - 3 * dt);
    else if (sound->IsPlaying())
        sound->Stop();
}

void FireEffect::OnFrame() {
    const float dt = world().Time().delta;
    HingeJoint2D* joint = attachedJoint.get();
    const bool burning = animator_ && animator_->GetBool("enabled");
    if ((!joint || !joint->IsActiveAndEnabled()) && burning) animator_->SetBool("enabled", false);
    if (!joint) {
        FadeSoundOut(dt);
        return;
    }

    FireEffect* peer = other.get();
    // Strictly faster, so the slower hinge's flame does not fade out the sound its peer is
    // playing.
    isFastest_ = Velocity() > (peer ? peer->Velocity() : 0.0f);
    if (velocity < std::fabs(joint->JointSpeed())) {
        if (animator_) animator_->SetBool("enabled", true);
        if (SoundSource* sound = audioSource_.get(); sound && isFastest_) {
            if (!sound->IsPlaying()) sound->Play();
            // Both targets come from the threshold, so the sound settles while the flame burns.
            sound->SetVolume(Lerp(sound->Volume(), velocity / 300, 0.1f));
            // With the game scene's threshold of 290, volume settles near 0.97 and pitch near
            // 1.09.
            sound->SetPitch(Lerp(sound->Pitch(), velocity / 265, 0.1f));
        }
    } else {
        if (animator_) animator_->SetBool("enabled", false);
        if (isFastest_) FadeSoundOut(dt);
    }

    const Vec3 here = object().Position();
    const Vec3 move = here - lastPos_;
    // A tiny move gives no steady direction to turn to.
    if (move.Length() > kMinMove) {
        const Vec3 forward{0, 0, 1};
        // Up along the movement, then a quarter turn back so the flame's own x trails behind.
        const Quat goal = Quat::LookRotation(forward, move) * Quat::AngleAxis(-90, forward);
        object().SetRotation(Nlerp(object().Rotation(), goal, 0.3f));
    }
    lastPos_ = here;
}
