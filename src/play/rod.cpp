/*
 * Judges each tap, moves the pin from ball to ball and turns the multiplier into speed, shield and
 * length. OnTap looks for a tile under the free ball: a landing attaches that ball's hinge, flips
 * both hinges and, if the tile's Use() returned true, runs the perfect test, while a miss breaks
 * the rod or costs the shield. A perfect tap raises the shared multiplier, whose event comes back
 * to the rod through OnNewMultiplier. Growth and shield loss only set targetLength, which OnFrame
 * eases towards. The code relies on one hinge being enabled at a time, the one currentEdgeIndex
 * names.
 */
#include "play/rod.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "effects/fade_destroyer.h"
#include "game/game_context.h"
#include "game/records.h"
#include "game/twirlix_game.h"
#include "model/rules.h"
#include "model/tuning.h"
#include "platform/camera.h"
#include "platform/math.h"
#include "platform/require.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/camera_follow.h"
#include "play/perfect_multiplier.h"
#include "play/perfect_particles.h"
#include "play/perfect_popup.h"
#include "play/rod_parts.h"
#include "route/route_platform.h"

using namespace engine;

namespace {

constexpr float kDepth = -0.1f;     // balls sit just in front of the bar
constexpr float kFullZoomSize = 5;  // orthographic size the camera returns to

// Valid for 0 and 1 only: |0 - 1| is 1 and |1 - 1| is 0.
std::uint8_t Other(std::uint8_t index) {
    return static_cast<std::uint8_t>(std::abs(static_cast<int>(index) - 1));
}

void SetShown(const std::vector<Ref<Object>>& objects, bool shown) {
    for (const Ref<Object>& o : objects)
        if (o) o->SetActive(shown);
}

}  // namespace

const TapTally& Rod::Tally() {
    return Game().run.taps;
}

std::uint8_t Rod::disabledEdgeIndex() const {
    return Other(currentEdgeIndex);
}

std::optional<float> Rod::SwingSpeed() const {
    const HingeJoint2D* hinge = hinges[currentEdgeIndex].get();
    if (!hinge) return std::nullopt;
    return hinge->motorSpeed;
}

// Goes from the hinge's connected body up to the tile that owns it, so it follows whatever body
// the last landing or perfect snap attached.
const RoutePlatform* Rod::PinnedTile() const {
    const HingeJoint2D* hinge = hinges[currentEdgeIndex].get();
    const Rigidbody2D* body = hinge ? hinge->ConnectedBody() : nullptr;
    return body ? body->object().GetInParent<RoutePlatform>() : nullptr;
}

void Rod::OnStart() {
    mainCamera = Camera::Main();
    camfollowscript = mainCamera ? mainCamera->object().Get<CameraFollow>() : nullptr;
    audioSource = Get<SoundSource>();
    // The event outlives the scene; naming the rod as owner ends the registration with it.
    world().Context<GameContext>().onMultiplierChanged.AddListener(
        [this](int value) { OnNewMultiplier(value); }, this);
    paintSet = TwirlixGame::GetCurrentSet();
    if (paintSet) ChangePaintSet(*paintSet);
}

void Rod::ChangePaintSet(const RodPaintSet& set) {
    const int count = std::min(set.ColorsCount(), static_cast<int>(allDefaultRodSprites.size()));
    for (int i = 0; i < count; ++i)
        if (SpriteRenderer* sr = allDefaultRodSprites[i].get()) sr->color = set.Colors()[i];
}

// Each step leaves nine tenths of the gap, which alone would never quite close it; the snap in
// SetLength makes the two lengths equal and so ends the easing.
void Rod::OnFrame() {
    if (rodLength != targetLength) SetLength(Lerp(rodLength, targetLength, kLengthEase));
}

// Taken after the frame so that a later tap can tell which way the free ball was moving;
// CheckForPerfect builds its segment from this point.
void Rod::OnAfterFrame() {
    if (Object* free = disabledEdge()) lastPosition = free->Position();
}

