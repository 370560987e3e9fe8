#include "route/route_templates.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/art.h"
#include "content/sounds.h"
#include "kit/screen_kit.h"
#include "model/tuning.h"
#include "platform/physics.h"
#include "platform/sound_source.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "route/crystal.h"
#include "route/route_generator.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

constexpr float kTile = RouteGenerator::kStep;
constexpr float kHalf = kTile / 2;
// Tight pieces are drawn 45 % as wide as a tile; their colliders match what is drawn.
constexpr float kTightWidth = kTile * 0.45f;
// The level-start pad spans three steps, so a rod pinned anywhere on it can swing onto it again.
constexpr float kPadSize = 3 * kTile;
// The pad a run begins on is a little wider still: the rod's free ball, pinned at its middle,
// then lies over it for most of its first turn, and over the first tile for the rest of the top
// of the turn, so a new player's first tap mostly lands.
constexpr float kStartPadSize = 3.2f * kTile;
constexpr Color kGlowColor = Color::Bytes(255, 206, 84);
constexpr Color kLabelColor = Color::Bytes(52, 62, 86);
constexpr Vec3 kShadowOffset{0.05f, -0.08f, 0.05f};
// The gap's broken tile is a little warmer than the rest, like worn stone.
constexpr Color kGapColor = Color::Bytes(236, 232, 224);
constexpr kit::TextStyle kPadNumberText{
    .fontSize = 110,
    .color = kLabelColor,
    .bestFit = false,
    .shadow = kit::ShadowLook{.offset = {3, -4}, .color = Color(0, 0, 0, 0.18f)}};

enum class Shape { Straight, Left, Right, Gap, Pad };
enum class Style { Plain, Tight, Perfect };

struct TileKind {
    Shape shape;
    Style style;
};

TileKind KindOf(PlatformType type) {
    switch (type) {
        case PlatformType::defaultStraight:
            return {Shape::Straight, Style::Plain};
        case PlatformType::defaultLeft:
            return {Shape::Left, Style::Plain};
        case PlatformType::defaultRight:
            return {Shape::Right, Style::Plain};
        case PlatformType::tightStraight:
            return {Shape::Straight, Style::Tight};
        case PlatformType::tightLeft:
            return {Shape::Left, Style::Tight};
        case PlatformType::tightRight:
            return {Shape::Right, Style::Tight};
        case PlatformType::perfectStraight:
            return {Shape::Straight, Style::Perfect};
        case PlatformType::perfectLeft:
            return {Shape::Left, Style::Perfect};
        case PlatformType::perfectRight:
            return {Shape::Right, Style::Perfect};
        case PlatformType::gap:
            return {Shape::Gap, Style::Plain};
        case PlatformType::newLevel:
            return {Shape::Pad, Style::Plain};
    }
    return {Shape::Straight, Style::Plain};
}

void MarkPlatform(Collider2D& c) {
    c.object().layer = RouteLayers::Get().platforms;
    c.object().tag = "Platform";
}

BoxCollider2D& AddBox(Object& o, Vec2 size, Vec2 offset = {}) {
    auto* box = o.Add<BoxCollider2D>();
    box->size = size;
    box->offset = offset;
    MarkPlatform(*box);
    return *box;
}

// Right-turn shapes enter at the bottom and leave at the right; a left turn mirrors x.
float Mirror(Shape shape) {
    return shape == Shape::Left ? -1.0f : 1.0f;
}

void AddBodyColliders(Object& body, TileKind kind, float padSize) {
    const float mx = Mirror(kind.shape);
    const bool corner = kind.shape == Shape::Left || kind.shape == Shape::Right;
    if (kind.shape == Shape::Pad) {
        AddBox(body, {padSize, padSize});
    } else if (kind.style == Style::Tight && corner) {
        const float w = kTightWidth;
        AddBox(body, {w, kHalf + w / 2}, {0, (-kHalf + w / 2) / 2});
        AddBox(body, {kHalf + w / 2, w}, {mx * (kHalf - w / 2) / 2, 0});
    } else if (kind.style == Style::Tight) {
        AddBox(body, {kTightWidth, kTile});
    } else if (corner) {
        // The outer corner is drawn rounded wide, so the collider cuts it off too.
        auto* poly = body.Add<PolygonCollider2D>();
        const float cut = 0.2f;
        poly->points = {{-kHalf * mx, -kHalf},
                        {kHalf * mx, -kHalf},
                        {kHalf * mx, kHalf},
                        {(-kHalf + cut) * mx, kHalf},
                        {-kHalf * mx, kHalf - cut}};
        if (mx < 0) std::reverse(poly->points.begin(), poly->points.end());
        MarkPlatform(*poly);
    } else {
        AddBox(body, {kTile, kTile});
    }
}

