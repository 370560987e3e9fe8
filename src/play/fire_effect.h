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
    /// The shared fire sound of the scene, or nullptr before any flame started.
    static engine::SoundSource* SharedSound() { return audioSource.get(); }

    void OnStart() override;
    void OnFrame() override;

    static void ResetStateForTests() { audioSource.reset(); }

  private:
    void FadeSoundOut(float dt);

    static engine::Ref<engine::SoundSource> audioSource;
    engine::Animator* animator = nullptr;
    engine::Vec3 lastPos;
    bool isFastest = false;
};
