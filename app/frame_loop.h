#pragma once
// The parts of a frame that the desktop app and the browser app share: handing the device's
// events to the engine, and the one-line summary of a run.
#include <string>
#include <vector>

#include "platform/frame_stats.h"
#include "platform/input_script.h"
#include "platform/render_device.h"
#include "platform/ui_system.h"

class Autoplay;

/// Feeds the operating system's events, then the script's for `frame` (if any), to the UI and
/// the keyboard state through one path; focus and minimising set `unfocused` and `minimized`, a
/// close request sets `quit`, F11 toggles full screen.
void FeedEvents(engine::RenderDevice& device, const engine::InputScript* script, long long frame,
                engine::UiSystem& ui, bool& unfocused, bool& minimized, bool& quit);

/// One JSON line: level, score, distance, crystals, the built-in player's taps, frames, game
/// seconds, median and worst frame times (also of the first and the last minute of game time,
/// from `stats`) and the peak memory, in KiB.
std::string RunSummaryJson(const engine::FrameStats& stats, long long frames, double gameSeconds,
                           const Autoplay& autoplay, long peakMemoryKiB);
