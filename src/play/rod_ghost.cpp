/*
 * Records where the rod's two balls stand as a run is played, and draws a faint rod moving through
 * the poses of the best run's matching track. The level-start listener has to run first on each
 * level, since it sets the origin, start step and track that the step listener then fills. Each
 * frame, the steps counted since that start pick two neighbouring poses of the followed track and
 * a point between them. Poses are relative to the level's start tile, so a track from another run
 * lands on this run's tiles.
 */
#include "play/rod_ghost.h"

#include <algorithm>
#include <cmath>

#include "content/art.h"
#include "game/game_context.h"
#include "game/watching.h"
#include "kit/screen_kit.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "play/rod.h"
#include "route/route_platform.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

// Poses hold whole hundredths of a world unit: 1.25 is stored as 125 and read back as 1.25.
constexpr float kCentiUnits = 100;
// Faint, and just behind the rod, so the player's own rod always reads first.
constexpr Color kGhostColor = Color(1, 1, 1, 0.28f);
constexpr float kGhostDepth = -0.9f;
constexpr float kBallDiameter = 0.44f;
constexpr float kBarWidth = 0.12f;
// A ball that moved less than this between two poses is the pin the other swung round.
constexpr float kPinnedStill = 0.02f;

// Far beyond any level's tiles, and inside what a record's reader takes.
constexpr double kFarthest = 1e7;

int CentiOf(float value) {
    // The clamp bounds infinities but lets NaN through, so the isfinite test below turns NaN into
    // 0 before lround sees it.
    const double v = std::clamp(static_cast<double>(value) * kCentiUnits, -kFarthest, kFarthest);
    return static_cast<int>(std::lround(std::isfinite(v) ? v : 0.0));
}

std::array<int, 2> Centi(Vec3 p, Vec3 origin) {
    return {CentiOf(p.x - origin.x), CentiOf(p.y - origin.y)};
}

// A pose is laid out x0, y0, x1, y1, so ball 1 reads entries 2 and 3.
Vec2 Point(const std::array<int, 4>& pose, int ball) {
    return {static_cast<float>(pose[2 * ball]) / kCentiUnits,
            static_cast<float>(pose[2 * ball + 1]) / kCentiUnits};
}

}  // namespace

// With the switch off, or in a watched run, best_ stays empty and nothing is followed, but poses
// are still noted.
void RodGhost::OnStart() {
    GameContext& game = world().Context<GameContext>();
    game.onLevelStarted.AddListener([this](int level) { OnLevelStarted(level); }, this);
    game.onRunStep.AddListener([this](long long step) { OnRunStep(step); }, this);
    // A watched run is the best run itself.
    if (game.progress.ghost && !game.watching) best_ = watching::PlayableBestRun();
}

void RodGhost::OnLevelStarted(int level) {
    GameContext& game = world().Context<GameContext>();
    // Cleared before the tile search, so a level without a start tile notes nothing and, with
    // level_ at 0, follows nothing.
    noting_ = nullptr;
    level_ = 0;
    const NewLevelPlatform* start = nullptr;
    for (const NewLevelPlatform* tile : world().FindAll<NewLevelPlatform>())
        if (tile->level == level) start = tile;
    if (!start) return;
    level_ = level;
    levelStep_ = game.run.steps;
    origin_ = start->object().Position();
    game.run.record.tracks.push_back({.level = level});
    // Appending can move the tracks already in the vector, so the pointer is taken again after
    // each push_back.
    noting_ = &game.run.record.tracks.back();
}

// The start step itself is skipped, so poses[0] belongs to step levelStep_ + kTrackEvery. OnFrame
// relies on this spacing.
void RodGhost::OnRunStep(long long step) {
    const Rod* r = rod.get();
    if (!noting_ || !r || step <= levelStep_ || (step - levelStep_) % RunRecord::kTrackEvery)
        return;
    const Object* a = r->edges[0].get();
    const Object* b = r->edges[1].get();
    // noted_ is not reset between levels, so the cap bounds the whole run.
    if (!a || !b || noted_ >= RunRecord::kMaxPosesNoted) return;
    ++noted_;
    const auto pa = Centi(a->Position(), origin_), pb = Centi(b->Position(), origin_);
    noting_->poses.push_back({pa[0], pa[1], pb[0], pb[1]});
}

const LevelTrack* RodGhost::FindTrack() const {
    const GameContext& game = world().Context<GameContext>();
    if (game.run.record.plans.empty()) return nullptr;
    const PlanMet& now = game.run.record.plans.back();
    if (now.level != level_) return nullptr;
    const auto met = std::find_if(best_->plans.begin(), best_->plans.end(),
                                  [&](const PlanMet& p) { return p.level == level_; });
    if (met == best_->plans.end() || met->plan != now.plan) return nullptr;
    for (const LevelTrack& t : best_->tracks)
        if (t.level == level_) return &t;
    return nullptr;
}

const LevelTrack* RodGhost::TrackToFollow() {
    if (!best_ || level_ == 0) return nullptr;
    const GameContext& game = world().Context<GameContext>();
    if (game.run.state != 0) return nullptr;
    const std::size_t plans = game.run.record.plans.size();
    // A null result is cached too. The plan count is part of the key because a plan added after
    // the level starts can turn a failed lookup into a match.
    if (level_ != followLevel_ || plans != followPlans_) {
        followLevel_ = level_;
        followPlans_ = plans;
        follow_ = FindTrack();
    }
    return follow_;
}

