#pragma once
// Designer curves: keyframes with in and out tangents, cubic Hermite between keys, held at the
// first and last value outside them.
#include <initializer_list>
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

class Curve {
  public:
    Curve() = default;
    explicit Curve(std::vector<CurveKey> keys);
    /// Keys given as (time, value) with smooth tangents worked out from the neighbours.
    static Curve Smooth(std::initializer_list<std::pair<float, float>> points);
    /// Straight lines between the points.
    static Curve Linear(std::initializer_list<std::pair<float, float>> points);
    static Curve Constant(float value);

    float Evaluate(float t) const;
    /// Time of the last key; 0 without keys.
    float LastKeyTime() const;
    const std::vector<CurveKey>& Keys() const { return keys_; }
    bool Empty() const { return keys_.empty(); }

  private:
    std::vector<CurveKey> keys_;
};

}  // namespace engine