void Rod::SetLength(float length) {
    if (std::fabs(length - targetLength) < kLengthSnap) length = targetLength;
    rodLength = length;

    // Both looks are resized, the hidden one too, so that putting the shield on or cracking it
    // does not show a bar of an old length.
    for (const auto* looks : {&defaultRodSprites, &shieldRodSprites}) {
        if (looks->empty() || !looks->front()) continue;
        for (SpriteRenderer* sr : looks->front()->GetAllInChildren<SpriteRenderer>())
            sr->size = {sr->size.x, length};
    }

    // Ball 0 sits below the bar's centre and ball 1 above: at length 2 their y is -1.225 and
    // 1.225. Each hinge anchor gets the same point as its ball, so the rod turns about the ball's
    // centre.
    for (int i = 0; i < 2; ++i) {
        const float y = (i == 0 ? -1.0f : 1.0f) * (length * 0.5f + kBallOffset);
        if (Object* ball = Require(edges[i], "a ball of the rod"))
            ball->SetLocalPosition({0, y, kDepth});
        if (HingeJoint2D* hinge = Require(hinges[i], "a hinge of the rod"))
            hinge->SetAnchor({0, y});
    }

    if (mainCamera) {
        // Keep the whole rod in view: once it is longer than half the view's width, widen the
        // view to twice the rod; a shorter rod brings the normal zoom back.
        const float s = mainCamera->orthographicSize;
        // With size 5 and aspect 2 the widening starts at length 1.25, where the new size is again
        // 1.25 * 2 * 2 = 5, so the view does not jump as the rod grows past that point.
        const float r = mainCamera->ReferenceAspect();
        if (rodLength >= (s / r) * 0.5f)
            mainCamera->orthographicSize = rodLength * 2 * r;
        else if (s > kFullZoomSize)
            mainCamera->orthographicSize = kFullZoomSize;
    }

    // The record takes the length actually reached, not the target, so growth cut short by a crack
    // counts only as far as it got.
    Records::SubmitMaxLength(rodLength);
}

Rod::Landing Rod::LandingUnderFreeBall() const {
    Landing found;
    const Object* free = disabledEdge();
    if (!free) return found;
    // Only the ball's centre point is tested, so a ball that merely overlaps a tile with its rim
    // finds nothing.
    found.collider =
        Physics2D::OverlapPoint(free->Position().xy(), RouteLayers::Get().PlatformsMask());
    if (found.collider) {
        found.rigidbody = found.collider->object().GetInParent<Rigidbody2D>();
        found.platform = found.collider->object().GetInParent<RoutePlatform>();
    }
    return found;
}

void Rod::OnTap() {
    isGood = false;
    isNew = false;
    Object* free = Require(disabledEdge(), "the rod's free ball");
    if (!free) return;
    TapTally& tally = world().Context<GameContext>().run.taps;
    tally.taps = SaturatingAdd(tally.taps, 1);
    const Vec2 p = free->Position().xy();

    const Landing found = LandingUnderFreeBall();
    collider = found.collider;
    rigidbody = found.rigidbody;
    routePlatform = found.platform;

    if (found.Good()) {
        isGood = true;
        TwirlixGame::CountLanding();
        if (camfollowscript) camfollowscript->SetTarget(&collider->object());
        // The free ball's hinge is attached while still disabled; the loop below switches it on.
        // The anchor is the ball's offset from the collider's object: a ball at (3, 2) over one at
        // (2.5, 2) gives (0.5, 0).
        if (HingeJoint2D* hinge = Require(hinges[disabledEdgeIndex()], "the free ball's hinge")) {
            hinge->SetConnectedBody(rigidbody);
            hinge->SetConnectedAnchor(p - collider->object().Position().xy());
        }
        isNew = routePlatform->Use();
    }

    if (!isGood) {
        tally.misses = SaturatingAdd(tally.misses, 1);
        // Read before Reset clears the count. When shielded, the crack itself comes from Reset:
        // its event reaches OnNewMultiplier, which calls Break while hasShield is still set.
        // Without a shield Break runs first and ends the run. Either way the hinges stay as they
        // were, so a saved rod goes on swinging around the same ball.
        const bool shielded = PerfectMultiplier::Multiplier() > PerfectMultiplier::kShieldAbove;
        if (!shielded) Break();
        PerfectMultiplier::Reset();
        // Only a miss is a save: a shield lost to the multiplier's decay saved nothing.
        if (shielded) onShieldSaved.Invoke();
        return;
    }

    UpdateMotorsSpeed();

    // Flipping both hinges hands the pin over. SwapEdges runs once for the hinge that comes on, so
    // if both were in the same state the index would swap twice or not at all and stop matching
    // the pinned ball.
    for (const Ref<HingeJoint2D>& ref : hinges) {
        HingeJoint2D* hinge = ref.get();
        if (!hinge) continue;
        hinge->SetEnabled(!hinge->enabled());
        if (!hinge->enabled()) continue;
        // This hinge now holds the ball that was free: it becomes the pinned one.
        SwapEdges();
        std::shared_ptr<const AudioClip> clip = tapClip;
        float pitch = 1;
        // CheckForPerfect needs the swap done, since it tests the ball now pinned. On success it
        // has already raised the multiplier, so the pitch includes this tap: a multiplier of 5
        // gives 1.1.
        if (isNew && CheckForPerfect()) {
            tally.perfectTaps = SaturatingAdd(tally.perfectTaps, 1);
            pitch = 1 + static_cast<float>(PerfectMultiplier::Multiplier()) / 50;
            clip = perfectClip;
        }
        if (audioSource) {
            audioSource->SetPitch(pitch);
            audioSource->clip = clip;
            audioSource->Play();
        }
    }
}

