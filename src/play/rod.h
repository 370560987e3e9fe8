#pragma once
// The player's rod: a bar with a ball at each end (its edges). One ball is pinned to a route
// tile by a hinge whose motor swings the rod around it; a tap pins the free ball to the tile
// under it and the swing goes on around that ball. A tap over no tile breaks the rod, unless the
// perfect-tap multiplier has granted a shield, which then cracks instead.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/progress.h"
#include "model/rod_paint_set.h"
#include "model/tuning.h"
#include "platform/curve.h"
#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ref.h"
#include "platform/world.h"

namespace engine {
class Camera;
class SoundSource;
class SpriteRenderer;
struct AudioClip;
}  // namespace engine
class CameraFollow;
class PerfectParticles;
class RodParts;
class RoutePlatform;

class Rod : public engine::Component {
  public:
    /// The taps rods have judged over the game's runs (Run::taps of the current world's game).
    static const TapTally& Tally();

    /// Distance from a bar end to its ball's centre, world units.
    static constexpr float kBallOffset = 0.225f;
    /// Length the rod returns to when its shield cracks, world units.
    static constexpr float kBaseLength = tuning::kRodBaseLength;
    /// Share of the gap between rodLength and targetLength closed each frame.
    static constexpr float kLengthEase = 0.1f;
    /// An eased length this close to the target (world units) snaps onto it.
    static constexpr float kLengthSnap = 0.01f;
    /// Half the segment, along the ball's last move, that the perfect test casts across the
    /// pinned ball, world units.
    static constexpr float kPerfectReach = tuning::kPerfectReach;

    engine::Camera* mainCamera = nullptr;  ///< found at start
    // Scene data.
    std::array<engine::Ref<engine::Object>, 2> edges;         ///< the two balls
    std::array<engine::Ref<engine::HingeJoint2D>, 2> hinges;  ///< hinge i holds ball i
    engine::TemplateOf<PerfectParticles> pparticlesTemplate;  ///< perfect-tap burst
    CameraFollow* camfollowscript = nullptr;                  ///< found at start
    float rodLength = kBaseLength;                            ///< current bar length, world units
    float targetLength = kBaseLength;                         ///< length rodLength eases towards
    std::vector<engine::Ref<engine::Object>> defaultRodSprites;  ///< ordinary look; [0] sized
    std::vector<engine::Ref<engine::Object>> shieldRodSprites;   ///< shielded look; [0] sized
    /// Painted by the paint set, in slot order.
    std::vector<engine::Ref<engine::SpriteRenderer>> allDefaultRodSprites;
    std::shared_ptr<const engine::ObjectTemplate> redBallPartsTemplate;   ///< shield, ball 0
    std::shared_ptr<const engine::ObjectTemplate> blueBallPartsTemplate;  ///< shield, ball 1
    std::shared_ptr<const engine::ObjectTemplate> rbRodPartsTemplate;     ///< shield, bar
    engine::TemplateOf<RodParts> defaultBallPartsTemplate;                ///< break, either ball
    engine::TemplateOf<RodParts> defaultRodPartsTemplate;                 ///< break, bar
    engine::Curve speedCurve;  ///< motor speed (deg/s) by multiplier
    std::shared_ptr<const engine::ObjectTemplate> goNumbersTemplate;  ///< "+n" popup
    engine::SoundSource* audioSource = nullptr;                       ///< found at start
    std::shared_ptr<const engine::AudioClip> tapClip, perfectClip, shieldCrackClip;

    /// Raised once a miss has cracked the shield instead of ending the run.
    engine::Event onShieldSaved;

    engine::Vec3 lastPosition;  ///< free ball's world position at the end of the last frame
    bool hasShield = false;
    std::uint8_t currentEdgeIndex = 0;  ///< the pinned ball
    std::shared_ptr<RodPaintSet> paintSet;

    // What the last tap found.
    bool isGood = false, isNew = false;
    engine::Collider2D* collider = nullptr;
    engine::Rigidbody2D* rigidbody = nullptr;
    RoutePlatform* routePlatform = nullptr;
    // Working state of the perfect test.
    std::vector<engine::RaycastHit2D> hits;
    engine::Vec3 a, b;

    std::uint8_t disabledEdgeIndex() const;
    /// The pinned ball.
    engine::Object* currentEdge() const { return edges[currentEdgeIndex].get(); }
    /// The free ball.
    engine::Object* disabledEdge() const { return edges[disabledEdgeIndex()].get(); }

    /// Current bar length, world units.
    float Length() const { return rodLength; }
    /// Sets the length the bar eases towards, world units.
    void Length(float length) { targetLength = length; }

    // ---- read-only queries, for what watches the rod (the built-in player) ----
    /// The length the bar eases towards, world units.
    float TargetLength() const { return targetLength; }
    bool HasShield() const { return hasShield; }
    /// Which ball is pinned (0 or 1); it changes with every good tap.
    int PinnedBallIndex() const { return currentEdgeIndex; }
    /// The pinned ball and the free ball; null only in a rod built without its balls.
    const engine::Object* PinnedBall() const { return currentEdge(); }
    const engine::Object* FreeBall() const { return disabledEdge(); }
    /// Motor speed of the pinned ball's hinge, deg/s (positive turns counter-clockwise); none
    /// without that hinge.
    std::optional<float> SwingSpeed() const;
    /// The tile the pinned ball is held to, or null.
    const RoutePlatform* PinnedTile() const;

    /// What a tap would find under the free ball: the tile's collider, the body it is pinned
    /// to and the tile itself. A tap lands exactly when all three are there.
    struct Landing {
        engine::Collider2D* collider = nullptr;
        engine::Rigidbody2D* rigidbody = nullptr;
        RoutePlatform* platform = nullptr;
        bool Good() const { return collider && rigidbody && platform; }
    };
    /// The judgement a tap would get now, made the way OnTap makes it; nothing found without a
    /// free ball.
    Landing LandingUnderFreeBall() const;

    /// Handles one tap: pins the free ball to the tile under it, or breaks on a miss.
    void OnTap();
    /// Paints the intact rod: sprite i takes colour i, up to the shorter list.
    void ChangePaintSet(const RodPaintSet& set);
    /// Lays the rod out at bar length `length` (snapping onto the target when within 0.01):
    /// sprites, balls, hinge anchors, camera zoom.
    void SetLength(float length);
    /// Cracks the shield if there is one, otherwise shatters the rod and ends the run.
    void Break();
    /// Puts the shield on.
    void Shield();
    /// Both motors to speedCurve(multiplier), hinge 1 turning the other way.
    void UpdateMotorsSpeed();

    void OnStart() override;
    void OnFrame() override;
    void OnAfterFrame() override;

  private:
    bool CheckForPerfect();
    void OnPerfectTap();
    engine::Routine PerfectParticlesBurst();
    void OnNewMultiplier(int value);
    void SwapEdges();
    engine::Object* FragmentUnder(const engine::ObjectTemplate& tmpl, engine::Object* parent);
};
