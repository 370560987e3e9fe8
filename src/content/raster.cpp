/*
 * Draws antialiased pictures from signed distance functions: negative inside a shape, zero on its
 * outline, positive outside. A Shape pairs such a function with a bounding box, and the operators
 * build new shapes by combining the functions. Fill and Erase both go through Cover, which visits
 * the pixels of the box, turns each distance into a coverage and lets the caller blend. The canvas
 * keeps float colour premultiplied by alpha, so later calls paint over or cut into earlier ones;
 * ToImage finally converts it to straight 8-bit RGBA.
 */
#include "content/raster.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace content {

using engine::Color;
using engine::Vec2;

namespace {

// Stands for "far from everything": as a distance it gives zero coverage, and it still fits an int
// once multiplied by the scale.
constexpr float kBig = 1e6f;

float Dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
float Cross(Vec2 a, Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Clamping t makes points beyond an end measure to that end. For p (5,3) and the segment (0,0) to
// (4,0), t is 20/16, clamped to 1, and the distance runs from (4,0). A segment of no length counts
// as a point.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a, ap = p - a;
    float len2 = Dot(ab, ab);
    float t = len2 > 0 ? engine::Clamp01(Dot(ap, ab) / len2) : 0.0f;
    return (ap - ab * t).Length();
}

Box Grow(Box b, float px) {
    return {{b.min.x - px, b.min.y - px}, {b.max.x + px, b.max.y + px}};
}

Box BoxOf(const std::vector<Vec2>& points) {
    // Starts inside out, so the first point sets both corners. With no points it stays that way,
    // and Cover's loops then visit nothing.
    Box b{{kBig, kBig}, {-kBig, -kBig}};
    for (Vec2 p : points) {
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

// Exact signed distance to a simple polygon: nearest edge for the size, crossings for the sign.
float PolygonDistance(const std::vector<Vec2>& v, Vec2 p) {
    float best = std::numeric_limits<float>::max();
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        best = std::min(best, SegmentDistance(p, v[j], v[i]));
        // Counts the edges crossed by a ray going right from p. Comparing both ends with the same
        // strict test counts a shared vertex consistently and skips horizontal edges, so the
        // division below never meets a zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

// Moves every edge inward by `by` px and intersects neighbouring edges, so that growing the result
// back by `by` rounds the corners while the straight edges stay on the original outline.
std::vector<Vec2> InsetPolygon(const std::vector<Vec2>& v, float by) {
    // Twice the signed area; its sign tells the winding, so the points may be given in either
    // direction.
    float area = 0;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) area += Cross(v[j], v[i]);
    float side = area > 0 ? 1.0f : -1.0f;  // which normal points inward in y-down pixels
    size_t n = v.size();
    std::vector<Vec2> out(n);
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = v[(i + n - 1) % n], b = v[i], c = v[(i + 1) % n];
        Vec2 d0 = (b - a) / std::max((b - a).Length(), 1e-6f);
        Vec2 d1 = (c - b) / std::max((c - b).Length(), 1e-6f);
        Vec2 n0 = Vec2{-d0.y, d0.x} * side, n1 = Vec2{-d1.y, d1.x} * side;
        Vec2 p0 = a + n0 * by, p1 = b + n1 * by;
        float denom = Cross(d0, d1);
        // Neighbouring edges in a straight line have no single crossing, so the corner just moves
        // along the normal.
        if (std::fabs(denom) < 1e-5f) {
            out[i] = b + n0 * by;
        } else {
            // For the square (0,0), (10,0), (10,10), (0,10) and `by` 2, corner (0,0) has p0
            // (2,10), p1 (0,2) and t 8, which puts the new corner at (2,2).
            float t = Cross(p1 - p0, d1) / denom;
            out[i] = p0 + d0 * t;
        }
    }
    return out;
}

// A hard edge is a ramp one pixel wide: distance -0.5 gives 1, 0 gives a half, 0.5 gives 0. A soft
// edge is a gaussian blur with `softness` as its sigma; it also gives a half on the outline, and
// about 0.16 one sigma outside.
float Coverage(float d, float softness) {
    if (softness <= 0) return engine::Clamp01(0.5f - d);
    return 0.5f * std::erfc(d / (softness * 1.41421356f));
}

}  // namespace

Shape Shape::Circle(Vec2 centre, float radius) {
    return Shape([=](Vec2 p) { return (p - centre).Length() - radius; },
                 Grow({centre, centre}, radius));
}

Shape Shape::Ellipse(Vec2 centre, Vec2 radii) {
    // Scaling by the smaller radius makes this exact on the outline but only approximate
    // elsewhere. With radii 100 and 50, a point 10 px beyond the long end measures 5, so a soft
    // edge reaches further there.
    float k = std::min(radii.x, radii.y);
    return Shape(
        [=](Vec2 p) {
            Vec2 q = p - centre;
            return (Vec2{q.x / radii.x, q.y / radii.y}.Length() - 1.0f) * k;
        },
        {centre - radii, centre + radii});
}

Shape Shape::Ring(Vec2 centre, float radius, float width) {
    // `radius` is the outer edge, with the band lying inside it: radius 100 and width 20 cover 80
    // to 100. Arc differs, its radius being the middle of the stroke.
    float mid = radius - width * 0.5f;
    return Shape([=](Vec2 p) { return std::fabs((p - centre).Length() - mid) - width * 0.5f; },
                 Grow({centre, centre}, radius));
}

Shape Shape::RoundedRect(Vec2 min, Vec2 max, float radius) {
    return RoundedRect(min, max, radius, radius, radius, radius);
}

Shape Shape::RoundedRect(Vec2 min, Vec2 max, float topLeft, float topRight, float bottomRight,
                         float bottomLeft) {
    Vec2 c = (min + max) * 0.5f, half = (max - min) * 0.5f;
    // No radius may exceed half the shorter side, so an oversized one yields a capsule or a
    // circle.
    float limit = std::min(half.x, half.y);
    float r[4] = {std::min(topLeft, limit), std::min(topRight, limit), std::min(bottomRight, limit),
                  std::min(bottomLeft, limit)};
    return Shape(
        [=](Vec2 p) {
            Vec2 q = p - c;
            // y grows downwards, so a negative q.y is the top half. Each quadrant uses its own
            // corner's radius.
            float rad = q.y < 0 ? (q.x < 0 ? r[0] : r[1]) : (q.x < 0 ? r[3] : r[2]);
            Vec2 d{std::fabs(q.x) - half.x + rad, std::fabs(q.y) - half.y + rad};
            Vec2 outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
            return outside.Length() + std::min(std::max(d.x, d.y), 0.0f) - rad;
        },
        {min, max});
}

Shape Shape::Polygon(std::vector<Vec2> points, float cornerRadius) {
    Box bounds = BoxOf(points);
    // Fewer than three points enclose nothing, so the shape covers no pixel.
    if (points.size() < 3) return Shape([](Vec2) { return kBig; }, bounds);
    // The bounds were taken before this step and stay right, since subtracting the radius from the
    // distance grows the inset outline back to the original edges.
    if (cornerRadius > 0) points = InsetPolygon(points, cornerRadius);
    return Shape([v = std::move(points),
                  cornerRadius](Vec2 p) { return PolygonDistance(v, p) - cornerRadius; },
                 bounds);
}

Shape Shape::Line(Vec2 a, Vec2 b, float width) {
    float h = width * 0.5f;
    return Shape([=](Vec2 p) { return SegmentDistance(p, a, b) - h; }, Grow(BoxOf({a, b}), h));
}

Shape Shape::Polyline(const std::vector<Vec2>& points, float width) {
    float h = width * 0.5f;
    return Shape(
        [=](Vec2 p) {
            float best = kBig;
            for (size_t i = 1; i < points.size(); ++i) {
                best = std::min(best, SegmentDistance(p, points[i - 1], points[i]));
            }
            // A single point has no segment and becomes a dot `width` across. No points leave the
            // distance far outside.
            if (points.size() == 1) best = (p - points[0]).Length();
            return best - h;
        },
        Grow(BoxOf(points), h));
}

Shape Shape::Arc(Vec2 centre, float radius, float width, float fromDeg, float toDeg) {
    float h = width * 0.5f;
    float a0 = fromDeg * engine::kDegToRad;
    float sweep = std::min(std::fabs(toDeg - fromDeg), 360.0f) * engine::kDegToRad;
    // Angles given in reverse describe the same arc, so it starts from the smaller one: 90 to 0 is
    // drawn as 0 to 90.
    if (toDeg < fromDeg) a0 = toDeg * engine::kDegToRad;
    Vec2 e0 = centre + Vec2{std::cos(a0), std::sin(a0)} * radius;
    Vec2 e1 = centre + Vec2{std::cos(a0 + sweep), std::sin(a0 + sweep)} * radius;
    return Shape(
        [=](Vec2 p) {
            Vec2 q = p - centre;
            // Measured from the arc's start and wrapped into one turn, so arcs crossing 0 work.
            // From 350 to 370 degrees, a point at 5 gives 15, within the sweep of 20.
            float ang = engine::Repeat(std::atan2(q.y, q.x) - a0, 2 * engine::kPi);
            if (ang <= sweep) return std::fabs(q.Length() - radius) - h;
            // Past the ends the nearer end point counts, which gives the stroke round caps.
            return std::min((p - e0).Length(), (p - e1).Length()) - h;
        },
        Grow({centre, centre}, radius + h));
}

Shape Shape::operator|(const Shape& other) const {
    Box b{{std::min(bounds_.min.x, other.bounds_.min.x),
           std::min(bounds_.min.y, other.bounds_.min.y)},
          {std::max(bounds_.max.x, other.bounds_.max.x),
           std::max(bounds_.max.y, other.bounds_.max.y)}};
    // The lambda holds copies of both shapes, so the operands may go out of scope.
    return Shape([a = *this, o = other](Vec2 p) { return std::min(a(p), o(p)); }, b);
}

Shape Shape::operator-(const Shape& other) const {
    // Being outside `other` is its distance negated, and the larger value demands both conditions.
    // Cutting cannot enlarge a shape, so the left bounds still hold.
    return Shape([a = *this, o = other](Vec2 p) { return std::max(a(p), -o(p)); }, bounds_);
}

Shape Shape::operator&(const Shape& other) const {
    // Shapes that lie apart give an inverted box. The distance stays positive there too, so
    // nothing solid is drawn.
    Box b{{std::max(bounds_.min.x, other.bounds_.min.x),
           std::max(bounds_.min.y, other.bounds_.min.y)},
          {std::min(bounds_.max.x, other.bounds_.max.x),
           std::min(bounds_.max.y, other.bounds_.max.y)}};
    return Shape([a = *this, o = other](Vec2 p) { return std::max(a(p), o(p)); }, b);
}

Shape Shape::Grown(float px) const {
    // A negative px shrinks the shape; the box then keeps its size, which is merely larger than
    // needed.
    return Shape([a = *this, px](Vec2 p) { return a(p) - px; }, Grow(bounds_, std::max(px, 0.0f)));
}

Shape Shape::InnerBorder(float width) const {
    return Shape(
        [a = *this, width](Vec2 p) {
            float d = a(p);
            // Inside means both within the shape and no deeper than `width`, so the border never
            // passes the original outline.
            return std::max(d, -d - width);
        },
        bounds_);
}

Shape Shape::Moved(Vec2 offset) const {
    // Moving the shape forward means asking the original about the point moved back.
    return Shape([a = *this, offset](Vec2 p) { return a(p - offset); },
                 {bounds_.min + offset, bounds_.max + offset});
}

Paint Paint::Linear(Color a, Vec2 at, Color b, Vec2 bt) {
    Paint p(a);
    p.to = b;
    p.start = at;
    p.end = bt;
    return p;
}

Color Paint::At(Vec2 p) const {
    Vec2 axis = end - start;
    float len2 = Dot(axis, axis);
    // Equal start and end points make a flat paint and would otherwise divide by zero.
    if (len2 <= 0) return from;
    // Projects p onto the axis: from (0,0) to (0,100), the point (30,25) mixes at 0.25, whatever
    // its x.
    return engine::Lerp(from, to, Dot(p - start, axis) / len2);
}

// Sizes and scale below 1 count as 1. px_ is sized from width_ and height_, so both must be
// declared before it in the class. Zero in all four floats is a clear pixel.
Canvas::Canvas(int width, int height, int scale)
    : width_(std::max(width, 1) * std::max(scale, 1)),
      height_(std::max(height, 1) * std::max(scale, 1)),
      scale_(static_cast<float>(std::max(scale, 1))),
      px_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

template <typename Blend>
void Canvas::Cover(const Shape& shape, float softness, Blend blend) {
    // An erfc edge is below 1/512 beyond three sigma, so the box only needs that much room.
    // Distances are measured in the canvas's px and the edge is smoothed over one image pixel,
    // so a larger scale draws the same picture with a finer edge.
    Box b = Grow(shape.Bounds(), softness > 0 ? softness * 3.2f + 1 : 1.0f);
    const float s = scale_, inv = 1.0f / scale_;
    int x0 = std::max(0, static_cast<int>(std::floor(b.min.x * s)));
    int y0 = std::max(0, static_cast<int>(std::floor(b.min.y * s)));
    int x1 = std::min(width_, static_cast<int>(std::ceil(b.max.x * s)) + 1);
    int y1 = std::min(height_, static_cast<int>(std::ceil(b.max.y * s)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            // Samples at the pixel's centre, then goes back to unscaled coordinates: at scale 2,
            // image column 10 samples x 5.25.
            Vec2 p{x + 0.5f, y + 0.5f};
            if (s != 1.0f) p = p * inv;
            float cov =
                s == 1.0f ? Coverage(shape(p), softness) : Coverage(shape(p) * s, softness * s);
            if (cov <= 0.0f) continue;
            blend(&px_[(static_cast<size_t>(y) * width_ + x) * 4], p, cov);
        }
    }
}

void Canvas::Fill(const Shape& shape, const Paint& paint, float softness) {
    Cover(shape, softness, [&paint](float* d, Vec2 p, float cov) {
        Color c = paint.At(p);
        float a = engine::Clamp01(c.a) * cov;
        float keep = 1.0f - a;
        // Source over destination with premultiplied colour. White at half coverage on a clear
        // pixel stores 0.5 in all four floats, and ToImage's division by alpha brings back full
        // white.
        d[0] = c.r * a + d[0] * keep;
        d[1] = c.g * a + d[1] * keep;
        d[2] = c.b * a + d[2] * keep;
        d[3] = a + d[3] * keep;
    });
}

void Canvas::Erase(const Shape& shape, float softness) {
    Cover(shape, softness, [](float* d, Vec2, float cov) {
        // Colour and alpha shrink by the same factor, so the colour of what remains is unchanged.
        for (int i = 0; i < 4; ++i) d[i] *= 1.0f - cov;
    });
}

engine::Image Canvas::ToImage() const {
    engine::Image img(width_, height_);
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(engine::Clamp01(v) * 255.0f));
    };
    double sum[3] = {0, 0, 0}, weight = 0;
    for (size_t i = 0; i < px_.size(); i += 4) {
        const float* s = &px_[i];
        std::uint8_t* d = &img.rgba[i];
        d[3] = byte(s[3]);
        // Alpha that rounds to zero leaves the pixel to the colour spreading below, and keeps zero
        // out of the division.
        if (d[3] == 0) continue;
        for (int c = 0; c < 3; ++c) {
            d[c] = byte(s[c] / s[3]);
            // Premultiplied values are summed, so the average weighs each pixel by its alpha and
            // faint edges count little.
            sum[c] += s[c];
        }
        weight += s[3];
    }
    // Spread colour into the transparent pixels a few steps out, then use the average colour for
    // the rest: bilinear sampling next to an edge then blends like colours only.
    std::vector<std::uint8_t> known(static_cast<size_t>(width_) * height_);
    for (size_t i = 0; i < known.size(); ++i) known[i] = img.rgba[i * 4 + 3] > 0;
    for (int pass = 0; pass < 4; ++pass) {
        // New pixels are marked in a copy, so each pass reaches exactly one pixel further,
        // whatever the scan direction. Marking them in `known` would let colour run across the
        // picture in a single pass.
        std::vector<std::uint8_t> next = known;
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                size_t i = static_cast<size_t>(y) * width_ + x;
                if (known[i]) continue;
                int acc[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                        size_t j = static_cast<size_t>(ny) * width_ + nx;
                        if (!known[j]) continue;
                        for (int c = 0; c < 3; ++c) acc[c] += img.rgba[j * 4 + c];
                        ++n;
                    }
                }
                if (n == 0) continue;
                for (int c = 0; c < 3; ++c)
                    img.rgba[i * 4 + c] = static_cast<std::uint8_t>(acc[c] / n);
                next[i] = 1;
            }
        }
        known.swap(next);
    }
    for (size_t i = 0; i < known.size(); ++i) {
        if (known[i]) continue;
        for (int c = 0; c < 3; ++c) {
            // Only colour is filled in; alpha stays 0. A canvas with nothing visible on it gets
            // white.
            img.rgba[i * 4 + c] = weight > 0 ? byte(static_cast<float>(sum[c] / weight)) : 255;
        }
    }
    return img;
}

}  // namespace content