void Rod::SwapEdges() {
    currentEdgeIndex = Other(currentEdgeIndex);
}

// The opposite signs make the swing change direction whenever the pin moves to the other ball, as
// long as the curve keeps its sign.
void Rod::UpdateMotorsSpeed() {
    const float speed = speedCurve.Evaluate(static_cast<float>(PerfectMultiplier::Multiplier()));
    if (HingeJoint2D* h = Require(hinges[0], "a hinge of the rod")) h->SetMotorSpeed(speed);
    if (HingeJoint2D* h = Require(hinges[1], "a hinge of the rod")) h->SetMotorSpeed(-speed);
}

// Runs on every change, decay included. The hasShield test before Break is essential: without it,
// any change at or below the threshold would take Break's other path and end the run.
void Rod::OnNewMultiplier(int value) {
    if (value > PerfectMultiplier::kShieldAbove) {
        if (!hasShield) Shield();
    } else if (hasShield) {
        Break();  // with the shield on this only cracks it
    }
    UpdateMotorsSpeed();
}

bool Rod::CheckForPerfect() {
    Object* pinned = currentEdge();
    if (!pinned) return false;
    const Vec3 q = pinned->Position();
    // The segment lies along the ball's last move and is cast from ahead of the ball to behind it.
    // Moving right to (2, 0), it runs from x = 2 + kPerfectReach back to x = 2 - kPerfectReach.
    const Vec3 d = (q - lastPosition).Normalized();
    a = q + d * kPerfectReach;
    b = q - d * kPerfectReach;
    hits = Physics2D::LinecastAll(a.xy(), b.xy(), RouteLayers::Get().PerfectWayMask());
    if (hits.empty()) return false;

    const RaycastHit2D& first = hits.front();
    Object& way = first.collider->object();
    // Only an edge collider moves the pin; a hit on another kind of collider still counts as
    // perfect but leaves the hinge as the landing set it.
    if (way.Get<EdgeCollider2D>()) {
        // Snap the pin onto the line, held by the tile's body found under the way's parent.
        Object* parent = way.Parent();
        Rigidbody2D* body = parent ? parent->GetInChildren<Rigidbody2D>() : nullptr;
        HingeJoint2D* hinge = hinges[currentEdgeIndex].get();
        if (body && hinge) {
            hinge->SetConnectedBody(body);
            hinge->SetConnectedAnchor(first.point - way.Position().xy());
        }
    }
    OnPerfectTap();
    return true;
}

void Rod::OnPerfectTap() {
    StartRoutine(PerfectParticlesBurst());
    // Raises the count before it is read below, so growth, score and popup all use the new value;
    // the listener may also have put the shield on by then.
    PerfectMultiplier::PerfectTap();
    const int m = PerfectMultiplier::Multiplier();
    // Taken from the present length, so growth never runs more than one step ahead of the rod.
    if (rules::PerfectTapGrowsRod(m)) targetLength = rodLength + tuning::kRodGrowth;
    TwirlixGame::PerfectTap(m);

    Object* pinned = currentEdge();
    if (goNumbersTemplate && pinned) {
        Object& popup = goNumbersTemplate->Clone(world(), pinned->Position(), Quat::Identity());
        if (Text* label = popup.GetInChildren<Text>()) label->text = "+" + std::to_string(m);
        // Sized before the fade, which grows it from the size it has when it starts.
        if (auto* look = popup.Get<PerfectPopup>()) look->Show(m);
        FadeDestroyer::DestroyObject(&popup, 1, 1.2f, true, false);
    }
}

Routine Rod::PerfectParticlesBurst() {
    const Vec3 behind{0, 0, 1};
    if (Object* pinned = currentEdge())
        pparticlesTemplate.Clone(world(), pinned->Position() + behind, Quat::Identity());
    // The pinned ball is looked up again after the wait, because a tap in that time may have moved
    // the pin; the second burst then appears at the new ball.
    co_await RealSeconds{0.1f};
    if (Object* pinned = currentEdge())
        pparticlesTemplate.Clone(world(), pinned->Position() + behind, Quat::Identity());
}

