/*
 * Builds the summary from the arguments and from the static state of the game and the rod, read at
 * the time of the call. The fixed fields come first; the slowest frames are spliced in only when
 * given.
 */
#include "frame_loop.h"

#include <algorithm>
#include <cstdio>

#include "game/twirlix_game.h"
#include "play/rod.h"

std::string RunSummaryJson(const engine::FrameStats& stats, long long frames, double gameSeconds,
                           std::uint32_t seed, long peakMemoryKiB,
                           const engine::WorstFrames* slowest) {
    const Rod::TapTally& taps = Rod::Tally();
    char line[640];
    // The whole line must fit in 639 characters: a cut one would lose the closing brace that is
    // taken off below.
    std::snprintf(
        line, sizeof line,
        "{\"level\":%d,\"score\":%d,\"distance\":%d,\"crystals\":%d,\"taps\":%d,"
        "\"perfectTaps\":%d,\"misses\":%d,\"seed\":%u,\"frames\":%lld,\"gameSeconds\":%.2f,"
        "\"medianFrameMicros\":%.1f,\"worstFrameMicros\":%.1f,\"firstMinuteMedianMicros\":%.1f,"
        "\"lastMinuteMedianMicros\":%.1f,\"p999FrameMicros\":%.1f,\"peakMemoryKiB\":%ld}",
        TwirlixGame::CurrentLevel(), TwirlixGame::Score(), TwirlixGame::Travelled(),
        TwirlixGame::Crystals(), taps.taps, taps.perfectTaps, taps.misses,
        static_cast<unsigned>(seed), frames, gameSeconds, stats.Median(), stats.Worst(),
        stats.FirstMinuteMedian(), stats.LastMinuteMedian(), stats.Quantile(0.999), peakMemoryKiB);
    std::string json = line;
    if (!slowest) return json;
    // Reopens the object by dropping its closing brace; the return puts one back after the added
    // fields.
    json.pop_back();
    char worst[64];
    const auto& notes = slowest->Slowest();
    std::snprintf(worst, sizeof worst, ",\"worstFrameAfterFirstMicros\":%.1f",
                  notes.empty() ? 0.0 : notes.front().micros);
    return json + worst + ",\"worstFrames\":" + slowest->Json() + "}";
}
