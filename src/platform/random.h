#pragma once
// The one shared uniform random source. Value() is in [0, 1] with both ends possible; float
// ranges include both ends; integer ranges exclude the top. The game never seeds it: the app
// seeds it once at start, from the system's entropy unless its --seed names the seed, and tests
// seed it for repeatable draws. Another source of values can take the generator's place (a
// test's script of chosen values).
#include <array>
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
    /// The generator's four words, so that what follows a point can be drawn again exactly.
    static std::array<std::uint32_t, 4> State();
    /// Puts back words State() gave; all-zero words, which the generator cannot leave, are
    /// refused and leave it as it was. False when refused.
    static bool Restore(const std::array<std::uint32_t, 4>& state);
    /// A seed from the system's entropy (getentropy: the kernel's random source on the desktop,
    /// the browser's crypto.getRandomValues in a page). Should the system give none, a mix of
    /// the clock and the process, which still differs from launch to launch.
    static std::uint32_t EntropySeed();
    /// Draws from `source` (not owned) instead of the generator; nullptr restores the generator.
    /// Returns the source installed before.
    static RandomSource* UseSource(RandomSource* source);
};

}  // namespace engine
