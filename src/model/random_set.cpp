// The random paint-set generator: a rarity roll, then the rarity's recipe of hues, saturations
// and values. Higher rarities use more distinct hues, stronger saturation and brighter values.
// Every draw comes from the shared random source, in the order written below.
#include <cmath>
#include <vector>

#include "model/rod_paint_set.h"
#include "platform/math.h"
#include "platform/random.h"

using namespace engine;

namespace {

float U() {
    return Random::Value();
}
float U(float a, float b) {
    return Random::Range(a, b);
}
float Wrap(float h) {
    return h - std::floor(h);
}

PaintSetRarity RollRarity(float minRarity) {
    const float r = U(minRarity, 1);
    if (r < 0.5f) return PaintSetRarity::common;
    if (r < 0.8f) return PaintSetRarity::uncommon;
    // Compared in double precision: the float nearest 0.96 lies just below it and still rolls
    // rare.
    if (static_cast<double>(r) < 0.96) return PaintSetRarity::rare;
    if (r < 0.999f) return PaintSetRarity::ultrarare;
    return PaintSetRarity::legendary;
}

// Each recipe appends the eleven slots in order: three outlines (ball 0, ball 1, rod), three
// mains, three shadows, two highlights.

void Common(std::vector<Color>& c) {
    const float h = U();
    const float s = U(0.5f, 0.75f);
    const float v = U(0.5f, 0.8f);
    for (int i = 0; i < 3; ++i) c.push_back(HsvColor(0, 0, 0.15f));
    for (int i = 0; i < 3; ++i) c.push_back(HsvColor(Wrap(h), s, v));
    for (int i = 0; i < 3; ++i) c.push_back(HsvColor(Wrap(h), s, v - 0.2f));
    for (int i = 0; i < 2; ++i) c.push_back(HsvColor(Wrap(h), s - 0.07f, v + 0.1f));
}

void Uncommon(std::vector<Color>& c) {
    const float hBall = U();
    const float hRod = U();
    const float vBall = U(0.5f, 0.8f);
    const float sBall = U(0.5f, 0.8f);
    const float sRod = U(0.5f, 0.8f);
    const float vRod = U(0.6f, 0.8f);
    for (int i = 0; i < 3; ++i) c.push_back(HsvColor(Wrap(hBall), sBall - 0.1f, vBall - 0.45f));
    for (int i = 0; i < 2; ++i) c.push_back(HsvColor(Wrap(hBall), sBall, vBall));
    c.push_back(HsvColor(Wrap(hRod), sRod, vRod));
    for (int i = 0; i < 2; ++i) c.push_back(HsvColor(Wrap(hBall), sBall, vBall - 0.2f));
    c.push_back(HsvColor(Wrap(hRod), sRod, vRod - 0.2f));
    for (int i = 0; i < 2; ++i) c.push_back(HsvColor(Wrap(hBall), sBall - 0.15f, vBall + 0.1f));
}

void Rare(std::vector<Color>& c) {
    const float hA = U();
    const float hB = U();
    const float hC = U();
    const float sB = U(0.65f, 0.85f);
    const float sR = U(0.65f, 0.85f);
    const float vB = U(0.7f, 0.8f);
    const float vR = U(0.7f, 0.8f);
    const float d = U(-0.1f, 0.1f);
    for (int i = 0; i < 3; ++i) c.push_back(HsvColor(Wrap(hC), sB - 0.1f, vB - 0.45f));
    c.push_back(HsvColor(Wrap(hA), sB, vB));
    c.push_back(HsvColor(Wrap(hB), sB, vB));
    c.push_back(HsvColor(Wrap(hC), sR, vR));
    c.push_back(HsvColor(Wrap(hA), sB, vB - 0.2f));
    c.push_back(HsvColor(Wrap(hB), sB, vB - 0.2f));
    c.push_back(HsvColor(Wrap(hC + d), sR, vR - 0.2f));
    c.push_back(HsvColor(Wrap(hA + d), sB - 0.2f, vB + 0.1f));
    c.push_back(HsvColor(Wrap(hB + d), sB - 0.2f, vB + 0.1f));
}

void Ultrarare(std::vector<Color>& c) {
    const float h = U();
    const float o = U(0.1f, 0.25f);
    const float sB = U(0.75f, 0.9f);
    const float sR = U(0.75f, 0.9f);
    const float vB = U(0.7f, 0.8f);
    const float vR = U(0.7f, 0.8f);
    const float d = U(-0.2f, 0.2f);
    const float h0 = h - o;
    const float h1 = h + o;
    // Outline values of 0.95 to 1.05: bright outlines whose components may pass 1.
    c.push_back(HsvColor(Wrap(h0), sB - 0.1f, vB + 0.25f));
    c.push_back(HsvColor(Wrap(h1), sB - 0.1f, vB + 0.25f));
    c.push_back(HsvColor(Wrap(h), sB - 0.1f, vB + 0.25f));
    c.push_back(HsvColor(Wrap(h0), sB, vB));
    c.push_back(HsvColor(Wrap(h1), sB, vB));
    c.push_back(HsvColor(Wrap(h), sR, vR));
    c.push_back(HsvColor(Wrap(h0), sB, vB - 0.2f));
    c.push_back(HsvColor(Wrap(h1), sB, vB - 0.2f));
    c.push_back(HsvColor(Wrap(h + d), sR, vR - 0.2f));
    c.push_back(HsvColor(Wrap(h0 + d), sB - 0.2f, vB + 0.1f));
    c.push_back(HsvColor(Wrap(h1 + d), sB - 0.2f, vB + 0.1f));
}

void Legendary(std::vector<Color>& c) {
    const float hA = U();
    const float hB = U();
    const float hC = U();
    const float sB = U(0.9f, 0.95f);
    const float sR = U(0.9f, 0.95f);
    const float vB = U(0.8f, 0.975f);
    const float vR = U(0.8f, 0.975f);
    const float d = U(-0.2f, 0.2f);
    // The hues of the outlines, the mains and the highlights go in unwrapped: a drawn hue is
    // already in [0, 1], and 1 converts like 0.
    c.push_back(HsvColor(hA, sB - 0.25f, 1));
    c.push_back(HsvColor(hB, sB - 0.25f, 1));
    c.push_back(HsvColor(hC, sR - 0.25f, 1));
    c.push_back(HsvColor(hA, sB, vB));
    c.push_back(HsvColor(hB, sB, vB));
    c.push_back(HsvColor(hC, sR, vR));
    c.push_back(HsvColor(Wrap(hA + d), sB, vB - 0.2f));
    c.push_back(HsvColor(Wrap(hB + d), sB, vB - 0.2f));
    c.push_back(HsvColor(Wrap(hC + d), sR, vR - 0.2f));
    // The highlights swap hues between the balls, at full saturation and value.
    c.push_back(HsvColor(hB, 1, 1));
    c.push_back(HsvColor(hA, 1, 1));
}

}  // namespace

std::shared_ptr<RodPaintSet> RodPaintSet::RandomSet(float minRarity) {
    std::vector<Color> colors;
    colors.reserve(kSlotCount);
    const PaintSetRarity rarity = RollRarity(minRarity);
    switch (rarity) {
        case PaintSetRarity::common:
            Common(colors);
            break;
        case PaintSetRarity::uncommon:
            Uncommon(colors);
            break;
        case PaintSetRarity::rare:
            Rare(colors);
            break;
        case PaintSetRarity::ultrarare:
            Ultrarare(colors);
            break;
        default:
            Legendary(colors);
            break;
    }
    return std::make_shared<RodPaintSet>(std::move(colors), rarity);
}
