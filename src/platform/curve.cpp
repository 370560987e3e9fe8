/*
 * Evaluates a keyframed curve by cubic Hermite interpolation between the two keys around a time.
 * The factories differ in the tangents they fill in, and they all build through the sorting
 * constructor, since evaluation finds its segment by binary search.
 */
#include "platform/curve.h"

#include <algorithm>
#include <utility>

namespace engine {

Curve::Curve(std::vector<CurveKey> keys) : keys_(std::move(keys)) {
    // Stable, so keys sharing a time keep their given order; inside the curve, evaluating exactly
    // at that time takes the last of them.
    std::stable_sort(keys_.begin(), keys_.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
}

Curve Curve::Smooth(std::initializer_list<std::pair<float, float>> points) {
    std::vector<CurveKey> keys;
    for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
    for (size_t i = 0; i < keys.size(); ++i) {
        float slope = 0;
        if (keys.size() > 1) {
            // Inner keys take the slope across both neighbours, end keys that of their one
            // segment: (0,0), (1,3), (2,4) give 3, 2 and 1.
            size_t a = i == 0 ? 0 : i - 1;
            size_t b = i + 1 < keys.size() ? i + 1 : i;
            float dt = keys[b].time - keys[a].time;
            slope = dt != 0 ? (keys[b].value - keys[a].value) / dt : 0;
        }
        keys[i].inTangent = keys[i].outTangent = slope;
    }
    return Curve(std::move(keys));
}

Curve Curve::Linear(std::initializer_list<std::pair<float, float>> points) {
    std::vector<CurveKey> keys;
    for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        float dt = keys[i + 1].time - keys[i].time;
        float slope = dt != 0 ? (keys[i + 1].value - keys[i].value) / dt : 0;
        keys[i].outTangent = slope;
        keys[i + 1].inTangent = slope;
    }
    return Curve(std::move(keys));
}

Curve Curve::Constant(float value) {
    return Curve({{0, value, 0, 0}});
}

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (t <= keys_.front().time) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t,
                               [](float x, const CurveKey& k) { return x < k.time; });
    const CurveKey& k1 = *it;
    const CurveKey& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0) return k1.value;
    float s = (t - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time, so dt scales them to the segment. On a straight line from
    // (0,0) to (2,4), t = 1 gives 0 + 0.5 + 2 - 0.5 = 2.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float Curve::LastKeyTime() const {
    return keys_.empty() ? 0 : keys_.back().time;
}

}  // namespace engine
