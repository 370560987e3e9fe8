#include "content/app_icon.h"

#include "content/raster.h"

namespace content {

using engine::Color;
using engine::Vec2;

engine::Image AppIcon(int size, bool fullBleed) {
    const float s = static_cast<float>(size > 0 ? size : 1);
    Canvas c(size, size);
    const Color night = Color::Bytes(17, 44, 61), nightLight = Color::Bytes(30, 66, 86);
    const Color coralTop = Color::Bytes(255, 122, 102), coralBottom = Color::Bytes(240, 78, 86);
    const Color tealTop = Color::Bytes(44, 214, 200), tealBottom = Color::Bytes(14, 160, 172);
    const Color ink = Color::Bytes(44, 52, 78);

    const Shape square = fullBleed ? Shape::RoundedRect({0, 0}, {s, s}, 0)
                                   : Shape::RoundedRect({0, 0}, {s, s}, 0.22f * s);
    c.Fill(square, Paint::Linear(nightLight, {0, 0}, night, {0, s}));

    // The rod rises to the right across the middle; the drawing spans the unit square's
    // [0.2, 0.8] (full bleed) or [0.12, 0.88], in icon pixels below.
    const float span = fullBleed ? 0.6f : 0.76f, from = (1 - span) / 2;
    auto at = [&](float x, float y) { return Vec2{(from + x * span) * s, (from + y * span) * s}; };
    const float ballR = 0.17f * span * s, outline = 0.05f * span * s;
    const Vec2 a = at(0.2f, 0.72f), b = at(0.8f, 0.28f);
    const Shape rod = Shape::Line(a, b, 0.09f * span * s);
    const Shape emblem = rod | Shape::Circle(a, ballR) | Shape::Circle(b, ballR);
    const Shape sticker = emblem.Grown(outline);

    c.Fill(sticker.Moved({0, 0.03f * span * s}), Color{0, 0, 0, 0.35f}, 0.02f * s);
    c.Fill(sticker, Color::White());
    c.Fill(rod, ink);
    c.Fill(Shape::Circle(a, ballR),
           Paint::Linear(coralTop, a - Vec2{0, ballR}, coralBottom, a + Vec2{0, ballR}));
    c.Fill(Shape::Circle(b, ballR),
           Paint::Linear(tealTop, b - Vec2{0, ballR}, tealBottom, b + Vec2{0, ballR}));
    for (Vec2 ball : {a, b})
        c.Fill(Shape::Ellipse(ball + Vec2{-0.3f * ballR, -0.37f * ballR},
                              {0.37f * ballR, 0.23f * ballR}),
               Color{1, 1, 1, 0.75f}, 0.08f * ballR);
    c.Fill(Shape::Circle(a, 0.23f * ballR), ink);
    return c.ToImage();
}

}  // namespace content