void AddGlowSegment(Object& parent, Vec2 from, Vec2 to) {
    Object& seg = parent.world().CreateObject("glow", &parent);
    const Vec2 mid = (from + to) / 2;
    const Vec2 d = to - from;
    seg.SetLocalPosition({mid.x, mid.y, -0.02f});
    seg.SetLocalEuler({0, 0, std::atan2(d.y, d.x) * kRadToDeg});
    // The picture's line stops short of its ends, so draw it a little longer than the segment.
    kit::AddSprite(seg, {.picture = Art(Pic::PerfectLine),
                         .size = {d.Length() * 1.18f + 0.06f, 0.24f},
                         .color = kGlowColor,
                         .sortOrder = 2});
}

void AddPerfectWay(Object& root, RoutePlatform& tile, TileKind kind) {
    Object& way = root.world().CreateObject("perfectway", &root);
    way.layer = RouteLayers::Get().perfectWay;
    auto* edge = way.Add<EdgeCollider2D>();
    // The way runs along the middle of the path, where a ball swinging across it lands centred.
    if (kind.shape == Shape::Straight) {
        edge->points = {{0, -kHalf}, {0, kHalf}};
        AddGlowSegment(way, {0, -kHalf + 0.06f}, {0, kHalf - 0.06f});
    } else {
        const float mx = Mirror(kind.shape);
        edge->points = {{0, -kHalf}, {0, 0}, {mx * kHalf, 0}};
        AddGlowSegment(way, {0, -kHalf + 0.06f}, {0, 0});
        AddGlowSegment(way, {0, 0}, {mx * (kHalf - 0.06f), 0});
    }
    tile.perfectway = Ref<Object>(&way);
}

Pic PictureOf(TileKind kind) {
    const bool corner = kind.shape == Shape::Left || kind.shape == Shape::Right;
    if (kind.shape == Shape::Gap) return Pic::TileGap;
    if (kind.style == Style::Tight) return corner ? Pic::TileTightCorner : Pic::TileTight;
    return corner ? Pic::TileCorner : Pic::TileSquare;
}

void AddPadLabel(Object& root, NewLevelPlatform& pad) {
    Object& canvas = root.world().CreateObject("label", &root);
    canvas.SetLocalPosition({0, 0, -0.05f});
    kit::AddWorldCanvas(canvas, {kPadSize * 100, kPadSize * 100});
    // Taps go to the full-screen tap area, never to a tile.
    pad.text = Ref<Text>(&kit::AddLabel(canvas, kit::Span{.name = "number"}, "", kPadNumberText));
}

