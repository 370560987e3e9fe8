// What the page (and its tests) can read of the running game, through functions exported to
// JavaScript: Module._twirlix_status() and Module._twirlix_button(name), each one line of JSON.
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "game/twirlix_game.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/ui.h"
#include "play/rod.h"
#include "route/route_generator.h"
#include "route/route_platform.h"
#include "web_app.h"

namespace {

constexpr int kFramesAhead = 8;

// The tile at a point, if any.
const RoutePlatform* TileAt(engine::Vec2 point) {
    engine::Collider2D* c =
        engine::Physics2D::OverlapPoint(point, RouteLayers::Get().PlatformsMask());
    return c ? c->object().GetInParent<RoutePlatform>() : nullptr;
}

// A tile the rod has not counted yet: landing there goes forward.
bool Ahead(const RoutePlatform& tile) {
    if (auto* start = dynamic_cast<const NewLevelPlatform*>(&tile)) return !start->isUsed;
    return tile.index > RouteGenerator::LastCounted;
}

// The first tile ahead that is laid, if any.
const RoutePlatform* NextTile(const WebApp& app) {
    const RoutePlatform* next = nullptr;
    for (const RoutePlatform* tile : app.engine->world.FindAll<RoutePlatform>())
        if (tile->isInitialized && Ahead(*tile) && (!next || tile->index < next->index))
            next = tile;
    return next;
}

struct Outlook {
    int overTile = 0;     ///< places over any tile
    int overAhead = 0;    ///< places over a tile ahead
    bool closer = false;  ///< the free ball is nearer the next tile than the pinned one is
};

// What lies under the free ball at its places of this and the next few frames, going on as in
// the last frame: tiles at all of them, and a tap now pins the ball whenever within those frames
// it arrives; no tile at any, and it misses. Pinning it on a tile ahead, or nearer the next
// tile than the pinned ball (across a wide tile), moves the rod on.
Outlook LookAhead(const WebApp& app) {
    Outlook o;
    const Rod* rod = app.engine->world.FindFirst<Rod>();
    const engine::Object* pinned = rod ? rod->currentEdge() : nullptr;
    if (!pinned) return o;
    const engine::Vec2 centre = pinned->Position().xy();
    if (const RoutePlatform* next = NextTile(app)) {
        const engine::Vec2 goal = next->object().Position().xy();
        o.closer =
            !app.freeBallTrail.empty() && (app.freeBallTrail.back() - goal).Length() <
                                              (centre - goal).Length() - 0.3f * rod->Length();
    }
    // The free ball turns about the pinned one: its places ahead follow its turn per frame over
    // the last frames (one frame alone may hold no physics step, or two).
    const std::vector<engine::Vec2>& trail = app.freeBallTrail;
    if (trail.size() < 2) return o;
    const engine::Vec2 now = trail.back() - centre, before = trail.front() - centre;
    const float turn =
        std::atan2(before.x * now.y - before.y * now.x, before.x * now.x + before.y * now.y) /
        static_cast<float>(trail.size() - 1);
    for (int k = 0; k < kFramesAhead; ++k) {
        const float a = turn * static_cast<float>(k);
        const engine::Vec2 at{now.x * std::cos(a) - now.y * std::sin(a),
                              now.x * std::sin(a) + now.y * std::cos(a)};
        const RoutePlatform* tile = TileAt(centre + at);
        o.overTile += tile != nullptr;
        o.overAhead += tile && Ahead(*tile);
    }
    return o;
}

const char* Remember(const char* line) {
    static std::string text;
    text = line;
    return text.c_str();
}

}  // namespace

void WatchRod(WebApp& app, long long frame) {
    const Rod* rod = app.engine->world.FindFirst<Rod>();
    const int pinned = rod ? rod->currentEdgeIndex : -1;
    if (rod && app.pinnedBall >= 0 && pinned != app.pinnedBall) {
        ++app.pins;
        app.lastPinFrame = frame;
    }
    const bool swapped = pinned != app.pinnedBall;
    app.pinnedBall = pinned;
    const engine::Object* free = rod ? rod->disabledEdge() : nullptr;
    if (swapped || !free) app.freeBallTrail.clear();
    if (!free) return;
    constexpr size_t kTrail = 7;
    if (app.freeBallTrail.size() == kTrail) app.freeBallTrail.erase(app.freeBallTrail.begin());
    app.freeBallTrail.push_back(free->Position().xy());
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* twirlix_status() {
    WebApp& app = App();
    if (!app.engine) return "{\"running\":false}";
    const bool playing = app.pinnedBall >= 0 && TwirlixGame::GameState() == 0;
    const Outlook outlook = playing ? LookAhead(app) : Outlook{-1, -1};
    const RoutePlatform* under =
        playing && !app.freeBallTrail.empty() ? TileAt(app.freeBallTrail.back()) : nullptr;
    char line[640];
    std::snprintf(
        line, sizeof line,
        "{\"running\":true,\"frame\":%lld,\"scene\":%d,\"paused\":%s,\"gameState\":%d,"
        "\"level\":%d,\"score\":%d,\"highscore\":%d,\"crystals\":%d,\"distance\":%d,"
        "\"pinnedBall\":%d,\"pins\":%lld,\"lastPinFrame\":%lld,\"forward\":%s,\"overGap\":%s,"
        "\"tileUnderFreeBall\":%d,\"lastCounted\":%d,"
        "\"width\":%d,\"height\":%d}",
        app.frames, app.engine->world.CurrentScene(), app.paused ? "true" : "false",
        TwirlixGame::GameState(), TwirlixGame::CurrentLevel(), TwirlixGame::Score(),
        TwirlixGame::Highscore(), TwirlixGame::Crystals(), TwirlixGame::Travelled(), app.pinnedBall,
        app.pins, app.lastPinFrame,
        outlook.overTile == kFramesAhead && (outlook.overAhead == kFramesAhead || outlook.closer)
            ? "true"
            : "false",
        outlook.overTile == 0 ? "true" : "false", under ? under->index : -1,
        RouteGenerator::LastCounted, app.device->Width(), app.device->Height());
    return Remember(line);
}

// The on-screen rectangle of the button object `name` in drawable pixels, and whether a tap at
// its centre would reach it now (a fading screen does not take taps yet).
extern "C" EMSCRIPTEN_KEEPALIVE const char* twirlix_button(const char* name) {
    WebApp& app = App();
    engine::Object* object = app.engine ? app.engine->world.Find(name) : nullptr;
    engine::RectTransform* rect = object ? object->Get<engine::RectTransform>() : nullptr;
    auto corners = rect ? rect->ScreenCorners() : std::nullopt;
    if (!corners) return "null";
    const engine::Vec2 a = (*corners)[0], b = (*corners)[2];
    const engine::Vec2 centre = (a + b) * 0.5f;
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"x\":%.1f,\"y\":%.1f,\"width\":%.1f,\"height\":%.1f,"
                  "\"takesTaps\":%s}",
                  std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y),
                  app.engine->ui.ReceiverAt(centre) == object ? "true" : "false");
    return Remember(line);
}

// The notice across the top of the screen now, "" while there is none.
extern "C" EMSCRIPTEN_KEEPALIVE const char* twirlix_notice() {
    WebApp& app = App();
    return Remember(app.engine ? app.engine->notices.Shown().c_str() : "");
}
