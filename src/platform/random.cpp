/*
 * Draws numbers from four words of state in the engine context, seeded on first use, or from an
 * installed source instead. Both ranges are built on Value, so a source steers them too, while
 * seeding, saving and restoring act on the generator's words alone.
 */
#include "platform/random.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "platform/backend/engine_context.h"
#include "platform/math.h"

namespace engine {
namespace {

// The generator's words live in the engine's context; this is the arithmetic over them.
struct Xoshiro128 {
    // A reference, so the temporaries Generator() returns all advance the same stored words.
    std::uint32_t (&s)[4];
    void Reseed(std::uint32_t seed) {
        // splitmix32 spreads one seed over the four words.
        for (auto& word : s) {
            seed += 0x9E3779B9u;
            std::uint32_t z = seed;
            z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
            z = (z ^ (z >> 13)) * 0xC2B2AE35u;
            word = z ^ (z >> 16);
        }
    }
    static std::uint32_t Rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
    std::uint32_t Next() {
        std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
        std::uint32_t t = s[1] << 9;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = Rotl(s[3], 11);
        return result;
    }
};

constexpr std::uint32_t kFirstSeed = 0x7A1C5EEDu;

Xoshiro128 Generator() {
    auto& random = Context().random;
    Xoshiro128 gen{random.state};
    // A fixed first seed makes an unseeded run repeat the same sequence.
    if (!random.seeded) {
        gen.Reseed(kFirstSeed);
        random.seeded = true;
    }
    return gen;
}

}  // namespace

float Random::Value() {
    if (RandomSource* source = Context().random.source) return Clamp01(source->Next());
    // 2^24 + 1 equally likely values from 0 to 1 inclusive.
    std::uint32_t v = Generator().Next() % 16777217u;
    // A float holds 16777216 exactly, so the top draw gives exactly 1.
    return static_cast<float>(v) / 16777216.0f;
}

float Random::Range(float a, float b) {
    return a + (b - a) * Value();
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    // The widest int range, 4294967295, overflows an int but fits here.
    long long span = static_cast<long long>(b) - a;
    long long k = static_cast<long long>(std::floor(static_cast<double>(Value()) * span));
    // Value() can be 1: Range(0, 3) then gives 3, pulled back to 2, as b is excluded.
    if (k >= span) k = span - 1;
    return static_cast<int>(a + k);
}

void Random::Seed(std::uint32_t seed) {
    Generator().Reseed(seed);
}

std::array<std::uint32_t, 4> Random::State() {
    Xoshiro128 gen = Generator();
    return {gen.s[0], gen.s[1], gen.s[2], gen.s[3]};
}

bool Random::Restore(const std::array<std::uint32_t, 4>& state) {
    // From four zero words the generator would yield zeros forever.
    if ((state[0] | state[1] | state[2] | state[3]) == 0) return false;
    // Generator() marks the state as seeded, so a later draw does not overwrite the restored
    // words.
    Xoshiro128 gen = Generator();
    for (int i = 0; i < 4; ++i) gen.s[i] = state[i];
    return true;
}

std::uint32_t Random::EntropySeed() {
    std::uint32_t seed = 0;
    if (::getentropy(&seed, sizeof seed) == 0) return seed;
    const auto ticks = static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
    const auto pid = static_cast<std::uint64_t>(::getpid());
    const std::uint64_t mixed = (ticks ^ (pid << 32) ^ pid) * 0x9E3779B97F4A7C15ull;
    // The high half of the product is kept because the lower input bits carry up into it.
    return static_cast<std::uint32_t>(mixed >> 32);
}
RandomSource* Random::UseSource(RandomSource* source) {
    return std::exchange(Context().random.source, source);
}

}  // namespace engine
