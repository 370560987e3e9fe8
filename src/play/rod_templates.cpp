#include "play/rod_templates.h"

#include <cmath>
#include <string>

#include "content/art.h"
#include "effects/small_effects.h"
#include "kit/screen_kit.h"
#include "model/tuning.h"
#include "platform/physics.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "play/perfect_particles.h"
#include "play/perfect_popup.h"
#include "play/rod.h"
#include "play/rod_parts.h"

using namespace engine;
using content::Art;
using content::Pic;

namespace {

constexpr Color kShieldGlass = Color::Bytes(150, 236, 255, 235);
constexpr Color kShieldEdge = Color::Bytes(230, 252, 255);
constexpr float kShardSize = 0.2f;

constexpr kit::TextStyle kPopupText{
    .fontSize = 50,
    .color = Color::Bytes(255, 214, 84),
    .bestFit = false,
    .shadow = kit::ShadowLook{.offset = {3, -4}, .color = Color(0, 0, 0, 0.4f)}};

// The title spans about a quarter of a portrait view at multiplier 1: read at a glance, never a
// wall across the route even at its largest.
constexpr kit::TextStyle kPopupTitle{
    .fontSize = 30,
    .color = Color::Bytes(255, 214, 84),
    .bestFit = false,
    .shadow = kit::ShadowLook{.offset = {3, -4}, .color = Color(0, 0, 0, 0.4f)}};

// A square sprite drawn on `o` itself, `side` world units across.
SpriteRenderer& AddSquareSprite(Object& o, const content::Picture& picture, float side, Color color,
                                int sortOrder) {
    return kit::AddSprite(
        o, {.picture = picture, .size = {side, side}, .color = color, .sortOrder = sortOrder});
}

Vec2 Direction(float degrees) {
    const float r = degrees * kDegToRad;
    return {std::cos(r), std::sin(r)};
}

/// A piece with its own body, kicked outwards along `out` once physics takes it.
Object& AddShard(Object& root, const std::string& name, Vec2 at, Vec2 out, float kick,
                 bool simulated) {
    Object& piece = root.world().CreateObject(name, &root);
    piece.SetLocalPosition({at.x, at.y, 0});
    piece.SetLocalEuler({0, 0, Random::Range(0.0f, 360.0f)});
    auto* body = piece.Add<Rigidbody2D>();
    body->type = BodyType::Dynamic;
    // Heavy damping lets the shards settle a short way off instead of sailing out of view.
    body->linearDamping = 3;
    body->angularDamping = 3;
    body->SetSimulated(simulated);
    auto* random = piece.Add<RigidbodyRandom>();
    random->force = out * kick;
    return piece;
}

/// Length of the bar the fragment is cloned under (its sized sprites), else the base length.
float BarLengthUnder(const Object& root) {
    if (const Object* parent = root.Parent())
        if (const auto* sr = parent->GetInChildren<SpriteRenderer>()) return sr->size.y;
    return Rod::kBaseLength;
}

// Painted shards of the bar: main, outline and shadow groups, spread along its length.
void BuildBarBreak(Object& root) {
    auto* parts = root.Add<RodParts>();
    parts->partsGroups.resize(3);
    const float length = BarLengthUnder(root);
    const int count = 4;
    for (int i = 0; i < count; ++i) {
        const float y = (static_cast<float>(i) + 0.5f) / count * length - length / 2;
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        Object& piece = AddShard(
            root, "bar shard", {0, y},
            Direction(side > 0 ? Random::Range(-40.0f, 40.0f) : Random::Range(140.0f, 220.0f)),
            Random::Range(1.5f, 2.5f), true);
        auto shard = content::Fragment(i);
        parts->partsGroups[1].groupSprites.emplace_back(
            &AddSquareSprite(piece, shard, kShardSize * 1.3f, Color::White(), 0));
        Object& shade = piece.world().CreateObject("shade", &piece);
        shade.SetLocalPosition({0.02f, -0.02f, 0});
        parts->partsGroups[2].groupSprites.emplace_back(
            &AddSquareSprite(shade, shard, kShardSize, Color::White(), 1));
        parts->partsGroups[0].groupSprites.emplace_back(
            &AddSquareSprite(piece, shard, kShardSize * 0.92f, Color::White(), 2));
    }
}

// Painted shards of a ball: main, outline, shadow and highlight groups around its centre. The
// bodies start still; the rod hands the free ball's pieces to physics.
void BuildBallBreak(Object& root) {
    auto* parts = root.Add<RodParts>();
    parts->partsGroups.resize(4);
    const int count = 5;
    for (int i = 0; i < count; ++i) {
        const float angle = 360.0f * static_cast<float>(i) / count + Random::Range(-20.0f, 20.0f);
        const Vec2 out = Direction(angle);
        Object& piece =
            AddShard(root, "ball shard", out * 0.1f, out, Random::Range(1.5f, 3.0f), false);
        auto shard = content::Fragment(i + 1);
        const float s = kShardSize * 1.15f;
        parts->partsGroups[1].groupSprites.emplace_back(
            &AddSquareSprite(piece, shard, s * 1.3f, Color::White(), 0));
        Object& shade = piece.world().CreateObject("shade", &piece);
        shade.SetLocalPosition({0.02f, -0.02f, 0});
        parts->partsGroups[2].groupSprites.emplace_back(
            &AddSquareSprite(shade, shard, s, Color::White(), 1));
        parts->partsGroups[0].groupSprites.emplace_back(
            &AddSquareSprite(piece, shard, s * 0.9f, Color::White(), 2));
        if (i < 2) {
            Object& gloss = piece.world().CreateObject("gloss", &piece);
            gloss.SetLocalPosition({-0.03f, 0.03f, 0});
            parts->partsGroups[3].groupSprites.emplace_back(&kit::AddSprite(
                gloss,
                {.picture = Art(Pic::Highlight), .size = {s * 0.4f, s * 0.3f}, .sortOrder = 3}));
        }
    }
}

// Glassy shards of the shield, flying apart while they fade.
void BuildShieldShards(Object& root, int count, float spread, bool alongBar) {
    for (int i = 0; i < count; ++i) {
        Vec2 at, out;
        if (alongBar) {
            const float length = BarLengthUnder(root);
            at = {0, (static_cast<float>(i) + 0.5f) / count * length - length / 2};
            out = Direction(i % 2 == 0 ? Random::Range(-50.0f, 50.0f)
                                       : Random::Range(130.0f, 230.0f));
        } else {
            const float angle = 360.0f * static_cast<float>(i) / count;
            out = Direction(angle);
            at = out * spread;
        }
        Object& piece = AddShard(root, "shield shard", at, out, Random::Range(1.0f, 2.2f), true);
        auto shard = content::Fragment(i);
        AddSquareSprite(piece, shard, kShardSize * 1.2f, kShieldEdge, 0);
        AddSquareSprite(piece, shard, kShardSize, kShieldGlass, 1);
    }
}

// "PERFECT" over the points, both above the ball they rise from, so the popup grows away from
// the rod. The points come first: the rod writes the first text it finds.
void BuildPopup(Object& root) {
    kit::AddWorldCanvas(root, {300, 160});
    Text& points = kit::AddLabel(
        root, kit::Span{.name = "points", .min = {0, 0.1f}, .max = {1, 0.5f}}, "+1", kPopupText);
    points.Get<RectTransform>()->anchoredPosition = {0, 40};
    Text& title =
        kit::AddLabel(root, kit::Span{.name = "perfect", .min = {0, 0.55f}, .max = {1, 0.85f}},
                      PerfectPopup::kText, kPopupTitle);
    title.Get<RectTransform>()->anchoredPosition = {0, 40};
    title.object().Add<Outline>()->effectColor = Color(0, 0, 0, 0.35f);
    root.Add<PerfectPopup>()->title = Ref<Text>(&title);
}

void BuildBurst(Object& root) {
    Object& ring = root.world().CreateObject("ring", &root);
    AddSquareSprite(ring, Art(Pic::CircleOutline), 0.75f, Color::White().WithAlpha(0), 8);
    for (int i = 0; i < 4; ++i) {
        Object& spark = root.world().CreateObject("spark", &root);
        const Vec2 at = Direction(45.0f + 90.0f * static_cast<float>(i)) * 0.42f;
        spark.SetLocalPosition({at.x, at.y, 0});
        AddSquareSprite(spark, Art(Pic::Sparkle), 0.2f, Color::White().WithAlpha(0), 9);
    }
    root.Add<PerfectParticles>();
}

}  // namespace

