#pragma once
// What the desktop app and the browser app share of a run: its one-line summary.
#include <cstdint>
#include <string>

#include "platform/frame_stats.h"

/// One JSON line: level, score, distance, crystals, the taps the rod judged (whoever made them:
/// a finger, a key, an input script or the built-in player), the random seed of the run,
/// frames, game seconds, median and worst frame times (also of the first and the last minute of
/// game time, from `stats`) and the peak memory, in KiB. With `slowest`, also the worst frame
/// after the first and the slowest frames with what they did.
std::string RunSummaryJson(const engine::FrameStats& stats, long long frames, double gameSeconds,
                           std::uint32_t seed, long peakMemoryKiB,
                           const engine::WorstFrames* slowest = nullptr);
