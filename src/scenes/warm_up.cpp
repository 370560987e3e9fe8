/*
 * Works through a queue of preparation jobs a little per frame. OnStart fills the queue and starts
 * Run, which takes jobs in order until the frame's time budget is used up, then waits for the next
 * frame. The queue can grow while it drains, since a sound job appends its successor.
 */
#include "scenes/warm_up.h"

#include <chrono>

#include "content/art.h"
#include "content/sounds.h"
#include "platform/font.h"

using namespace engine;

void WarmUp::OnStart() {
    jobs_.push_back([] { Font::Default(); });
    for (const content::PictureEntry& entry : content::Catalogue()) {
        const content::Pic pic = entry.pic;
        jobs_.push_back([pic] { content::Art(pic); });
    }
    PrepareSoundsFrom(0);
    StartRoutine(Run());
}

void WarmUp::PrepareSoundsFrom(int clip) {
    // The next clip is queued only once this one reports true, so the chain ends at the first
    // false and no clip count is needed.
    jobs_.push_back([this, clip] {
        if (content::PrepareSound(clip)) PrepareSoundsFrom(clip + 1);
    });
}

Routine WarmUp::Run() {
    using Clock = std::chrono::steady_clock;
    // The logo's first frame is shown first: the process's start to its first frame stays short.
    co_await NextFrame{};
    while (next_ < jobs_.size()) {
        const Clock::time_point start = Clock::now();
        while (next_ < jobs_.size() &&
               std::chrono::duration<double, std::micro>(Clock::now() - start).count() <
                   kBudgetMicros) {
            // A job may add another.
            const std::function<void()> job = std::move(jobs_[next_++]);
            // The job runs from a local because a push_back inside it may reallocate jobs_.
            job();
        }
        co_await NextFrame{};
    }
}