void BuildTile(Object& root, PlatformType type, float padSize) {
    const TileKind kind = KindOf(type);
    auto* body = root.Add<Rigidbody2D>();
    body->type = BodyType::Kinematic;

    RoutePlatform* tile = nullptr;
    NewLevelPlatform* pad = nullptr;
    if (kind.shape == Shape::Pad) {
        pad = root.Add<NewLevelPlatform>();
        tile = pad;
    } else {
        tile = root.Add<RoutePlatform>();
    }
    tile->platformType = type;
    // The gap picture's broken edge is at its top; turned round, a tile left unturned by the
    // generator (the one after the hole) faces the hole, and so does the one turned by 180.
    tile->initialRotation = kind.shape == Shape::Gap ? Vec3(0, 0, 180) : Vec3();

    const float drawn = kind.shape == Shape::Pad ? padSize + 0.04f : kTile + 0.03f;
    const bool tight = kind.style == Style::Tight;
    const bool corner = kind.shape == Shape::Left || kind.shape == Shape::Right;

    const Vec2 shadeSize = tight && !corner ? Vec2(kTightWidth + 0.16f, kTile + 0.1f)
                                            : Vec2(drawn + 0.12f, drawn + 0.12f);
    Object& shade = kit::AddSprite(root, "shadow", kShadowOffset,
                                   {.picture = Art(Pic::TileShadow),
                                    .size = shadeSize,
                                    .color = Color(0, 0, 0, 0),
                                    .sortOrder = -1})
                        .object();

    // Sprites start transparent; the tile fades in as it is laid.
    SpriteRenderer& face =
        kit::AddSprite(root, "sprite", {},
                       {.picture = Art(PictureOf(kind)),
                        .size = {drawn, drawn},
                        .color = (kind.shape == Shape::Gap ? kGapColor : kTileColor).WithAlpha(0)});
    face.flipX = kind.shape == Shape::Left;
    Object& sprite = face.object();
    AddBodyColliders(sprite, kind, padSize);

    tile->block = Ref<Object>(&sprite);
    tile->shadow = Ref<Object>(&shade);
    if (kind.style == Style::Perfect) AddPerfectWay(root, *tile, kind);
    if (pad) AddPadLabel(root, *pad);
}

}  // namespace

void BuildRouteTile(Object& root, PlatformType type) {
    BuildTile(root, type, kPadSize);
}

void BuildStartPad(Object& root) {
    BuildTile(root, PlatformType::newLevel, kStartPadSize);
}

PlatformsSet MakeRouteTiles() {
    static const char* const kNames[kPlatformTypeCount] = {
        "defaultStraight", "defaultLeft", "defaultRight",    "tightStraight",
        "tightLeft",       "tightRight",  "perfectStraight", "perfectLeft",
        "perfectRight",    "gap",         "newLevel"};
    PlatformsSet set;
    for (int slot = 0; slot < kPlatformTypeCount; ++slot) {
        const auto type = static_cast<PlatformType>(slot);
        set.set.push_back(TemplateOf<RoutePlatform>{std::make_shared<ObjectTemplate>(
            std::string("tile ") + kNames[slot],
            [type](Object& root) { BuildRouteTile(root, type); })});
    }
    return set;
}

TemplateOf<Crystal> MakeCrystalTemplate() {
    return TemplateOf<Crystal>{std::make_shared<ObjectTemplate>("crystal", [](Object& root) {
        World& world = root.world();
        // The first child spins; the halo under it sits still.
        Object& gem = world.CreateObject("gem", &root);
        gem.SetLocalPosition({0, 0, -0.02f});
        kit::AddSprite(gem,
                       {.picture = Art(Pic::RouteGem), .size = {0.36f, 0.36f}, .sortOrder = 6});
        Object& sparkle = world.CreateObject("sparkle", &gem);
        sparkle.SetLocalPosition({0.1f, 0.11f, -0.01f});
        kit::AddSprite(sparkle,
                       {.picture = Art(Pic::Sparkle), .size = {0.14f, 0.14f}, .sortOrder = 7});
        Object& halo = world.CreateObject("halo", &root);
        kit::AddSprite(halo,
                       {.picture = Art(Pic::RouteGemHalo), .size = {0.62f, 0.62f}, .sortOrder = 5});

        auto* trigger = root.Add<CircleCollider2D>();
        trigger->radius = 0.2f;
        trigger->isTrigger = true;
        auto* sound = root.Add<SoundSource>();
        sound->clip = content::Sounds().crystal;
        auto* crystal = root.Add<Crystal>();
        crystal->audioSource = Ref<SoundSource>(sound);
    })};
}

void TuneRoute(RouteGenerator& g) {
    g.lengthCurve = tuning::RouteLengthCurve();
    g.straightCurve = tuning::RouteStraightCurve();
    g.tightOddsCurve = tuning::RouteTightOddsCurve();
    g.tightLengthsCurve = tuning::RouteTightLengthsCurve();
    g.perfectOddsCurve = tuning::RoutePerfectOddsCurve();
    g.perfectLengthCurve = tuning::RoutePerfectLengthCurve();
    g.gapOddsCurve = tuning::RouteGapOddsCurve();
}
