#pragma once
// Keeps a window's frames from coming faster than its display shows them. With vsync the
// present waits for the display and frames already come at its rate; without it (turned off, a
// driver that ignores it, a window drawn in software) they would come as fast as the machine
// draws them, spending whole cores on pictures nobody sees. The pacer is told when each frame
// ends and answers how long to wait before the next one starts: nothing while frames take a
// display refresh or longer, the rest of the refresh when one came early.
namespace engine {

class FramePacer {
  public:
    /// Waits shorter than this are not worth a sleep (a vsynced present's jitter).
    static constexpr double kSlackSeconds = 0.0005;
    /// Used when the display does not say its rate.
    static constexpr double kDefaultRefreshHz = 60;

    explicit FramePacer(double refreshHz = kDefaultRefreshHz) { SetRefreshRate(refreshHz); }
    /// The display's refresh rate in Hz; 0 or less (unknown) means kDefaultRefreshHz.
    void SetRefreshRate(double refreshHz);
    double RefreshRate() const { return 1 / interval_; }

    /// A frame ended at `now` (seconds on a monotonic clock); returns the seconds to wait
    /// before the next frame starts, so that frames start at most once a refresh (from the
    /// second frame on: the first one's start is not known). A frame that ran late starts the
    /// next one at once, with no hurry to catch up.
    double WaitAfterFrame(double now);

    /// Frames that came early and were held back; none while vsync holds.
    long long HeldFrames() const { return held_; }
    long long Frames() const { return frames_; }

  private:
    double interval_ = 1 / kDefaultRefreshHz;
    double nextStart_ = 0;
    bool started_ = false;
    long long held_ = 0;
    long long frames_ = 0;
};

}  // namespace engine
