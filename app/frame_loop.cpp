#include "frame_loop.h"

#include <algorithm>
#include <cstdio>

#include "bot/autoplay.h"
#include "core/twirlix_game.h"

std::string RunSummaryJson(const engine::FrameStats& stats, long long frames, double gameSeconds,
                           const Autoplay& autoplay, long peakMemoryKiB,
                           const engine::WorstFrames* slowest) {
    char line[640];
    std::snprintf(
        line, sizeof line,
        "{\"level\":%d,\"score\":%d,\"distance\":%d,\"crystals\":%d,\"taps\":%d,"
        "\"perfectTaps\":%d,\"misses\":%d,\"frames\":%lld,\"gameSeconds\":%.2f,"
        "\"medianFrameMicros\":%.1f,\"worstFrameMicros\":%.1f,\"firstMinuteMedianMicros\":%.1f,"
        "\"lastMinuteMedianMicros\":%.1f,\"p999FrameMicros\":%.1f,\"peakMemoryKiB\":%ld}",
        TwirlixGame::CurrentLevel(), TwirlixGame::Score(), TwirlixGame::Travelled(),
        TwirlixGame::Crystals(), autoplay.Taps(), autoplay.PerfectTaps(), autoplay.Misses(), frames,
        gameSeconds, stats.Median(), stats.Worst(), stats.FirstMinuteMedian(),
        stats.LastMinuteMedian(), stats.Quantile(0.999), peakMemoryKiB);
    std::string json = line;
    if (!slowest) return json;
    json.pop_back();
    char worst[64];
    const auto& notes = slowest->Slowest();
    std::snprintf(worst, sizeof worst, ",\"worstFrameAfterFirstMicros\":%.1f",
                  notes.empty() ? 0.0 : notes.front().micros);
    return json + worst + ",\"worstFrames\":" + slowest->Json() + "}";
}
