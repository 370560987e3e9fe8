#pragma once
// The one shared uniform random source. Value() is in [0, 1] with both ends possible; float
// ranges include both ends; integer ranges exclude the top. The game never seeds it; the app's
// --seed and tests may. Tests can also script the values it gives.
#include <cstdint>
#include <functional>

namespace engine {

class Random {
public:
    /// Uniform in [0, 1], both ends included.
    static float Value();
    /// Uniform in [a, b], both ends included.
    static float Range(float a, float b);
    /// Uniform integer in [a, b); gives a when b <= a.
    static int Range(int a, int b);
    static void Seed(std::uint32_t seed);
    /// Replaces the source with a script of values in [0, 1] (nullptr restores the generator).
    static void SetScript(std::function<float()> script);
};

}  // namespace engine
