#pragma once
// Small helpers the game shares: an angle-range test and an in-place shuffle on the shared
// random source.
#include <cmath>
#include <utility>
#include <vector>

#include "platform/random.h"

namespace engine {

struct Funcs {
    /// Each angle is first brought into [0, 360) as (x + 720) mod 360. When min > max the range
    /// wraps through 0.
    static bool IsBetweenAngles(float angle, float min, float max, bool inclusive) {
        auto norm = [](float x) { return std::fmod(x + 720.0f, 360.0f); };
        angle = norm(angle);
        min = norm(min);
        max = norm(max);
        if (min > max) {
            return inclusive ? (angle >= min || angle <= max) : (angle > min || angle < max);
        }
        return inclusive ? (min <= angle && angle <= max) : (min < angle && angle < max);
    }

    /// For each index i from 0 to count - 2, swaps item i with an item drawn from [i, count).
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        const int count = static_cast<int>(list.size());
        for (int i = 0; i + 1 < count; ++i) {
            int j = Random::Range(i, count);
            std::swap(list[i], list[j]);
        }
    }
};

}  // namespace engine