void Rod::Shield() {
    hasShield = true;
    SetShown(defaultRodSprites, false);
    SetShown(shieldRodSprites, true);
}

Object* Rod::FragmentUnder(const ObjectTemplate& tmpl, Object* parent) {
    if (!parent) return nullptr;
    return &tmpl.CloneUnder(world(), *parent);
}

// Has two outcomes, chosen by hasShield alone. With a shield the rod plays on at base length;
// without one the run ends and the rod is replaced by loose pieces.
void Rod::Break() {
    if (hasShield) {
        if (audioSource) {
            audioSource->clip = shieldCrackClip;
            audioSource->Play();
        }
        hasShield = false;
        SetShown(shieldRodSprites, false);
        SetShown(defaultRodSprites, true);
        // Only the target changes, so the bar shrinks back over the following frames.
        targetLength = kBaseLength;
        Object* bar = defaultRodSprites.empty() ? nullptr : defaultRodSprites.front().get();
        const std::pair<const ObjectTemplate*, Object*> shards[] = {
            {rbRodPartsTemplate.get(), bar},
            {redBallPartsTemplate.get(), edges[0].get()},
            {blueBallPartsTemplate.get(), edges[1].get()},
        };
        // Each piece is cloned under the part it comes from to take its place, then detached so
        // that it no longer swings with the rod.
        for (auto [tmpl, parent] : shards) {
            if (!tmpl) continue;
            if (Object* clone = FragmentUnder(*tmpl, parent)) {
                clone->SetParent(nullptr, true);
                FadeDestroyer::DestroyObject(clone, 1, 1, false, false);
            }
        }
        return;
    }

    TwirlixGame::GameOver();
    const RodPaintSet fallback;
    const RodPaintSet& set = paintSet ? *paintSet : fallback;
    // Must be read before the rod is deactivated at the end, after which neither hinge would count
    // as active.
    const bool ballZeroPinned = hinges[0] && hinges[0]->IsActiveAndEnabled();
    const bool ballOnePinned = hinges[1] && hinges[1]->IsActiveAndEnabled();

    Object* bar = defaultRodSprites.empty() ? nullptr : defaultRodSprites.front().get();
    if (defaultRodPartsTemplate && bar) {
        Object& clone = defaultRodPartsTemplate.tmpl->CloneUnder(world(), *bar);
        if (RodParts* parts = clone.Get<RodParts>()) {
            parts->SetGroupColor(0, set.Rod_Main());
            parts->SetGroupColor(1, set.Rod_Outline());
            parts->SetGroupColor(2, set.Rod_Shadow());
        }
        if (ballZeroPinned) clone.RotateLocal({0, 0, 1}, 180);
        clone.SetParent(nullptr, true);
    }

    // The ball at entry 1 wears the ball-0 slots (and entry 0 the ball-1 slots), as the intact
    // rod is painted; the free ball's pieces are handed to physics.
    struct BallShards {
        Object* ball;
        Color main, outline, shadow, highlight;
        // True when the opposite ball is the pinned one, that is, when this ball was swinging
        // free.
        bool simulate;
    };
    const BallShards balls[] = {
        {edges[1].get(), set.Ball_0_Main(), set.Ball_0_Outline(), set.Ball_0_Shadow(),
         set.Ball_0_Highlight(), ballZeroPinned},
        {edges[0].get(), set.Ball_1_Main(), set.Ball_1_Outline(), set.Ball_1_Shadow(),
         set.Ball_1_Highlight(), ballOnePinned},
    };
    for (const BallShards& s : balls) {
        if (!defaultBallPartsTemplate || !s.ball) continue;
        Object& clone = defaultBallPartsTemplate.tmpl->CloneUnder(world(), *s.ball);
        if (RodParts* parts = clone.Get<RodParts>()) {
            parts->SetGroupColor(0, s.main);
            parts->SetGroupColor(1, s.outline);
            parts->SetGroupColor(2, s.shadow);
            parts->SetGroupColor(3, s.highlight);
            parts->Init(s.simulate);
        }
        // Detached because the rod's object is switched off below and would take its children with
        // it.
        clone.SetParent(nullptr, true);
        clone.SetRotation(Quat::Identity());
    }

    // Comes last, since the clones above are placed from the rod's own parts.
    object().SetActive(false);
}
