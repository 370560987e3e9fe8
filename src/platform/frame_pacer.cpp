/*
 * Works out how long to hold back the next frame from the earliest time it may start.
 */
#include "platform/frame_pacer.h"

#include <cmath>

namespace engine {

void FramePacer::SetRefreshRate(double refreshHz) {
    const bool known = std::isfinite(refreshHz) && refreshHz > 0;
    interval_ = 1 / (known ? refreshHz : kDefaultRefreshHz);
}

double FramePacer::WaitAfterFrame(double now) {
    ++frames_;
    double start = now;
    double wait = 0;
    if (started_ && now < nextStart_ - kSlackSeconds) {
        wait = nextStart_ - now;
        start = nextStart_;
        ++held_;
    }
    started_ = true;
    // After a late frame this counts from `now`, so lost time is dropped.
    nextStart_ = start + interval_;
    return wait;
}

}  // namespace engine
