#pragma once
// Frame-time statistics for a run of any length in a fixed amount of memory: the median over
// every frame from a histogram of fine logarithmic bins, and exact medians of the first and
// the last minute of game time from windows of at most kWindowFrames frames each.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/world.h"

namespace engine {

class FrameStats {
  public:
    /// Frames kept for each one-minute window; a minute holding more (a run at thousands of
    /// frames per second) is judged by the first, or the last, this many of its frames.
    static constexpr std::size_t kWindowFrames = 1 << 16;
    /// Relative width of the histogram's bins: the overall median is within this of the truth.
    static constexpr double kBinWidth = 0.005;

    FrameStats();
    /// One frame that took `micros` of work and advanced the game by `gameSeconds`.
    void Add(double micros, double gameSeconds);

    long long Frames() const { return frames_; }
    /// 0 while no frame was added, as for the three medians.
    double Worst() const { return frames_ > 0 ? worst_ : 0; }
    /// The middle frame time (the upper one of an even count), to within kBinWidth.
    double Median() const { return Quantile(0.5); }
    /// The frame time that the fraction `q` (0 to 1) of the frames take at most, to within
    /// kBinWidth: the one at zero-based rank floor(q x frames) in order of time, so 0.999 of
    /// 10,000 frames leaves the slowest nine above it.
    double Quantile(double q) const;
    /// The middle frame time among the frames of the first 60 s of game time.
    double FirstMinuteMedian() const;
    /// The middle frame time among the frames of the last 60 s of game time.
    double LastMinuteMedian() const;

  private:
    struct Frame {
        float micros;
        double endsAt;  ///< game seconds since the run began, at the end of the frame
    };
    std::vector<std::uint32_t> bins_;
    std::vector<float> firstMinute_;
    std::vector<Frame> lastFrames_;  ///< a ring of the latest frames
    std::size_t ringNext_ = 0;
    long long frames_ = 0;
    double worst_ = 0;
    double best_ = 0;
    double gameTime_ = 0;
};

/// One slow frame and what it did.
struct FrameNote {
    long long frame = 0;     ///< counted from 0, the run's first frame
    double micros = 0;       ///< the whole frame: world frame and present
    std::string scene;       ///< the scene it ran in
    std::string loaded;      ///< the scene it loaded at its end; empty = none
    FrameCosts costs;        ///< the world frame's phases
    double present = 0;      ///< showing the drawn frame
    int picturesMade = 0;    ///< copies of pictures the drawing path made in it
    int picturesRemade = 0;  ///< of those, copies made again after being dropped
};

/// The slowest few frames of a run, slowest first, in a fixed amount of memory.
class WorstFrames {
  public:
    explicit WorstFrames(std::size_t keep = 5) : keep_(keep) {}
    /// Whether a frame this long would be kept (so a note is only made for those).
    bool Worth(double micros) const {
        return keep_ > 0 && (notes_.size() < keep_ || micros > notes_.back().micros);
    }
    void Add(FrameNote note);
    const std::vector<FrameNote>& Slowest() const { return notes_; }
    /// A JSON array of the notes, times in microseconds to a tenth.
    std::string Json() const;

  private:
    std::size_t keep_;
    std::vector<FrameNote> notes_;
};

}  // namespace engine
