#include "core/autoplay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstdlib>

#include "core/twirlix_game.h"
#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "rod/perfect_multiplier.h"
#include "rod/rod.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "screens/screen_button.h"

using namespace engine;

namespace {

constexpr int kPointerId = 1;
constexpr int kCooldownFrames = 2;  // frames between taps, so each tap is judged on its own
constexpr int kLookAhead = 12;      // frames searched for a better moment to tap
// Past this bar length the player stops chasing perfect taps: the multiplier then decays, the
// shield cracks and the rod returns to its base length, so the route stays within reach.
constexpr float kLongRod = 1.0f;
constexpr int kCalmBeforeMiss = 4;    // taps before the planned miss made without perfect taps
constexpr int kMenuPressFrames = 60;  // frames between presses of the menu's Play button
constexpr int kPauseBeforeMiss = 40;  // frames since the last tap before the planned miss
constexpr int kStuckFrames = 150;     // frames without a tap before any forward step will do
constexpr float kStepGain = 0.3f;     // world units a fallback step must gain on the route's end
constexpr int kReachSamples = 48;     // points tried on the circle a landing would swing on
constexpr int kExploreSpread = 14;    // frames over which stuck steps spread their landings
constexpr int kLeadDepth = 2;         // taps ahead a landing is checked to lead on
constexpr float kPerfectReach = 1.0f / 9.0f;  // half the rod's perfect-test segment

Vec2 Rotate(Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

void Autoplay::TrackSteps() {
    World* world = World::CurrentOrNull();
    if (!world) return;
    const FrameTime& t = world->Time();
    fixedDelta_ = t.fixedDelta;
    if (!clockKnown_) {
        accumulator_ = std::fmod(t.time, static_cast<double>(t.fixedDelta));
        clockKnown_ = true;
    } else if (t.frame == lastFrame_ + 1) {
        accumulator_ += t.delta;
        while (accumulator_ + 1e-7 >= fixedDelta_) accumulator_ -= fixedDelta_;
    } else if (t.frame != lastFrame_) {
        accumulator_ = std::fmod(t.time, static_cast<double>(t.fixedDelta));
    }
    if (t.frame > 0 && t.delta > 0) frameDelta_ = t.delta;
    lastFrame_ = t.frame;
}

int Autoplay::StepsWithin(int frames) const {
    return static_cast<int>(std::floor((accumulator_ + frames * frameDelta_ + 1e-7) / fixedDelta_));
}

Vec2 Autoplay::FreeBallAfter(int steps) const {
    return pivot_ + Rotate(free_ - pivot_, degreesPerStep_ * static_cast<float>(steps));
}

RoutePlatform* Autoplay::TileAt(Vec2 p) const {
    Collider2D* c = Physics2D::OverlapPoint(p, LayerMaskOf({"Platforms"}));
    if (!c || !c->object().GetInParent<Rigidbody2D>()) return nullptr;
    return c->object().GetInParent<RoutePlatform>();
}

bool Autoplay::Acceptable(RoutePlatform* tile, Vec2 landing) const {
    if (!tile) return false;
    if (Fresh(tile)) return true;
    // A used level-start tile is wider than the rod is long: the next tile may lie out of reach
    // until the rod has walked across it. Any tile will do when the rod has found nothing
    // ahead for a while, as long as the step brings it nearer the end of the laid route.
    auto* pad = dynamic_cast<NewLevelPlatform*>(pinned_);
    if (pad && pad->isUsed && (goal_ - landing).Length() + kStepGain < (goal_ - pivot_).Length())
        return true;
    // Stuck where nothing new is in reach (say the pin sits too close to a gap): any tile from
    // which a new one can be reached puts the rod back on its way.
    if (framesSinceTap_ < kStuckFrames || tile == pinned_) return false;
    if (Leads(tile, landing, kLeadDepth)) return true;
    // Stuck for longer still, any other tile will do: a step back often opens the way on. Each
    // such step lands a little further along the tile than the last, so the rod does not rock
    // between the same two points.
    return framesSinceTap_ >= 2 * kStuckFrames && safeRun_ >= (explores_ * 2) % kExploreSpread;
}

bool Autoplay::Leads(RoutePlatform* tile, Vec2 landing, int depth) const {
    if (!tile) return false;
    // From a level-start tile on its first use the next level is laid; from a used one the rod
    // walks across it towards the route's end.
    if (dynamic_cast<NewLevelPlatform*>(tile)) return true;
    const float reach = (free_ - pivot_).Length();
    const int beyond = std::max({RouteGenerator::LastCounted, highestPinned_, tile->Index()});
    for (int i = 0; i < kReachSamples; ++i) {
        const float deg = 360.0f * static_cast<float>(i) / kReachSamples;
        const Vec2 p = landing + Rotate({reach, 0}, deg);
        RoutePlatform* next = TileAt(p);
        if (!next || next == tile) continue;
        if (auto* pad = dynamic_cast<NewLevelPlatform*>(next)) {
            if (!pad->isUsed) return true;
        } else if (next->Index() > beyond) {
            // A gap can leave a tile in reach from which nothing goes on: look one step further.
            if (depth <= 1 || Leads(next, p, depth - 1)) return true;
        }
    }
    return false;
}

bool Autoplay::Fresh(RoutePlatform* tile) const {
    if (!tile) return false;
    if (auto* pad = dynamic_cast<NewLevelPlatform*>(tile)) return !pad->isUsed;
    if (tile == pinned_) return false;
    // A level-start tile counts nothing, so the tiles just before it may still be uncounted;
    // they lie behind the rod all the same.
    if (tile->Index() > std::max(RouteGenerator::LastCounted, highestPinned_)) return true;
    // The first tile laid in a scene takes index 0, which the starting count already covers.
    return highestPinned_ < 0 && RouteGenerator::LastCounted == 0 && tile->Index() == 0 &&
           tile->IsIitialized();
}

Autoplay::Plan Autoplay::PlanFor(int frames) const {
    Plan plan;
    const int before = StepsWithin(frames - 1);
    const int steps = StepsWithin(frames);
    // The clock is mirrored, not shared: a step more or less must land as well.
    RoutePlatform* tile = nullptr;
    bool allSame = true, allEmpty = true;
    for (int k = std::max(0, steps - 1); k <= steps + 1; ++k) {
        const Vec2 p = FreeBallAfter(k);
        if (Physics2D::OverlapPoint(p, LayerMaskOf({"Platforms"}))) allEmpty = false;
        RoutePlatform* t = TileAt(p);
        if (k == std::max(0, steps - 1)) tile = t;
        if (t != tile) allSame = false;
    }
    plan.empty = allEmpty;
    plan.tile = tile;
    plan.landing = FreeBallAfter(steps);
    plan.safe = allSame && Acceptable(tile, plan.landing);
    if (plan.safe && steps > before && tile->perfectway) {
        const Vec2 q = FreeBallAfter(steps);
        const Vec2 last = FreeBallAfter(before);
        const Vec2 d = q - last;
        const float len = d.Length();
        if (len > 1e-5f) {
            const Vec2 u = d / len * kPerfectReach;
            plan.perfect =
                !Physics2D::LinecastAll(q + u, q - u, LayerMaskOf({"Perfect Way"})).empty();
        }
    }
    return plan;
}

int Autoplay::RevolutionFrames() const {
    const double perFrame = std::fabs(degreesPerStep_) * frameDelta_ / fixedDelta_;
    return perFrame > 0 ? static_cast<int>(360.0 / perFrame) + kCooldownFrames : 0;
}

bool Autoplay::TapPoint(UiSystem& ui, Vec2& out) {
    ScreenButton* area = tapArea_.get();
    if (!area) return false;
    const Vec2 screen = Camera::ScreenSize();
    // Low on the screen first, clear of the score; any point that reaches the tap area will do.
    const Vec2 candidates[] = {{0.5f, 0.7f}, {0.5f, 0.5f}, {0.2f, 0.8f}, {0.8f, 0.8f}};
    for (Vec2 c : candidates) {
        const Vec2 p{screen.x * c.x, screen.y * c.y};
        if (ui.ReceiverAt(p) == &area->object()) {
            out = p;
            return true;
        }
    }
    return false;
}

bool Autoplay::Resolve() {
    World* world = World::CurrentOrNull();
    if (!world) return false;
    if (world->SceneLoadCount() != sceneLoads_ || !rod_ || !tapArea_) {
        if (world->SceneLoadCount() != sceneLoads_) highestPinned_ = -1;
        sceneLoads_ = world->SceneLoadCount();
        rod_ = Ref<Rod>(world->FindFirst<Rod>());
        tapArea_ = Ref<ScreenButton>(world->FindFirst<ScreenButton>());
    }
    Rod* rod = rod_.get();
    if (!rod || !rod->IsActiveAndEnabled()) return false;
    Object* pinned = rod->currentEdge();
    Object* free = rod->disabledEdge();
    HingeJoint2D* hinge = rod->hinges[rod->currentEdgeIndex].get();
    if (!pinned || !free || !hinge) return false;
    pivot_ = pinned->Position().xy();
    free_ = free->Position().xy();
    degreesPerStep_ = hinge->motorSpeed * static_cast<float>(fixedDelta_);
    Rigidbody2D* body = hinge->ConnectedBody();
    pinned_ = body ? body->object().GetInParent<RoutePlatform>() : nullptr;
    goal_ = pivot_;
    if (RouteGenerator* gen = RouteGenerator::instance.get())
        if (RoutePlatform* last = gen->lastBlock.get()) goal_ = last->object().Position().xy();
    if (pinned_ && pinned_->IsIitialized())
        highestPinned_ = std::max(highestPinned_, pinned_->Index());
    return true;
}

void Autoplay::CheckLastTap() {
    if (!pending_) return;
    pending_ = false;
    Rod* rod = rod_.get();
    if (!rod || rod->currentEdgeIndex == edgeBefore_) ++misses_;
    if (PerfectMultiplier::Multiplier() > multiplierBefore_) ++perfectTaps_;
}

bool Autoplay::PressPlay(UiSystem& ui) {
    World* world = World::CurrentOrNull();
    Object* play = world ? world->Find("PlayButton") : nullptr;
    if (!play || !play->Get<Button>()) return false;
    RectTransform* rect = play->Get<RectTransform>();
    auto corners = rect ? rect->ScreenCorners() : std::nullopt;
    if (!corners) return false;
    const Vec2 centre = ((*corners)[0] + (*corners)[2]) * 0.5f;
    // The menu fades in; press only once the button itself takes the pointer.
    if (ui.ReceiverAt(centre) != play) return false;
    ui.QueuePointer(PointerEvent::Kind::Down, kPointerId, centre);
    ui.QueuePointer(PointerEvent::Kind::Up, kPointerId, centre);
    return true;
}

void Autoplay::Tick(UiSystem& ui) {
    TrackSteps();
    CheckLastTap();
    if (cooldownFrames_ > 0) --cooldownFrames_;
    ++framesSinceTap_;
    if (cooldownFrames_ > 0) return;
    if (!Resolve()) {
        // Started from the menu: the player presses Play like anyone would.
        if (PressPlay(ui)) cooldownFrames_ = kMenuPressFrames;
        return;
    }
    if (TwirlixGame::GameState() != 0) return;

    const bool missNext = missAt_ > 0 && taps_ + 1 == missAt_;
    bool tap = false;
    const Plan now = PlanFor(1);
    safeRun_ = now.tile && now.tile != pinned_ ? safeRun_ + 1 : 0;
    if (missNext) {
        // A miss with the shield on would only crack it; the run must end on this one.
        // A short pause first lets the HUD's score catch up before the run ends.
        tap = now.empty && PerfectMultiplier::Multiplier() <= 2 &&
              framesSinceTap_ >= kPauseBeforeMiss;
    } else if (now.safe) {
        const bool calm =
            (missAt_ > 0 && taps_ + kCalmBeforeMiss >= missAt_) || rod_->rodLength >= kLongRod;
        auto wanted = [&](const Plan& p) { return calm ? !p.perfect : p.perfect; };
        // A landing from which nothing new is in reach leaves the rod stuck; within one turn
        // of the swing the ball comes over every point it can reach, so wait that long for one
        // that leads on.
        const bool patient = framesSinceTap_ < RevolutionFrames();
        const bool leads = Leads(now.tile, now.landing, kLeadDepth);
        if (leads || !patient) {
            tap = true;
            if (!wanted(now)) {
                // Wait for a better moment only if one comes while the tile is under the ball.
                for (int f = 2; f <= kLookAhead; ++f) {
                    const Plan later = PlanFor(f);
                    if (!later.safe) break;
                    if (wanted(later) && Leads(later.tile, later.landing, kLeadDepth)) {
                        tap = false;
                        break;
                    }
                }
            }
        }
    }
    static const bool trace = std::getenv("AUTOTRACE") != nullptr;
    if (trace && framesSinceTap_ == 400) {
        std::fprintf(stderr, "STUCK frame %llu pivot %.3f %.3f free %.3f %.3f pinned %d type %d last %d high %d goal %.2f %.2f\n",
            (unsigned long long)lastFrame_, pivot_.x, pivot_.y, free_.x, free_.y, pinned_ ? pinned_->Index() : -1,
            pinned_ ? (int)pinned_->platformType : -1, RouteGenerator::LastCounted, highestPinned_, goal_.x, goal_.y);
        for (RoutePlatform* t : World::CurrentOrNull()->FindAll<RoutePlatform>()) {
            if (!t->IsActiveAndEnabled()) continue;
            Vec2 q = t->object().Position().xy();
            if ((q - pivot_).Length() < 4)
                std::fprintf(stderr, "  tile %d type %d at %.3f %.3f init %d\n", t->Index(), (int)t->platformType, q.x, q.y, t->IsIitialized());
        }
    }
    if (!tap) return;
    if (trace) std::fprintf(stderr, "TAP dps %.3f r %.3f %d frame %llu pivot %.3f %.3f land %.3f %.3f tile %d\n", degreesPerStep_, (free_-pivot_).Length(), taps_+1, (unsigned long long)lastFrame_, pivot_.x, pivot_.y, now.landing.x, now.landing.y, now.tile ? now.tile->Index() : -1);

    Vec2 point;
    if (!TapPoint(ui, point)) return;
    edgeBefore_ = rod_->currentEdgeIndex;
    multiplierBefore_ = PerfectMultiplier::Multiplier();
    pending_ = true;
    ui.QueuePointer(PointerEvent::Kind::Down, kPointerId, point);
    ui.QueuePointer(PointerEvent::Kind::Up, kPointerId, point);
    ++taps_;
    if (framesSinceTap_ >= 2 * kStuckFrames) ++explores_;
    cooldownFrames_ = kCooldownFrames;
    framesSinceTap_ = 0;
}
