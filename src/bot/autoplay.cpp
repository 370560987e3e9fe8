#include "bot/autoplay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <unordered_set>
#include <vector>

#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "kit/screen_button.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "play/perfect_multiplier.h"
#include "play/rod.h"
#include "route/route_generator.h"
#include "route/route_platform.h"

using namespace engine;

namespace {

constexpr int kPointerId = 1;
constexpr int kCooldownFrames = 2;  // frames between taps, so each tap is judged on its own
// Past this bar length the player stops chasing perfect taps: the multiplier then decays, the
// shield cracks and the rod returns to its base length, so the route stays within reach.
constexpr float kLongRod = 1.0f;
constexpr int kCalmBeforeMiss = 4;    // taps before the planned miss made without perfect taps
constexpr int kMenuPressFrames = 60;  // frames between presses of the menu's Play button
constexpr int kGameOverFrames = 150;  // frames a game over is looked at before going on
constexpr int kScreenFrames = 120;    // frames another screen is looked at before leaving it
constexpr int kPauseBeforeMiss = 40;  // frames since the last tap before the planned miss
constexpr float kStepGain = 0.3f;     // world units a last-resort step must gain on the route's end
// A landing keeps this far from its tile's edges (world units): the ball's path is foreseen,
// not known, and a tile that is still growing in is smaller than it will be.
constexpr float kMargin = 0.05f;
constexpr int kPerfectWait = 12;        // frames a wanted landing may come after the first good one
constexpr float kLeadDegrees = 2.5f;    // spacing of the points tried on a following swing
constexpr float kSearchDegrees = 5.0f;  // the same for the search for a way back
constexpr int kSearchTaps = 4;          // taps the way back may take before it reaches new tiles
constexpr int kSearchWidth = 300;       // landings the search goes on from at each tap, at most
constexpr int kSearchRetryFrames = 10;  // frames before a search that found nothing is redone
constexpr double kClockSlack = 0.15;    // share of a frame the next one may differ by
constexpr float kCell = 0.03f;          // landings this close lead on alike
constexpr float kSearchCell = 0.06f;    // the same for the search for a way back
constexpr float kGridCell = 0.02f;      // spacing of the grid of points kept for looking ahead
// A point stands for the grid cell around it, so it keeps the margin plus the cell's size.
constexpr float kGridMargin = kMargin + kGridCell;
constexpr std::size_t kKeptPoints = 20000;  // grid points and landings kept, at most
constexpr float kPivotUnit = 0.005f;        // a pin moved less than this is the same swing
constexpr float kReachUnit = 0.005f;        // and so is a rod that changed less than this
constexpr int kGapApproach = 14;     // tiles before a gap from which swings are followed across
constexpr int kEaseFramesSeen = 60;  // frames of the rod's length easing foreseen, at most

Vec2 Rotate(Vec2 v, float degrees) {
    const float r = degrees * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 Polar(float length, float degrees) {
    return Rotate({length, 0}, degrees);
}

int Quantize(float v, float unit) {
    return static_cast<int>(std::lround(v / unit));
}

std::uint64_t CellOf(Vec2 p, float unit) {
    const auto x = static_cast<std::uint64_t>(static_cast<std::uint32_t>(Quantize(p.x, unit)));
    const auto y = static_cast<std::uint64_t>(static_cast<std::uint32_t>(Quantize(p.y, unit)));
    return (x & 0xFFFFFF) << 24 | (y & 0xFFFFFF);
}

// The step a later swing is judged by: this one's rounded up to a coarse band, so that what was
// worked out is kept while the multiplier, and with it the speed, goes up and down a little.
float LookStep(float degreesPerStep) {
    constexpr float kBand = 1.5f;
    return std::max(std::ceil(std::fabs(degreesPerStep) / kBand) * kBand, kBand);
}

bool IsGap(const RoutePlatform* tile) {
    return tile->Type() == PlatformType::gap;
}

bool IsFreshPad(const RoutePlatform* tile) {
    auto* pad = dynamic_cast<const NewLevelPlatform*>(tile);
    return pad && !pad->IsUsed();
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
        while (accumulator_ + 1e-7 >= fixedDelta_) {
            accumulator_ -= fixedDelta_;
            ++stepsTaken_;
        }
    } else if (t.frame != lastFrame_) {
        accumulator_ = std::fmod(t.time, static_cast<double>(t.fixedDelta));
    }
    if (t.frame > 0 && t.delta > 0) frameDelta_ = t.delta;
    lastFrame_ = t.frame;
}

int Autoplay::StepsWithin(int frames, double slack) const {
    const double span = frames > 0 ? (frames + slack) * frameDelta_ : 0.0;
    return static_cast<int>(std::floor((accumulator_ + span + 1e-7) / fixedDelta_));
}

float Autoplay::BallDistanceAfter(int frames) const {
    const float now = (free_ - pivot_).Length();
    const Rod* rod = rod_.get();
    if (!rod) return now;
    const float target = rod->TargetLength();
    float length = rod->Length();
    for (int i = 0; i < std::min(frames, kEaseFramesSeen) && length != target; ++i) {
        length = Lerp(length, target, Rod::kLengthEase);
        if (std::fabs(length - target) < Rod::kLengthSnap) length = target;
    }
    return now + length - rod->Length();
}

Vec2 Autoplay::FreeBallAt(int steps, int frames) const {
    const Vec2 arm = free_ - pivot_;
    const float length = arm.Length();
    if (length < 1e-5f) return free_;
    return pivot_ + Rotate(arm * (BallDistanceAfter(frames) / length),
                           degreesPerStep_ * static_cast<float>(steps));
}

const RoutePlatform* Autoplay::TileAt(Vec2 p) const {
    Collider2D* c = Physics2D::OverlapPoint(p, platforms_);
    if (!c || !c->object().GetInParent<Rigidbody2D>()) return nullptr;
    return c->object().GetInParent<RoutePlatform>();
}

bool Autoplay::Inside(Vec2 p, const RoutePlatform* tile) const {
    if (!tile || TileAt(p) != tile) return false;
    // Tiles meet edge to edge: near a seam the ball is as safe as anywhere on either tile.
    for (int i = 0; i < 8; ++i)
        if (!TileAt(p + Polar(kMargin, 45.0f * static_cast<float>(i)))) return false;
    return true;
}

const Autoplay::Cell& Autoplay::CellAt(Vec2 p) {
    // Looking further ahead asks about the same few tiles over and over, so what lies at each
    // point of a fine grid is kept. Tiles laid since may fill a point that was empty; a tile
    // fades out, and stops counting, once the rod is far enough past it, and may then be laid
    // again elsewhere.
    static const Cell kNothing;
    const std::uint64_t key = CellOf(p, kGridCell);
    auto it = cells_.find(key);
    if (it != cells_.end()) {
        const Cell& c = it->second;
        const bool stale =
            c.tile ? c.tile->Index() != c.index || (!c.inside && c.laid != laid_) : c.laid != laid_;
        if (stale) {
            cells_.erase(it);
            it = cells_.end();
        }
    }
    if (it == cells_.end()) {
        const Vec2 centre{static_cast<float>(Quantize(p.x, kGridCell)) * kGridCell,
                          static_cast<float>(Quantize(p.y, kGridCell)) * kGridCell};
        Cell cell;
        cell.laid = laid_;
        cell.tile = TileAt(centre);
        cell.index = cell.tile ? cell.tile->Index() : 0;
        cell.lowest = cell.index;
        cell.inside = cell.tile != nullptr;
        for (int i = 0; i < 8 && cell.inside; ++i) {
            const RoutePlatform* t =
                TileAt(centre + Polar(kGridMargin, 45.0f * static_cast<float>(i)));
            if (t)
                cell.lowest = std::min(cell.lowest, t->Index());
            else
                cell.inside = false;
        }
        // One look ahead can ask about many points: the bound holds at every new one. (Callers
        // read a cell before they ask for the next.)
        if (cells_.size() >= kKeptPoints) cells_.clear();
        it = cells_.emplace(key, cell).first;
    }
    // Tiles further behind than the tiles' fade lag are going.
    const Cell& cell = it->second;
    const int kept = RouteGenerator::LastCountedIndex() - RoutePlatform::kFadeLag;
    return cell.tile && cell.lowest >= kept ? cell : kNothing;
}

bool Autoplay::ArcSafe(Vec2 centre, float reach, float degrees, const RoutePlatform* tile) {
    // The steps of a later swing are not known yet: one of them falls within half a step of
    // `degrees`, and it must be inside.
    const float step = LookStep(degreesPerStep_);
    for (float d : {0.0f, -step / 2, step / 2}) {
        const Cell& c = CellAt(centre + Polar(reach, degrees + d));
        if (c.tile != tile || !c.inside) return false;
    }
    return true;
}

int Autoplay::Base() const {
    // The first tile laid in a scene takes index 0, which the starting count already covers.
    const int counted = RouteGenerator::LastCountedIndex();
    if (highestPinned_ < 0 && counted == 0) return -1;
    return std::max(counted, highestPinned_);
}

bool Autoplay::Fresh(const RoutePlatform* tile, int base) const {
    if (!tile) return false;
    if (auto* pad = dynamic_cast<const NewLevelPlatform*>(tile)) return !pad->IsUsed();
    return tile->IsInitialized() && tile->Index() > base;
}

bool Autoplay::GapNear(int index) const {
    for (int g : gaps_)
        if (g >= index && g <= index + kGapApproach) return true;
    return false;
}

bool Autoplay::Leads(Vec2 at, const RoutePlatform* tile) {
    return LeadsAt(at, tile, 0) && (!shrinks_ || LeadsAt(at, tile, 1));
}

bool Autoplay::LeadsAt(Vec2 at, const RoutePlatform* tile, int length) {
    // A fresh level-start tile lays the next level and is wide enough to walk across.
    if (IsFreshPad(tile)) return true;
    const int base = tile->IsInitialized() ? tile->Index() : Base();
    const std::uint64_t key = CellOf(at, kCell) << 16 | (static_cast<std::uint64_t>(base) & 0xFFFF);
    auto& known = leads_[length];
    if (auto it = known.find(key); it != known.end()) return it->second;
    // Before a gap a tile in reach is not enough: the rod must come down where the swing after
    // reaches across the hole, so the swings are followed until they are past it. The shield
    // may crack at any tap on the way, so every landing must also lead on at the base length.
    const float reach = length == 0 ? reach_ : shrunkReach_;
    const bool gap = GapNear(base);
    bool found = false;
    for (float a = 0; a < 360.0f && !found; a += kLeadDegrees) {
        const Vec2 p = at + Polar(reach, a);
        const RoutePlatform* next = CellAt(p).tile;
        if (!next || next == tile || !Fresh(next, base) || !ArcSafe(at, reach, a, next)) continue;
        found =
            !gap || (LeadsAt(p, next, length) && (length == 1 || !shrinks_ || LeadsAt(p, next, 1)));
    }
    known[key] = found;
    return found;
}

Autoplay::Landing Autoplay::LandingIn(int frames) {
    Landing l;
    const int before = StepsWithin(frames - 1);
    const int steps = StepsWithin(frames);
    // The clock is mirrored, not shared, and the next frame may be a little shorter or longer
    // than the last: where that makes a step more or less, those landings must be safe too.
    const int early = std::max(before, StepsWithin(frames, -kClockSlack));
    const int late = StepsWithin(frames, kClockSlack);
    bool onTiles = true, empty = true;
    for (int k = std::max(0, steps - 1); k <= steps + 1; ++k) {
        const Vec2 p = FreeBallAt(k, frames);
        const RoutePlatform* t = TileAt(p);
        if (t || Physics2D::OverlapPoint(p, platforms_)) empty = false;
        if (k < early || k > late) continue;
        if (!t) onTiles = false;
        if (k == steps)
            l.tile = t;
        else
            l.beside[k < steps ? 0 : 1] = t;
    }
    l.empty = empty;
    l.at = FreeBallAt(steps, frames);
    l.safe = onTiles && Inside(l.at, l.tile);
    const RoutePlatform* tile = l.tile;
    if (!l.safe || steps <= before || !tile->HasPerfectWay() || !Fresh(tile, Base())) return l;
    // The rod tests for the way along the ball's last move and pins the ball on it.
    const Vec2 d = l.at - FreeBallAt(before, frames - 1);
    const float len = d.Length();
    if (len < 1e-5f) return l;
    const Vec2 u = d / len * Rod::kPerfectReach;
    const auto hits = Physics2D::LinecastAll(l.at + u, l.at - u, perfectWays_);
    if (hits.empty()) return l;
    l.perfect = true;
    l.at = hits.front().point;
    return l;
}

const Autoplay::Landing& Autoplay::Foreseen(int frames) {
    // Within a swing the ball comes over the same points at the same fixed steps, whichever
    // frame looks ahead; a frame without a step pins it where the last one left it.
    const int steps = StepsWithin(frames);
    const std::int64_t key = (stepsTaken_ + steps) * 8 + (steps > StepsWithin(frames - 1) ? 4 : 0) +
                             (StepsWithin(frames, -kClockSlack) < steps ? 2 : 0) +
                             (StepsWithin(frames, kClockSlack) > steps ? 1 : 0);
    auto it = landings_.find(key);
    if (it == landings_.end()) it = landings_.emplace(key, LandingIn(frames)).first;
    return it->second;
}

bool Autoplay::Forward(const Landing& l, int base) const {
    for (const RoutePlatform* t : l.beside)
        if (t && t != l.tile && !Fresh(t, base)) return false;
    return true;
}

int Autoplay::RevolutionFrames() const {
    const double perFrame = std::fabs(degreesPerStep_) * frameDelta_ / fixedDelta_;
    return perFrame > 0 ? static_cast<int>(360.0 / perFrame) + kCooldownFrames : 0;
}

void Autoplay::Refresh() {
    SwingKey key;
    key.pivotX = Quantize(pivot_.x, kPivotUnit);
    key.pivotY = Quantize(pivot_.y, kPivotUnit);
    key.reach = Quantize(reach_, kReachUnit);
    key.step = Quantize(degreesPerStep_, 0.01f);
    key.counted = RouteGenerator::LastCountedIndex();
    key.highest = highestPinned_;
    key.laid = RouteGenerator::TilesLaid();
    laid_ = key.laid;
    // The route only grows: what was kept about the tiles behind is dropped now and then, so
    // a long run does not pile it up.
    if (cells_.size() > kKeptPoints) cells_.clear();
    for (auto& known : leads_)
        if (known.size() > kKeptPoints) known.clear();
    bool newGaps = false;
    if (key.laid != swing_.laid) {
        std::vector<int> gaps;
        if (World* world = World::CurrentOrNull())
            for (const RoutePlatform* t : world->FindAll<RoutePlatform>())
                if (t->IsInitialized() && IsGap(t)) gaps.push_back(t->Index());
        std::sort(gaps.begin(), gaps.end());
        newGaps = gaps != gaps_;
        gaps_ = std::move(gaps);
        // New tiles only add ways on, unless a gap came with them.
        if (!newGaps)
            for (auto& known : leads_)
                std::erase_if(known, [](const auto& e) { return !e.second; });
    }
    // What lies beyond a landing depends on the tiles and the rod, not on the swing.
    const bool restep =
        newGaps || LookStep(degreesPerStep_) != LookStep(static_cast<float>(swing_.step) * 0.01f);
    if (restep || key.reach != swing_.reach) leads_[0].clear();
    const int shrunk = Quantize(shrunkReach_, kReachUnit);
    if (restep || shrunk != shrunkKey_) leads_[1].clear();
    shrunkKey_ = shrunk;
    SwingKey unlaid = key, before = swing_;
    unlaid.laid = before.laid = 0;
    if (!(unlaid == before)) searchedAt_ = searchTap_ = 0;
    // New tiles only add ways on: a search that found one stands.
    if (!(key == swing_)) landings_.clear();
    swing_ = key;
}

int Autoplay::ChooseFrame() {
    const int horizon = RevolutionFrames();
    const int base = Base();
    const bool calm =
        (missAt_ > 0 && PlannedTaps() + kCalmBeforeMiss >= missAt_) || rod_->Length() >= kLongRod;
    // Within one turn the free ball comes over every point it can reach: take the first good
    // landing of the turn, or one a little later that is perfect (or, when calm, is not).
    int bestFrame = 0, bestScore = INT_MAX;
    for (int f = 1; f <= horizon; ++f) {
        if (bestFrame && f > bestScore + kPerfectWait) break;
        const Landing& l = Foreseen(f);
        if (!l.safe || !Fresh(l.tile, base) || !Forward(l, base) || !Leads(l.at, l.tile)) continue;
        const bool wanted = calm ? !l.perfect : l.perfect;
        const int score = f - (wanted ? kPerfectWait : 0);
        if (score < bestScore) {
            bestScore = score;
            bestFrame = f;
        }
    }
    if (bestFrame) return bestFrame;

    // Nothing further on is in reach this turn. A used level-start tile is wider than the rod
    // is long, so the rod walks across it at once; elsewhere it waits a whole turn, as tiles
    // may still be laid, before it looks for a way round.
    auto* pad = dynamic_cast<const NewLevelPlatform*>(pinned_);
    const bool walking = pad && pad->IsUsed();
    if (!walking && framesSinceTap_ < horizon) return 0;
    // Without a sure way on the rod would rather wait for the shield to crack, which it does
    // soon enough once no perfect taps keep the multiplier up, than step about at a length it
    // is about to lose; across a level-start tile it may still walk.
    if (walking || !shrinks_)
        if (const int f = SearchFrame(horizon, walking && shrinks_)) return f;
    if (shrinks_ || framesSinceTap_ < 2 * horizon) return 0;
    return LastResortFrame(horizon);
}

int Autoplay::SearchFrame(int horizon, bool stayOnPad) {
    const std::uint64_t now = lastFrame_;
    const bool retry = searchedAt_ && !searchTap_ && now >= searchedAt_ + kSearchRetryFrames &&
                       RouteGenerator::TilesLaid() != searchedLaid_;
    if (searchedAt_ && !retry) {
        if (!searchTap_ || searchTap_ <= now) return 0;
        const int f = static_cast<int>(searchTap_ - now);
        // The plan holds only while its first landing is still foreseen as safe.
        if (Foreseen(f).safe) return f;
        searchTap_ = 0;
        return 0;
    }
    searchedAt_ = now;
    searchedLaid_ = RouteGenerator::TilesLaid();
    searchTap_ = 0;

    // Breadth first over landings: the first tap is one this turn offers, each later one any
    // point of the circle around the last pin that lies safely on a tile.
    struct Node {
        Vec2 at;
        const RoutePlatform* tile;
        int base;
        int firstFrame;
    };
    std::unordered_set<std::uint64_t> seen;
    std::vector<Node> level, next;
    auto raised = [](const RoutePlatform* tile, int b) {
        return tile->IsInitialized() ? std::max(b, tile->Index()) : b;
    };
    const int base = Base();
    for (int f = 1; f <= horizon; ++f) {
        const Landing& l = Foreseen(f);
        if (!l.safe || (stayOnPad && l.tile != pinned_) ||
            !seen.insert(CellOf(l.at, kSearchCell)).second)
            continue;
        level.push_back({l.at, l.tile, Fresh(l.tile, base) ? raised(l.tile, base) : base, f});
    }
    for (int depth = 1; depth <= kSearchTaps && !level.empty(); ++depth) {
        int best = 0;
        next.clear();
        for (const Node& n : level) {
            if (best && n.firstFrame >= best) continue;
            for (float a = 0; a < 360.0f; a += kSearchDegrees) {
                const Vec2 p = n.at + Polar(reach_, a);
                const RoutePlatform* t = CellAt(p).tile;
                const std::uint64_t cell = CellOf(p, kSearchCell);
                if (!t || seen.count(cell) || !ArcSafe(n.at, reach_, a, t)) continue;
                seen.insert(cell);
                if (Fresh(t, n.base) && Leads(p, t)) {
                    best = n.firstFrame;
                    break;
                }
                if (static_cast<int>(next.size()) < kSearchWidth)
                    next.push_back(
                        {p, t, Fresh(t, n.base) ? raised(t, n.base) : n.base, n.firstFrame});
            }
        }
        if (best) {
            searchTap_ = now + static_cast<std::uint64_t>(best);
            return best;
        }
        level.swap(next);
    }
    return 0;
}

int Autoplay::LastResortFrame(int horizon) {
    // Nothing leads back onto the route as far as can be foreseen: a new tile from which the
    // next swing reaches on will do, or any new tile, or else a step towards the route's end.
    const int base = Base();
    int fresh = 0, nearer = 0;
    for (int f = 1; f <= horizon; ++f) {
        const Landing& l = Foreseen(f);
        if (!l.safe || l.tile == pinned_) continue;
        if (Fresh(l.tile, base)) {
            if (LeadsAt(l.at, l.tile, 0)) return f;
            if (!fresh) fresh = f;
        } else if (!nearer && (goal_ - l.at).Length() + kStepGain < (goal_ - pivot_).Length()) {
            nearer = f;
        }
    }
    return fresh ? fresh : nearer;
}

bool TapAreaPoint(UiSystem& ui, const ScreenButton& area, Vec2& out) {
    const Vec2 screen = Camera::ScreenSize();
    // Low on the screen first, clear of the score; any point that reaches the tap area will do.
    const Vec2 candidates[] = {{0.5f, 0.7f}, {0.5f, 0.5f}, {0.2f, 0.8f}, {0.8f, 0.8f}};
    for (Vec2 c : candidates) {
        const Vec2 p{screen.x * c.x, screen.y * c.y};
        if (ui.ReceiverAt(p) == &area.object()) {
            out = p;
            return true;
        }
    }
    return false;
}

bool Autoplay::TapPoint(UiSystem& ui, Vec2& out) {
    const ScreenButton* area = tapArea_.get();
    return area && TapAreaPoint(ui, *area, out);
}

bool Autoplay::Resolve() {
    World* world = World::CurrentOrNull();
    if (!world) return false;
    if (world->SceneLoadCount() != sceneLoads_ || !rod_ || !tapArea_) {
        if (world->SceneLoadCount() != sceneLoads_) {
            // Nothing kept from another scene may be looked at again.
            highestPinned_ = -1;
            cells_.clear();
            landings_.clear();
            for (auto& known : leads_) known.clear();
            gaps_.clear();
            swing_ = SwingKey{};
            searchedAt_ = searchTap_ = 0;
            runTaps_ = 0;
        }
        sceneLoads_ = world->SceneLoadCount();
        rod_ = Ref<Rod>(world->FindFirst<Rod>());
        tapArea_ = Ref<ScreenButton>(world->FindFirst<ScreenButton>());
        platforms_ = RouteLayers::Get().PlatformsMask();
        perfectWays_ = RouteLayers::Get().PerfectWayMask();
    }
    const Rod* rod = rod_.get();
    if (!rod || !rod->IsActiveAndEnabled()) return false;
    const Object* pinned = rod->PinnedBall();
    const Object* free = rod->FreeBall();
    const std::optional<float> speed = rod->SwingSpeed();
    if (!pinned || !free || !speed) return false;
    pivot_ = pinned->Position().xy();
    free_ = free->Position().xy();
    reach_ = (free_ - pivot_).Length() + rod->TargetLength() - rod->Length();
    shrunkReach_ = reach_ - (rod->TargetLength() - Rod::kBaseLength);
    shrinks_ = rod->HasShield() && shrunkReach_ < reach_ - kReachUnit;
    degreesPerStep_ = *speed * static_cast<float>(fixedDelta_);
    pinned_ = rod->PinnedTile();
    goal_ = pivot_;
    if (const RoutePlatform* last = RouteGenerator::LastTile())
        goal_ = last->object().Position().xy();
    if (pinned_ && pinned_->IsInitialized())
        highestPinned_ = std::max(highestPinned_, pinned_->Index());
    return true;
}

bool Autoplay::PressButton(UiSystem& ui, const char* name) {
    World* world = World::CurrentOrNull();
    Object* button = world ? world->Find(name) : nullptr;
    if (!button || !button->Get<Button>()) return false;
    RectTransform* rect = button->Get<RectTransform>();
    auto corners = rect ? rect->ScreenCorners() : std::nullopt;
    if (!corners) return false;
    const Vec2 centre = ((*corners)[0] + (*corners)[2]) * 0.5f;
    // Screens fade in; press only once the button itself takes the pointer.
    if (ui.ReceiverAt(centre) != button) return false;
    ui.QueuePointer(PointerEvent::Kind::Down, kPointerId, centre);
    ui.QueuePointer(PointerEvent::Kind::Up, kPointerId, centre);
    return true;
}

void Autoplay::PressEscape() {
    // Down this frame, up the next: a key press as the keyboard makes it.
    Input::KeyEvent(Key::Escape, true);
    escapeDown_ = true;
}

void Autoplay::LeaveRun(UiSystem& ui) {
    if (++waitedFrames_ < kGameOverFrames) return;
    bool left = false;
    switch (runsEnded_ % 3) {
        case 0:
            PressEscape();
            left = true;
            break;
        case 1:
            left = PressButton(ui, "shop");
            break;
        default:
            left = PressButton(ui, "restart");
            break;
    }
    if (!left) return;
    ++runsEnded_;
    waitedFrames_ = 0;
    cooldownFrames_ = kMenuPressFrames;
}

void Autoplay::LeaveScreen() {
    World* world = World::CurrentOrNull();
    if (!world || world->CurrentScene() == scene::kMenu || world->CurrentScene() == scene::kGame) {
        waitedFrames_ = 0;
        return;
    }
    if (++waitedFrames_ < kScreenFrames) return;
    PressEscape();
    waitedFrames_ = 0;
    cooldownFrames_ = kMenuPressFrames;
}

void Autoplay::Tick(UiSystem& ui) {
    if (escapeDown_) {
        Input::KeyEvent(Key::Escape, false);
        escapeDown_ = false;
    }
    TrackSteps();
    if (cooldownFrames_ > 0) --cooldownFrames_;
    ++framesSinceTap_;
    if (cooldownFrames_ > 0) return;
    if (again_ && TwirlixGame::GameState() != 0 && World::CurrentOrNull() &&
        World::Current().CurrentScene() == scene::kGame) {
        LeaveRun(ui);
        return;
    }
    if (!Resolve()) {
        // Started from the menu: the player presses Play like anyone would.
        if (PressButton(ui, "PlayButton"))
            cooldownFrames_ = kMenuPressFrames;
        else if (again_)
            LeaveScreen();
        return;
    }
    if (TwirlixGame::GameState() != 0) return;
    waitedFrames_ = 0;
    Refresh();

    bool tap = false;
    if (missAt_ > 0 && PlannedTaps() + 1 == missAt_) {
        // A miss with the shield on would only crack it; the run must end on this one.
        // A short pause first lets the HUD's score catch up before the run ends.
        tap = LandingIn(1).empty &&
              PerfectMultiplier::Multiplier() <= PerfectMultiplier::kShieldAbove &&
              framesSinceTap_ >= kPauseBeforeMiss;
    } else {
        // Never a tap where no tile is, whatever the plan says.
        tap = ChooseFrame() == 1 && LandingIn(1).safe;
    }
    if (!tap) return;

    Vec2 point;
    if (!TapPoint(ui, point)) return;
    ui.QueuePointer(PointerEvent::Kind::Down, kPointerId, point);
    ui.QueuePointer(PointerEvent::Kind::Up, kPointerId, point);
    ++taps_;
    ++runTaps_;
    cooldownFrames_ = kCooldownFrames;
    framesSinceTap_ = 0;
}
