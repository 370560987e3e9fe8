#include "frame_loop.h"

#include <algorithm>
#include <cstdio>

#include "bot/autoplay.h"
#include "core/twirlix_game.h"

std::string RunSummaryJson(const engine::FrameStats& stats, long long frames, double gameSeconds,
                           const Autoplay& autoplay, long peakMemoryKiB) {
    char line[640];
    std::snprintf(
        line, sizeof line,
        "{\"level\":%d,\"score\":%d,\"distance\":%d,\"crystals\":%d,\"taps\":%d,"
        "\"perfectTaps\":%d,\"misses\":%d,\"frames\":%lld,\"gameSeconds\":%.2f,"
        "\"medianFrameMicros\":%.1f,\"worstFrameMicros\":%.1f,\"firstMinuteMedianMicros\":%.1f,"
        "\"lastMinuteMedianMicros\":%.1f,\"peakMemoryKiB\":%ld}",
        TwirlixGame::CurrentLevel(), TwirlixGame::Score(), TwirlixGame::Travelled(),
        TwirlixGame::Crystals(), autoplay.Taps(), autoplay.PerfectTaps(), autoplay.Misses(), frames,
        gameSeconds, stats.Median(), stats.Worst(), stats.FirstMinuteMedian(),
        stats.LastMinuteMedian(), peakMemoryKiB);
    return line;
}
