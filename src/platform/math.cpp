/*
 * Rotations here are quaternions meant to have unit length, built from an axis and angle, from
 * Euler degrees or from a viewing direction, and combined by multiplication, where the right-hand
 * factor acts first. Euler angles are read back by undoing that same product, so the order of the
 * factors in the two conversions must change together. The colour half converts between RGB and a
 * hue split into six sectors. Nothing keeps state.
 */
#include "platform/math.h"

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.Normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quat Quat::Euler(float xDeg, float yDeg, float zDeg) {
    // Applied z first, then x, then y: q = qy * qx * qz.
    return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
}

Quat Quat::operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

// Gives the same result as q * v * inverse(q) with two cross products; it relies on unit length,
// otherwise the vector is also scaled.
Vec3 Quat::operator*(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = Cross(u, v) * 2.0f;
    return v + t * w + Cross(u, t);
}

Quat Quat::Normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    if (l < 1e-8f) return Identity();
    return {x / l, y / l, z / l, w / l};
}

static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must read as 0.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

Vec3 Quat::EulerAngles() const {
    // Inverse of Euler(): q = qy * qx * qz.
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinx = Clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    if (std::fabs(sinx) < 0.9999f) {
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart, so the whole turn goes to y and z is 0.
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

float Quat::ZAngle() const {
    Vec3 right = (*this) * Vec3{1, 0, 0};
    return std::atan2(right.y, right.x) * kRadToDeg;
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.Normalized();
    Vec3 r = Cross(up, f).Normalized();
    // No right-hand axis exists when either vector is zero or both are parallel.
    if (r.Length() < 1e-5f) return Identity();
    Vec3 u = Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // Each branch divides by four times a component that is well away from zero. A half turn about
    // y has trace -1 and w = 0, so the m11 branch runs: s = 4 and y = 1.
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

Quat Nlerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b makes the blend take the shorter way.
    if (dot < 0) b = {-b.x, -b.y, -b.z, -b.w};
    Quat q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
           a.w + (b.w - a.w) * t};
    return q.Normalized();
}

Color HsvColor(float h, float s, float v) {
    if (s == 0) return {v, v, v, 1};
    if (v == 0) return {0, 0, 0, 1};
    const float scaled = 6 * h;
    const float sector = std::floor(scaled);
    // Hue 0.25 at full saturation and value scales to 1.5: sector 1, f = 0.5, q = 0.5, giving
    // (0.5, 1, 0).
    const float f = scaled - sector;
    const float p = v * (1 - s);
    const float q = v * (1 - s * f);
    const float t = v * (1 - s * (1 - f));
    // A hue of exactly 1 lands in sector 6 and converts like 0; -1 is the sector before 0.
    int i = static_cast<int>(sector);
    if (i < -1 || i > 6) i = ((i % 6) + 6) % 6;
    switch (i) {
        case 0:
        case 6:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};  // 5 and -1
    }
}

void ColorToHsv(Color c, float& h, float& s, float& v) {
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    const float span = hi - lo;
    v = hi;
    s = hi > 0 ? span / hi : 0;
    if (span <= 0) {
        h = 0;
        return;
    }
    float sixths;
    if (hi == c.r) {
        sixths = (c.g - c.b) / span;
    } else if (hi == c.g) {
        sixths = 2 + (c.b - c.r) / span;
    } else {
        sixths = 4 + (c.r - c.g) / span;
    }
    h = sixths / 6;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 sixths, and adding a whole
    // turn makes it about 0.917.
    h -= std::floor(h);
}

}  // namespace engine
