#include "content/app_icon.h"

#include <algorithm>

#include "content/raster.h"

namespace content {

using engine::Color;
using engine::Vec2;

engine::Image AppIcon(int size, bool fullBleed) {
    size = std::clamp(size, 8, 1024);
    // Drawn on a 256-unit grid scaled to the size; small icons get bolder strokes so the rod
    // still reads at 16 pixels. A full-bleed icon fills its square and draws the rod within its
    // middle 60 %, since the launcher cuts its own shape out of it.
    const float u = static_cast<float>(size) / 256.0f;
    const float bold = size <= 32 ? 1.5f : size <= 64 ? 1.2f : 1.0f;
    const float k = fullBleed ? 0.64f : 1.0f;
    auto at = [u, k](float x, float y) {
        return Vec2{(128 + (x - 128) * k) * u, (128 + (y - 128) * k) * u};
    };
    Canvas c(size, size);

    const Color backTop = Color::Bytes(30, 74, 98), backBottom = Color::Bytes(14, 36, 52);
    if (fullBleed) {
        c.Fill(Shape::RoundedRect({0, 0}, {u * 256, u * 256}, 0),
               Paint::Linear(backTop, {0, 0}, backBottom, {0, u * 256}));
    } else {
        const Shape tile = Shape::RoundedRect(at(8, 8), at(248, 248), 56 * u);
        if (size >= 48) c.Fill(tile.Moved(at(0, 5) - at(0, 0)), Color(0, 0, 0, 0.35f), 4 * u);
        c.Fill(tile, Paint::Linear(backTop, at(0, 8), backBottom, at(0, 248)));
    }
    // A pale route tile under the pinned ball, as in the game.
    if (size >= 24)
        c.Fill(Shape::RoundedRect(at(30, 118), at(138, 226), 20 * u * k),
               Color(0.93f, 0.95f, 0.96f, 0.2f));

    const Vec2 ballA = at(84, 172), ballB = at(176, 84);
    const float ballR = 40 * u * k * std::min(bold, 1.2f);
    const Color ink = Color::Bytes(20, 30, 48);
    const Shape rod = Shape::Line(ballA, ballB, 26 * u * k * bold);
    const Shape balls = Shape::Circle(ballA, ballR) | Shape::Circle(ballB, ballR);
    const Shape sticker = (rod | balls).Grown(9 * u * k * bold);
    if (size >= 32) c.Fill(sticker.Moved(at(3, 8) - at(0, 0)), Color(0, 0, 0, 0.35f), 5 * u);
    c.Fill(sticker, Color::White());
    c.Fill(rod, ink);
    c.Fill(Shape::Line(ballA, ballB, 10 * u * k * bold), Color::Bytes(70, 86, 120));

    const Color coralTop = Color::Bytes(255, 128, 106), coralBottom = Color::Bytes(236, 72, 82);
    const Color tealTop = Color::Bytes(52, 220, 204), tealBottom = Color::Bytes(12, 150, 164);
    c.Fill(Shape::Circle(ballA, ballR),
           Paint::Linear(coralTop, ballA - Vec2{0, ballR}, coralBottom, ballA + Vec2{0, ballR}));
    c.Fill(Shape::Circle(ballB, ballR),
           Paint::Linear(tealTop, ballB - Vec2{0, ballR}, tealBottom, ballB + Vec2{0, ballR}));
    if (size >= 24) {
        for (Vec2 b : {ballA, ballB})
            c.Fill(Shape::Ellipse(b + Vec2{-0.3f, -0.36f} * ballR, Vec2{0.36f, 0.22f} * ballR),
                   Color(1, 1, 1, 0.8f), 2.5f * u);
    }
    // The pinned ball carries the pin, as on the menu's tile.
    c.Fill(Shape::Circle(ballA, 9 * u * k * bold), ink);
    return c.ToImage();
}

}  // namespace content
