#pragma once
// The parts of a frame that the desktop app and the browser app share: handing the device's
// events to the engine, and the one-line summary of a run.
#include <string>
#include <vector>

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
/// seconds, median and worst frame times (also of the first and the last minute of game time)
/// and the peak memory, in KiB. frameMicros: each frame's work and drawing; frameDeltas: each
/// frame's game delta in seconds.
std::string RunSummaryJson(const std::vector<double>& frameMicros,
                           const std::vector<double>& frameDeltas, long long frames,
                           double gameSeconds, const Autoplay& autoplay, long peakMemoryKiB);
