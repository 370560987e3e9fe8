#include "content/rod_art.h"

#include "content/raster.h"

namespace content {

using engine::Color;
using engine::Vec2;

Picture Flame() {
    static const Picture picture = [] {
        Canvas c(256, 128);
        // The outer glow carries the colour; the bright core keeps the head from looking flat.
        const Shape body =
            Shape::Circle({52, 64}, 38) | Shape::Polygon({{52, 26}, {236, 64}, {52, 102}}, 14);
        c.Fill(body, Paint::Linear(Color(1, 1, 1, 0.95f), {40, 64}, Color(1, 1, 1, 0), {250, 64}),
               6);
        const Shape core =
            Shape::Circle({50, 64}, 22) | Shape::Polygon({{50, 44}, {150, 64}, {50, 84}}, 8);
        c.Fill(core, Paint::Linear(Color(1, 1, 1, 1), {40, 64}, Color(1, 1, 1, 0.2f), {160, 64}),
               3);
        return std::make_shared<const engine::Image>(c.ToImage());
    }();
    return picture;
}

}  // namespace content