Curve RodSpeedCurve() {
    return tuning::RodSpeedCurve();
}

const RodTemplates& MakeRodTemplates() {
    static const RodTemplates templates = [] {
        RodTemplates t;
        t.rbRodParts = std::make_shared<ObjectTemplate>(
            "shield bar shards", [](Object& root) { BuildShieldShards(root, 5, 0, true); });
        t.redBallParts = std::make_shared<ObjectTemplate>(
            "shield ring shards 0", [](Object& root) { BuildShieldShards(root, 6, 0.27f, false); });
        t.blueBallParts = std::make_shared<ObjectTemplate>(
            "shield ring shards 1", [](Object& root) { BuildShieldShards(root, 6, 0.27f, false); });
        t.defaultRodParts = TemplateOf<RodParts>{std::make_shared<ObjectTemplate>(
            "bar shards", [](Object& root) { BuildBarBreak(root); })};
        t.defaultBallParts = TemplateOf<RodParts>{std::make_shared<ObjectTemplate>(
            "ball shards", [](Object& root) { BuildBallBreak(root); })};
        t.numbersPopup = std::make_shared<ObjectTemplate>("points popup", BuildPopup);
        t.burst = TemplateOf<PerfectParticles>{
            std::make_shared<ObjectTemplate>("perfect burst", BuildBurst)};
        return t;
    }();
    return templates;
}
