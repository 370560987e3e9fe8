#pragma once
// Prepares, over the frames of the start-up logo, what the first screens would otherwise make
// while they are built or first drawn: the UI font, the pictures of the catalogue and the sound
// effects, and the copies the screen draws the first screens' pictures from. Each frame does jobs
// for a few milliseconds, so no frame of the logo grows long; whatever is left when the logo hands
// over is made where it is first needed, as it would be without this.
#include <functional>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"

class WarmUp : public engine::Component {
  public:
    /// Microseconds of jobs a frame starts on, at most; one job may run past it.
    static constexpr double kBudgetMicros = 5000;

    void OnStart() override;
    /// Jobs left to do.
    int JobsLeft() const { return static_cast<int>(jobs_.size() - next_); }

  private:
    engine::Routine Run();
    /// Queues the sound effects from clip number `clip` on, one job each.
    void PrepareSoundsFrom(int clip);
    struct Job {
        std::function<void()> run;
        std::function<bool()> ready;  ///< empty: always; false: try again next frame
    };
    std::vector<Job> jobs_;
    std::size_t next_ = 0;
};