void RodGhost::OnFrame() {
    Object* shown = look.get();
    if (!shown) return;
    const LevelTrack* track = TrackToFollow();
    // The pose noted before the next step is where the rod stands after this frame's steps.
    const long long since = world().Context<GameContext>().run.steps + 1 - levelStep_;
    // The -1 undoes the offset of the first pose: at kTrackEvery steps since the start this gives
    // 0, and at one and a half times that it gives 0.5, halfway from pose 0 to pose 1.
    const double at = static_cast<double>(since) / RunRecord::kTrackEvery - 1;
    if (!track || at < 0 || at > static_cast<double>(track->poses.size() - 1)) {
        shown->SetActive(false);
        return;
    }
    const std::size_t i = static_cast<std::size_t>(at);
    // Exactly on the last pose there is no next one, so j stays on i and u is 0.
    const std::size_t j = std::min(i + 1, track->poses.size() - 1);
    const float u = static_cast<float>(at - static_cast<double>(i));
    const std::array<int, 4>& p = track->poses[i];
    const std::array<int, 4>& q = track->poses[j];
    std::array<Vec2, 2> ends{Point(p, 0), Point(p, 1)};
    // Between two poses the rod swings round its still ball: turn the other one round it, so
    // the ghost keeps its length instead of cutting the arc.
    const float move0 = (Point(q, 0) - Point(p, 0)).Length();
    const float move1 = (Point(q, 1) - Point(p, 1)).Length();
    const int pin = move0 <= move1 ? 0 : 1;
    const int swung = 1 - pin;
    // Rounding can shift a still ball by 0.01 on both axes, about 0.014 in all, which still counts
    // as pinned. When both balls moved further, each goes in a straight line.
    if (std::min(move0, move1) < kPinnedStill) {
        const Vec2 c = Point(p, pin);
        const Vec2 from = Point(p, swung) - c, to = Point(q, swung) - c;
        const float a0 = std::atan2(from.y, from.x);
        float turn = std::atan2(to.y, to.x) - a0;
        // Takes the short way round: from 170 to -170 degrees the raw difference is -340, which
        // becomes 20.
        if (turn > kPi) turn -= 2 * kPi;
        if (turn < -kPi) turn += 2 * kPi;
        const float a = a0 + turn * u;
        // The two poses can differ slightly in length, so it is blended as well.
        const float length = from.Length() + (to.Length() - from.Length()) * u;
        ends[pin] = c;
        ends[swung] = c + Vec2{std::cos(a), std::sin(a)} * length;
    } else {
        for (int k = 0; k < 2; ++k) ends[k] = Point(p, k) + (Point(q, k) - Point(p, k)) * u;
    }
    shown->SetActive(true);
    for (int k = 0; k < 2; ++k)
        if (Object* ball = balls[k].get())
            ball->SetPosition({origin_.x + ends[k].x, origin_.y + ends[k].y, kGhostDepth});
    if (SpriteRenderer* b = bar.get()) {
        const Vec2 d = ends[1] - ends[0];
        const Vec2 mid = (ends[0] + ends[1]) * 0.5f;
        b->object().SetPosition({origin_.x + mid.x, origin_.y + mid.y, kGhostDepth + 0.01f});
        // The bar's length runs along its own y axis, hence the -90: balls side by side give an
        // angle of 0, and the turn lays the bar flat.
        b->object().SetRotation(Quat::Euler({0, 0, std::atan2(d.y, d.x) * kRadToDeg - 90}));
        b->size = {kBarWidth, d.Length()};
    }
}

bool RodGhost::Shown() const {
    const Object* o = look.get();
    return o && o->ActiveSelf();
}

// World positions, start tile included; a missing ball reads as zero.
std::array<Vec2, 2> RodGhost::BallPositions() const {
    std::array<Vec2, 2> out{};
    for (int k = 0; k < 2; ++k)
        if (const Object* ball = balls[k].get()) out[k] = ball->Position().xy();
    return out;
}

// The component sits on the root and only the child look is switched off, so hiding the ghost
// leaves active the object that has to show it again.
void AddRodGhost(World& world, Rod& rod) {
    Object& root = world.CreateObject("RodGhost");
    auto* ghost = root.Add<RodGhost>();
    ghost->rod = Ref<Rod>(&rod);
    Object& lookObject = world.CreateObject("ghost look", &root);
    SpriteRenderer& bar = kit::AddSprite(
        lookObject, "ghost bar", {},
        {.picture = Art(Pic::Bar), .size = {kBarWidth, 1}, .color = kGhostColor, .sortOrder = 9});
    ghost->bar = Ref<SpriteRenderer>(&bar);
    for (int k = 0; k < 2; ++k) {
        SpriteRenderer& ball =
            kit::AddSprite(lookObject, k == 0 ? "ghost ball 0" : "ghost ball 1", {},
                           {.picture = Art(Pic::Circle),
                            .size = {kBallDiameter, kBallDiameter},
                            .color = kGhostColor,
                            .sortOrder = 9});
        ghost->balls[k] = Ref<Object>(&ball.object());
    }
    ghost->look = Ref<Object>(&lookObject);
    // Starts hidden; OnFrame shows it once there is a pose to draw.
    lookObject.SetActive(false);
}
