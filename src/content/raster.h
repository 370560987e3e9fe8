#pragma once
// A small antialiased rasteriser for the game's drawn-by-code pictures. Shapes are signed
// distance fields in pixels, so every edge gets exact coverage-based smoothing and any shape can
// be blurred into a soft shadow without a separate blur pass.
#include <functional>
#include <memory>
#include <vector>

#include "platform/image.h"
#include "platform/math.h"

namespace content {

/// Axis-aligned box in pixels; shapes promise to be empty outside it.
struct Box {
    engine::Vec2 min, max;
};

/// A region of the plane, given by its signed distance in pixels (negative inside).
class Shape {
  public:
    using Distance = std::function<float(engine::Vec2)>;
    Shape(Distance distance, Box bounds) : distance_(std::move(distance)), bounds_(bounds) {}

    /// Signed distance in pixels from `p` to the edge; negative inside.
    float operator()(engine::Vec2 p) const { return distance_(p); }
    const Box& Bounds() const { return bounds_; }

    /// Disc of `radius` px around `centre`.
    static Shape Circle(engine::Vec2 centre, float radius);
    /// Ellipse with half-axes `radii` px (distance is approximate, fine for edges and glows).
    static Shape Ellipse(engine::Vec2 centre, engine::Vec2 radii);
    /// Annulus whose outer edge is `radius` px and which is `width` px thick.
    static Shape Ring(engine::Vec2 centre, float radius, float width);
    /// Rectangle from `min` to `max` with all corners rounded by `radius` px.
    static Shape RoundedRect(engine::Vec2 min, engine::Vec2 max, float radius);
    /// Per-corner radii in px: top-left, top-right, bottom-right, bottom-left (y grows down).
    static Shape RoundedRect(engine::Vec2 min, engine::Vec2 max, float topLeft, float topRight,
                             float bottomRight, float bottomLeft);
    /// Simple polygon (either winding). `cornerRadius` px rounds the corners by offsetting the
    /// edges inward and growing back, which keeps the outline where the points put it.
    static Shape Polygon(std::vector<engine::Vec2> points, float cornerRadius = 0);
    /// Stroke from `a` to `b`, `width` px thick, with round caps.
    static Shape Line(engine::Vec2 a, engine::Vec2 b, float width);
    /// Connected strokes through `points` with round caps and joins.
    static Shape Polyline(const std::vector<engine::Vec2>& points, float width);
    /// Circular stroke of `radius` px (to its middle) and `width` px, round caps, from `fromDeg`
    /// to `toDeg` going the way angles grow (0 = +x, 90 = +y, i.e. clockwise on screen).
    static Shape Arc(engine::Vec2 centre, float radius, float width, float fromDeg, float toDeg);

    /// Both regions.
    Shape operator|(const Shape& other) const;
    /// This region minus `other`.
    Shape operator-(const Shape& other) const;
    /// Where both overlap.
    Shape operator&(const Shape& other) const;
    /// The region grown outward by `px` (negative shrinks).
    Shape Grown(float px) const;
    /// A band `width` px wide just inside the edge.
    Shape InnerBorder(float width) const;
    /// The region moved by `offset` px.
    Shape Moved(engine::Vec2 offset) const;

  private:
    Distance distance_;
    Box bounds_;
};

/// Colour for a fill: solid, or a linear gradient between two points (clamped past the ends).
struct Paint {
    engine::Color from = engine::Color::White();
    engine::Color to = engine::Color::White();
    engine::Vec2 start, end;

    Paint() = default;
    Paint(engine::Color c) : from(c), to(c) {}  // NOLINT: a colour is a solid paint
    static Paint Linear(engine::Color a, engine::Vec2 at, engine::Color b, engine::Vec2 bt);
    /// Straight-alpha colour at pixel position `p`.
    engine::Color At(engine::Vec2 p) const;
};

/// A float RGBA surface (premultiplied inside) that shapes are composited onto.
class Canvas {
  public:
    /// Transparent canvas of `width` x `height` px (non-positive sizes become 1), drawn with
    /// `scale` pixels to each of those: shapes, softness and gradients stay in the canvas's own
    /// px, the image comes out `scale` times as large on each side (at least one pixel).
    Canvas(int width, int height, int scale = 1);

    int Width() const { return width_; }    ///< image pixels across
    int Height() const { return height_; }  ///< image pixels down
    /// Paints `shape` over what is there. `softness` > 0 is a gaussian sigma in px for the
    /// edge (blurred shadows, glows); 0 gives a crisp one-pixel antialiased edge.
    void Fill(const Shape& shape, const Paint& paint, float softness = 0);
    /// Cuts `shape` out of what is there (coverage-weighted), for holes and notches.
    void Erase(const Shape& shape, float softness = 0);
    /// Straight-alpha RGBA8 image. Fully transparent pixels take the colour of their nearest
    /// drawn neighbours so filtering never pulls in a dark fringe.
    engine::Image ToImage() const;

  private:
    int width_, height_;
    float scale_;
    std::vector<float> px_;  // premultiplied r, g, b, a per pixel
    template <typename Blend>
    void Cover(const Shape& shape, float softness, Blend blend);
};

}  // namespace content
