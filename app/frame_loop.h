#pragma once
// The parts of a frame that the desktop app and the browser app share: handing the device's
// events to the engine, and the one-line summary of a run.
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "platform/ui_system.h"

class Autoplay;

/// Feeds this frame's device events to the UI and the keyboard state; focus and minimising set
/// `paused`, a close request sets `quit`, F11 toggles full screen.
void FeedEvents(engine::RenderDevice& device, engine::UiSystem& ui, bool& paused, bool& quit);

/// What a run measured, frame by frame.
struct RunRecord {
    std::vector<double> frameMicros;  ///< time spent in each frame's work and drawing
    std::vector<double> frameDeltas;  ///< each frame's game delta, seconds
    long long frames = 0;
};

/// One JSON line: level, score, distance, crystals, the built-in player's taps, frames, game
/// seconds, median and worst frame times (also of the first and the last minute of game time)
/// and the peak memory, in KiB.
std::string RunSummaryJson(const RunRecord& run, double gameSeconds, const Autoplay& autoplay,
                           long peakMemoryKiB);
