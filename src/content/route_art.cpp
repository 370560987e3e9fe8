/*
 * Draws two pictures in code, each on its own 192x192 canvas, and turns the result into a shared
 * immutable image. Each picture is painted inside a function-local static, so the work happens on
 * the first call and later calls return the same image. Fills composite over earlier ones, so
 * their order is back to front.
 */
#include "content/route_art.h"

#include <memory>
#include <vector>

#include "content/raster.h"

using engine::Color;
using engine::Vec2;

namespace content {

namespace {

Picture Keep(const Canvas& c) {
    return std::make_shared<const engine::Image>(c.ToImage());
}

}  // namespace

Picture RouteGem() {
    static const Picture p = [] {
        Canvas c(192, 192);
        const Vec2 centre{96, 96};
        const float half = 84;
        const Vec2 unit[6] = {{0, -1}, {0.82f, -0.44f}, {0.82f, 0.40f},
                              {0, 1},  {-0.82f, 0.40f}, {-0.82f, -0.44f}};
        // Lit from the upper left, like the other pictures.
        const Color shades[6] = {Color::Bytes(255, 120, 200), Color::Bytes(214, 60, 160),
                                 Color::Bytes(150, 30, 130),  Color::Bytes(186, 50, 150),
                                 Color::Bytes(255, 150, 215), Color::Bytes(255, 190, 232)};
        std::vector<Vec2> outer, inner;
        for (Vec2 u : unit) {
            outer.push_back(centre + u * half);
            // The -0.08 lifts the inner outline: its top lands at y 54 and its bottom near 124.6,
            // around a centre of 96.
            inner.push_back(centre + Vec2{u.x * 0.46f, u.y * 0.42f - 0.08f} * half);
        }
        const Shape body = Shape::Polygon(outer, 4);
        // Growing by 6 px takes the top point from y 12 to about 6, still inside the canvas.
        c.Fill(body.Grown(6), Color::Bytes(70, 16, 70));
        c.Fill(body, shades[2]);
        for (int i = 0; i < 6; ++i) {
            const int j = (i + 1) % 6;
            // Growing each facet half a pixel overlaps its neighbours, hiding antialiased seams;
            // intersecting with the body keeps that growth off the rim.
            c.Fill(Shape::Polygon({outer[i], outer[j], inner[j], inner[i]}).Grown(0.5f) & body,
                   shades[i]);
        }
        c.Fill(Shape::Polygon(inner), Color::Bytes(255, 170, 224));
        const Vec2 g = centre + Vec2{-0.18f, -0.28f} * half;
        c.Fill(Shape::Ellipse(g, Vec2{0.13f, 0.07f} * half), Color(1, 1, 1, 0.95f), 1.5f);
        return Keep(c);
    }();
    return p;
}

Picture RouteGemHalo() {
    static const Picture p = [] {
        Canvas c(192, 192);
        // The disc's edge is 50 px from the canvas border, over two sigmas of 22, so the glow has
        // almost faded there.
        c.Fill(Shape::Circle({96, 96}, 46), Color(1, 0.86f, 0.42f, 0.75f), 22);
        return Keep(c);
    }();
    return p;
}

}  // namespace content
