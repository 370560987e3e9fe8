/*
 * Picks frames out of a replayed run and feeds them to an animation writer. The constructor works
 * out the starting step and the pacing, then AfterFrame runs after each drawn frame, before it is
 * shown, until it returns true. Finish comes last and writes the file. The first failure to read
 * or encode a frame is kept in problem_, which ends the gathering and makes Finish fail.
 */
#include "clip_recorder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/render_device.h"

namespace {

int EveryFrames(double frameDelta) {
    // At 1/60 s a frame this is 1 / (15 * 1/60) = 4. At 0.2 s it rounds to 0, and the floor of 1
    // keeps the modulo in AfterFrame from dividing by zero.
    const double perClipFrame = 1.0 / (ClipRecorder::kFramesPerSecond * frameDelta);
    return std::max(1, static_cast<int>(std::lround(perClipFrame)));
}

}  // namespace

// writer_ is declared before every_ and so is initialised first, which is why its frame time calls
// EveryFrames again instead of reading every_.
ClipRecorder::ClipRecorder(const RunRecord& record, engine::RenderDevice& device, double frameDelta,
                           double stepSeconds, bool lossless)
    : device_(device),
      writer_({.width = device.Width(),
               .height = device.Height(),
               .frameMillis =
                   static_cast<int>(std::lround(EveryFrames(frameDelta) * frameDelta * 1000)),
               .lossless = lossless}),
      every_(EveryFrames(frameDelta)),
      frameMillis_(static_cast<int>(std::lround(every_ * frameDelta * 1000))),
      afterFrames_(static_cast<long long>(std::lround(kSecondsAfter / frameDelta))) {
    // The run's last tap is the miss that ended it.
    const long long lastTap = record.tapSteps.empty() ? 0 : record.tapSteps.back();
    // With 0.02 s steps, 6 s are 300 steps, so a last tap at step 1000 starts the clip at 700; a
    // run shorter than that starts at 0.
    firstStep_ = std::max(0LL, lastTap - std::llround(kSecondsBefore / stepSeconds));
}

bool ClipRecorder::AfterFrame(long long frame, long long step, long long runOverFrames) {
    if (done_) return true;
    if (firstFrame_ < 0) {
        // A run that ends before reaching firstStep_ still starts its clip, at the first frame
        // after its end.
        if (step < firstStep_ && runOverFrames == 0) return false;
        firstFrame_ = frame;
    }
    // Counting from firstFrame_ makes the starting frame itself due.
    if ((frame - firstFrame_) % every_ == 0) {
        if (!device_.ReadFrame(pixels_)) {
            problem_ = "the screen could not be read back";
        } else {
            const auto t0 = std::chrono::steady_clock::now();
            const engine::Outcome<void> added = writer_.AddFrame(pixels_.data());
            encodeSeconds_ +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (!added) problem_ = added.Reason();
        }
    }
    // At 60 frames a second afterFrames_ is 90, so the clip closes on the 91st frame after the
    // run, or sooner at 112 pictures.
    done_ = !problem_.empty() || writer_.Frames() >= kMaxFrames || runOverFrames > afterFrames_;
    return done_;
}

engine::Outcome<std::size_t> ClipRecorder::Finish(const std::string& path) {
    if (!problem_.empty()) return engine::Failure{problem_};
    if (writer_.Frames() == 0) return engine::Failure{"the run ended before its clip began"};
    const auto t0 = std::chrono::steady_clock::now();
    engine::Outcome<std::size_t> written = writer_.Finish(path);
    encodeSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    // bytes_ stays 0 in the summary unless the writing succeeded.
    if (written) bytes_ = *written;
    return written;
}

std::string ClipRecorder::SummaryJson() const {
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"frames\":%d,\"width\":%d,\"height\":%d,\"frameMillis\":%d,"
                  "\"firstFrame\":%lld,\"every\":%d,\"bytes\":%zu,\"encodeMillis\":%.1f}",
                  writer_.Frames(), device_.Width(), device_.Height(), frameMillis_, firstFrame_,
                  every_, bytes_, encodeSeconds_ * 1000);
    return line;
}
