#pragma once
// A flame on a ball: it burns while the watched hinge turns faster than a threshold, trails
// behind the ball's movement, and drives the one looping fire sound that all flames share.
#include <memory>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class Animator;
class HingeJoint2D;
class SoundSource;
struct AudioClip;
}  // namespace engine

class FireEffect : public engine::Component {
  public:
    // Scene data.
    float velocity = 5;  ///< deg/s: the flame burns while the joint turns faster than this
    engine::Ref<engine::HingeJoint2D> attachedJoint;      ///< the rod hinge this flame watches
    std::shared_ptr<const engine::AudioClip> igniteClip;  ///< the looping fire sound
    engine::Ref<FireEffect> other;                        ///< the flame on the other ball

    /// |angular speed| of the watched joint, deg/s; 0 without one.
    float Velocity() const;
    /// The fire sound this flame shares with its peer, or nullptr before it started.
    engine::SoundSource* SharedSound() const { return audioSource_.get(); }

    void OnStart() override;
    void OnFrame() override;

  private:
    void FadeSoundOut(float dt);

    /// The one looping sound of the pair: made by the flame that starts first, taken over by
    /// its peer.
    engine::Ref<engine::SoundSource> audioSource_;
    engine::Animator* animator_ = nullptr;
    engine::Vec3 lastPos_;
    bool isFastest_ = false;
};
