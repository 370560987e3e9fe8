#pragma once
// The clip of a run: while a recorded run is played again headless, the frames of its last
// seconds (from a few seconds before its last tap, the miss, to a moment after the rod breaks)
// are read back from the screen as they are drawn, a few a second, and gathered into a short
// animated picture. The frames are the game's own, drawn by the same renderer at the clip's
// size; nothing else of the run changes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/run_record.h"
#include "platform/animation_file.h"
#include "platform/failure.h"

namespace engine {
class RenderDevice;
}
class ReplayPlayer;

class ClipRecorder {
  public:
    static constexpr double kSecondsBefore = 6;   ///< before the last tap
    static constexpr double kSecondsAfter = 1.5;  ///< after the run has ended
    static constexpr int kFramesPerSecond = 15;
    static constexpr int kMaxFrames =
        static_cast<int>((kSecondsBefore + kSecondsAfter) * kFramesPerSecond);
    /// The size a clip is drawn at unless --size says otherwise: a phone's portrait.
    static constexpr int kWidth = 360, kHeight = 640;

    /// `frameDelta`: the replay's game seconds per frame; `stepSeconds`: per fixed step.
    ClipRecorder(const RunRecord& record, engine::RenderDevice& device, double frameDelta,
                 double stepSeconds, bool lossless);

    /// After the world's frame `frame` (from 0), before it is shown: reads the screen back when
    /// a frame of the clip is due. `step` is the run's last fixed step, `runOverFrames` the
    /// frames since the replay ended (0 while it plays). True once the clip has all its frames.
    bool AfterFrame(long long frame, long long step, long long runOverFrames);
    bool Done() const { return done_; }

    /// Writes the clip; its size in bytes. Fails when a frame could not be read or encoded.
    engine::Outcome<std::size_t> Finish(const std::string& path);
    /// What the clip holds, as JSON fields for the run's summary.
    std::string SummaryJson() const;

  private:
    engine::RenderDevice& device_;
    engine::AnimationWriter writer_;
    long long firstStep_ = 0;
    int every_ = 1;  ///< frames of the run per frame of the clip
    int frameMillis_ = 0;
    long long firstFrame_ = -1;  ///< the run's frame the clip starts at
    long long afterFrames_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string problem_;
    double encodeSeconds_ = 0;
    std::size_t bytes_ = 0;
    bool done_ = false;
};
