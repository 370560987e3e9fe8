#pragma once
// The one shared uniform random source. Value() is in [0, 1] with both ends possible; float
// ranges include both ends; integer ranges exclude the top. The game never seeds it; the app's
// --seed and tests may. Another source of values can take the generator's place (a test's
// script of chosen values).
#include <cstdint>

namespace engine {

/// Values in [0, 1] (clamped when outside) in place of the generator's.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual float Next() = 0;
};

class Random {
  public:
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// Uniform in [a, b], both ends included.
    static float Range(float a, float b);
    /// Uniform integer in [a, b); gives a when b <= a.
    static int Range(int a, int b);
    static void Seed(std::uint32_t seed);
    /// Draws from `source` (not owned) instead of the generator; nullptr restores the generator.
    /// Returns the source installed before.
    static RandomSource* UseSource(RandomSource* source);
};

}  // namespace engine
