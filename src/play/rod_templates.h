#pragma once
// The rod's look and tuning: the break and shield fragments, the points popup, the perfect-tap
// burst, the flame and the motor speed by multiplier.
#include <memory>

#include "platform/curve.h"
#include "platform/world.h"

class PerfectParticles;
class RodParts;

/// Motor speed (deg/s) by multiplier: a quick but fair swing at 0, clearly faster by 5.
engine::Curve RodSpeedCurve();
/// Torque limit of the rod's hinge motors, N·m: enough to turn the swing round within a step.
inline constexpr float kRodMotorTorque = 1500;

struct RodTemplates {
    std::shared_ptr<const engine::ObjectTemplate> rbRodParts;     ///< shield bar shards
    std::shared_ptr<const engine::ObjectTemplate> redBallParts;   ///< shield shards, ball 0
    std::shared_ptr<const engine::ObjectTemplate> blueBallParts;  ///< shield shards, ball 1
    engine::TemplateOf<RodParts> defaultRodParts;                 ///< break shards of the bar
    engine::TemplateOf<RodParts> defaultBallParts;                ///< break shards of a ball
    std::shared_ptr<const engine::ObjectTemplate> numbersPopup;   ///< "+n" text in the world
    engine::TemplateOf<PerfectParticles> burst;                   ///< perfect-tap burst
};

/// The templates, built once and shared.
const RodTemplates& MakeRodTemplates();
