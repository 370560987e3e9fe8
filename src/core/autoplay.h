#pragma once
// The built-in player: it watches the rod and taps through the same pointer path as a finger
// (it queues pointer events on the UI system; it never calls game code or moves bodies).
#include <cstdint>
#include <string>

#include "platform/ui_system.h"

class Autoplay {
public:
    /// missAt: the tap number (from 1) that is made on purpose where nothing is; 0 = never.
    explicit Autoplay(int missAt = 0) : missAt_(missAt) {}
    /// Looks at the scene and queues a tap when one is due. Call once per frame before it runs.
    void Tick(engine::UiSystem& ui);

    int Taps() const { return taps_; }
    int PerfectTaps() const;
    int Misses() const { return misses_; }

private:
    int missAt_;
    int taps_ = 0;
    int misses_ = 0;
    int cooldownFrames_ = 0;
    std::uint64_t lastFrame_ = 0;
};
