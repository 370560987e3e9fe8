// The headless summary's frame-time statistics, kept in fixed memory however long the run.
#include <gtest/gtest.h>

#include "platform/frame_stats.h"

namespace engine {
namespace {

TEST(FrameStats, MediansOfTheRunAndOfItsFirstAndLastMinute) {
    FrameStats stats;
    EXPECT_EQ(stats.Median(), 0);
    EXPECT_EQ(stats.LastMinuteMedian(), 0);
    // Frame i takes i microseconds and 1/8 s of game time: 125.125 s in all.
    for (int i = 1; i <= 1001; ++i) stats.Add(i, 0.125);
    EXPECT_EQ(stats.Frames(), 1001);
    EXPECT_EQ(stats.Worst(), 1001);
    EXPECT_NEAR(stats.Median(), 501, 501 * FrameStats::kBinWidth);
    EXPECT_EQ(stats.FirstMinuteMedian(), 241);  // frames 1 to 480 end within the first minute
    EXPECT_EQ(stats.LastMinuteMedian(), 762);   // frames 522 to 1001 end after 65.125 s
}

// The slow tail a frame budget is judged by: a few slow frames among many must move the
// high quantiles and no others.
TEST(FrameStats, QuantilesCountFramesFromTheFastest) {
    FrameStats stats;
    EXPECT_EQ(stats.Quantile(0.999), 0);
    // 9,990 frames of 1 ms, then ten of 20 ms: the ten are the slowest 0.1 %.
    for (int i = 0; i < 9990; ++i) stats.Add(1000, 0.01);
    for (int i = 0; i < 10; ++i) stats.Add(20000, 0.01);
    struct Case {
        double q, micros;
    };
    for (const Case c : {Case{0.0, 1000}, Case{0.5, 1000}, Case{0.998, 1000}, Case{0.9989, 1000},
                         Case{0.999, 20000}, Case{1.0, 20000}, Case{-1, 1000}, Case{7, 20000}})
        EXPECT_NEAR(stats.Quantile(c.q), c.micros, c.micros * FrameStats::kBinWidth) << c.q;
    EXPECT_EQ(stats.Quantile(0.5), stats.Median());
}

TEST(FrameStats, AMinuteOfMoreFramesThanAWindowIsJudgedByItsEnds) {
    FrameStats stats;
    const int frames = static_cast<int>(FrameStats::kWindowFrames) * 3;
    // A third of slow frames first, then fast ones, all within the first minute.
    for (int i = 0; i < frames; ++i) stats.Add(i < frames / 3 ? 2000 : 10, 0.0001);
    EXPECT_EQ(stats.FirstMinuteMedian(), 2000);
    EXPECT_EQ(stats.LastMinuteMedian(), 10);
    EXPECT_EQ(stats.Worst(), 2000);
    EXPECT_NEAR(stats.Median(), 10, 10 * FrameStats::kBinWidth);
}

TEST(FrameStats, TimesOutsideTheBinsAreStillCounted) {
    FrameStats stats;
    for (const double micros : {0.0, 0.01, 5e9, 5e9, 5e9}) stats.Add(micros, 1);
    EXPECT_EQ(stats.Frames(), 5);
    EXPECT_EQ(stats.Worst(), 5e9);
    EXPECT_GE(stats.Median(), 1e8);  // the last bin holds everything above 100 s
    EXPECT_EQ(stats.FirstMinuteMedian(), 5e9);
}

TEST(WorstFrames, KeepsTheSlowestFramesSlowestFirst) {
    WorstFrames slowest(3);
    EXPECT_EQ(slowest.Json(), "[]");
    const double times[] = {5, 40, 7, 40, 90, 3, 60, 8};
    for (long long i = 0; i < 8; ++i) {
        const double micros = times[i];
        if (!slowest.Worth(micros)) continue;
        FrameNote note{.frame = i, .micros = micros, .scene = "Menu"};
        note.costs.loadedScene = i == 4 ? 2 : -1;
        if (i == 4) note.loaded = "Game";
        slowest.Add(note);
    }
    const std::vector<FrameNote>& kept = slowest.Slowest();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].frame, 4);
    EXPECT_EQ(kept[1].frame, 6);
    EXPECT_EQ(kept[2].micros, 40);
    EXPECT_EQ(kept[2].frame, 1);  // of two equal frames the first stays
    EXPECT_FALSE(slowest.Worth(40));
    EXPECT_TRUE(slowest.Worth(41));
    const std::string json = slowest.Json();
    EXPECT_EQ(json.find("{\"frame\":4,\"micros\":90.0,\"scene\":\"Menu\",\"loaded\":\"Game\""), 1u)
        << json;
    // Names never break the line's JSON.
    WorstFrames odd(1);
    odd.Add({.frame = 0, .micros = 1, .scene = "a\"b\\c\n"});
    EXPECT_NE(odd.Json().find("\"scene\":\"abc\""), std::string::npos) << odd.Json();
}

}  // namespace
}  // namespace engine
