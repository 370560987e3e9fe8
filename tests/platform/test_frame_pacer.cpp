// A window's frames come at most once a display refresh, vsync or not; the clock is stepped by
// hand, nothing sleeps.
#include <gtest/gtest.h>

#include <vector>

#include "platform/frame_pacer.h"

namespace engine {
namespace {

// Runs frames of the given lengths (seconds of work each) through the pacer as the loop does:
// work, then the wait the pacer asks for. Returns the start time of every frame.
std::vector<double> RunFrames(FramePacer& pacer, const std::vector<double>& work) {
    std::vector<double> starts;
    double now = 100;
    for (double w : work) {
        starts.push_back(now);
        now += w;
        now += pacer.WaitAfterFrame(now);
    }
    return starts;
}

TEST(FramePacer, FramesStartNoOftenerThanTheRefreshWhateverTheyCost) {
    struct Case {
        const char* what;
        double refreshHz;
        std::vector<double> work;
        double interval;  ///< the shortest start-to-start span expected
        long long held;   ///< frames that had to wait
    };
    const std::vector<Case> cases = {
        {"fast frames without vsync wait out the refresh", 60, std::vector<double>(10, 0.002),
         1.0 / 60, 9},
        {"a 144 Hz display paces at 144 Hz", 144, std::vector<double>(10, 0.001), 1.0 / 144, 9},
        {"an unknown rate paces at 60 Hz", 0, std::vector<double>(10, 0.001), 1.0 / 60, 9},
        {"vsynced frames a refresh long never wait", 60, std::vector<double>(10, 1.0 / 60),
         1.0 / 60, 0},
        {"a vsynced present's jitter does not make a wait",
         60,
         {1.0 / 60, 1.0 / 60 - 0.0002, 1.0 / 60 + 0.0002, 1.0 / 60 - 0.0003},
         1.0 / 60 - 0.0003,
         0},
        {"slow frames run back to back", 60, std::vector<double>(10, 0.030), 0.030, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FramePacer pacer(c.refreshHz);
        const std::vector<double> starts = RunFrames(pacer, c.work);
        // The first frame's start is not known to the pacer: pacing begins with the second.
        for (size_t i = 2; i < starts.size(); ++i)
            EXPECT_GE(starts[i] - starts[i - 1], c.interval - 1e-9) << "frame " << i;
        EXPECT_EQ(pacer.HeldFrames(), c.held);
        EXPECT_EQ(pacer.Frames(), static_cast<long long>(c.work.size()));
    }
}

TEST(FramePacer, ALateFrameIsNotMadeUpByAHurry) {
    FramePacer pacer(60);
    // Fast, one very slow, fast again: after the slow one the next frames still keep a full
    // refresh apart instead of bunching up to catch up with the lost time.
    const std::vector<double> starts = RunFrames(pacer, {0.001, 0.001, 0.2, 0.001, 0.001, 0.001});
    for (size_t i = 3; i + 1 < starts.size(); ++i)
        EXPECT_NEAR(starts[i + 1] - starts[i], 1.0 / 60, 1e-9);
    EXPECT_NEAR(starts[3] - starts[2], 0.2, 1e-9);
}

TEST(FramePacer, FollowsAChangeOfRefreshRate) {
    FramePacer pacer(60);
    RunFrames(pacer, {0.001, 0.001});
    pacer.SetRefreshRate(120);
    EXPECT_DOUBLE_EQ(pacer.RefreshRate(), 120);
    const std::vector<double> starts = RunFrames(pacer, std::vector<double>(5, 0.001));
    for (size_t i = 2; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[i - 1], 1.0 / 120, 1e-9);
    pacer.SetRefreshRate(-5);
    EXPECT_DOUBLE_EQ(pacer.RefreshRate(), FramePacer::kDefaultRefreshHz);
}

}  // namespace
}  // namespace engine
