// Animated pictures written by AnimationWriter read back as they were drawn: the size, the frame
// count, the loop's length and, lossless, every pixel of every frame (lossy, close to it); files
// that are not such a picture are refused with their reason.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/animation_file.h"
#include "platform/files.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

constexpr int kW = 48, kH = 80;

// Frame `i`: a gradient with a block that moves, so frames differ in part, as a clip's do.
std::vector<std::uint8_t> FrameOf(int i) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
            const bool block = x >= i * 3 && x < i * 3 + 10 && y >= 20 && y < 40;
            p[0] = block ? 250 : static_cast<std::uint8_t>(x * 5);
            p[1] = block ? 40 : static_cast<std::uint8_t>(y * 3);
            p[2] = static_cast<std::uint8_t>(90 + i * 7);
            p[3] = 255;
        }
    return rgba;
}

// The largest difference of one channel between the two pictures, and the mean one.
void Compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int* most,
             double* mean) {
    ASSERT_EQ(a.size(), b.size());
    long long sum = 0;
    *most = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        const int d = std::abs(int(a[k]) - int(b[k]));
        sum += d;
        if (d > *most) *most = d;
    }
    *mean = double(sum) / double(a.size());
}

class AnimationFile : public ::testing::Test {
  protected:
    void SetUp() override { folder = testing_support::MakeTempFolder(); }
    void TearDown() override { testing_support::RemoveFolder(folder); }

    std::string Write(bool lossless, int frames) {
        AnimationWriter writer(
            {.width = kW, .height = kH, .frameMillis = 67, .lossless = lossless});
        for (int i = 0; i < frames; ++i) EXPECT_TRUE(writer.AddFrame(FrameOf(i).data()));
        std::string path = folder + "/clip.webp";
        const Outcome<std::size_t> written = writer.Finish(path);
        EXPECT_TRUE(written) << written.Reason();
        if (written) {
            EXPECT_EQ(*written, ReadWholeFile(path).value_or("").size());
        }
        return path;
    }
    std::string folder;
};

TEST_F(AnimationFile, LosslessFramesReadBackPixelForPixel) {
    ASSERT_TRUE(AnimationEncoderAvailable());
    const std::string path = Write(true, 10);
    const std::vector<int> wanted = {0, 1, 5, 9};
    const Outcome<Animation> read = ReadAnimation(path, wanted);
    ASSERT_TRUE(read) << read.Reason();
    EXPECT_EQ(read->width, kW);
    EXPECT_EQ(read->height, kH);
    EXPECT_EQ(read->frameCount, 10);
    EXPECT_EQ(read->durationMillis, 10 * 67);
    ASSERT_EQ(read->frames.size(), wanted.size());
    for (size_t k = 0; k < wanted.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(wanted[k]));
        EXPECT_EQ(read->frames[k]->width, kW);
        EXPECT_TRUE(read->frames[k]->rgba == FrameOf(wanted[k]));
    }
}

TEST_F(AnimationFile, LossyFramesStayCloseToWhatWasDrawn) {
    const std::string path = Write(false, 6);
    const Outcome<Animation> read = ReadAnimation(path, {2, 5});
    ASSERT_TRUE(read) << read.Reason();
    EXPECT_EQ(read->frameCount, 6);
    ASSERT_EQ(read->frames.size(), 2u);
    for (int k = 0; k < 2; ++k) {
        int most = 0;
        double mean = 0;
        Compare(read->frames[k]->rgba, FrameOf(k == 0 ? 2 : 5), &most, &mean);
        EXPECT_LT(mean, 6.0) << "frame " << k;
        // The moving block is there, in its colour, not blurred away.
        const std::uint8_t* inBlock = read->frames[k]->Pixel((k == 0 ? 2 : 5) * 3 + 5, 30);
        EXPECT_GT(inBlock[0], 200);
        EXPECT_LT(inBlock[1], 90);
    }
}

// A backdrop fading in a little each frame, as the game-over card's does: every moment of a
// lossy clip stays close to what was drawn for it (the encoder may show a frame a little longer
// in place of one too like it, but never lets the error pile up).
TEST_F(AnimationFile, ASlowFadeKeepsEveryStepInALossyClip) {
    constexpr int kSteps = 16;
    auto fadeFrame = [](int i) {
        std::vector<std::uint8_t> rgba = FrameOf(0);
        for (size_t k = 0; k < rgba.size(); k += 4)
            for (int c = 0; c < 3; ++c)
                rgba[k + c] = static_cast<std::uint8_t>(rgba[k + c] * (64 - 2 * i) / 64);
        return rgba;
    };
    AnimationWriter writer({.width = kW, .height = kH, .frameMillis = 67});
    for (int i = 0; i < kSteps; ++i) ASSERT_TRUE(writer.AddFrame(fadeFrame(i).data()));
    const std::string path = folder + "/fade.webp";
    ASSERT_TRUE(writer.Finish(path));
    std::vector<int> all;
    for (int i = 0; i < kSteps; ++i) all.push_back(i);
    const Outcome<Animation> read = ReadAnimation(path, all);
    ASSERT_TRUE(read) << read.Reason();
    ASSERT_EQ(read->frameEndsMillis.size(), read->frames.size());
    EXPECT_EQ(read->durationMillis, kSteps * 67);
    // Each moment of the loop against the frame drawn for it.
    for (int i = 0, shown = 0; i < kSteps; ++i) {
        while (read->frameEndsMillis[shown] <= i * 67) ++shown;
        int most = 0;
        double mean = 0;
        Compare(read->frames[shown]->rgba, fadeFrame(i), &most, &mean);
        // Frames stored as the change from the one before drift further from the fade with
        // every frame (past 5 levels on average by its end); whole frames stay under 4.
        EXPECT_LT(mean, 4.2) << "moment " << i << ", frame " << shown;
    }
}

TEST_F(AnimationFile, AskingForNoFramesGivesTheSizeAndLengthAlone) {
    const Outcome<Animation> read = ReadAnimation(Write(false, 4), {});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->frameCount, 4);
    EXPECT_EQ(read->durationMillis, 4 * 67);
    EXPECT_TRUE(read->frames.empty());
}

TEST_F(AnimationFile, AWriterWithoutFramesOrWithoutASizeWritesNothing) {
    AnimationWriter empty({.width = kW, .height = kH});
    EXPECT_FALSE(empty.Finish(folder + "/none.webp"));
    EXPECT_FALSE(FileExists(folder + "/none.webp"));
    AnimationWriter sizeless({.width = 0, .height = kH});
    EXPECT_FALSE(sizeless.AddFrame(FrameOf(0).data()));
    EXPECT_FALSE(sizeless.Finish(folder + "/none.webp"));
    EXPECT_FALSE(FileExists(folder + "/none.webp"));
}

TEST_F(AnimationFile, WhatIsNoAnimationIsRefusedWithItsReason) {
    const std::string good = ReadWholeFile(Write(false, 3)).value_or("");
    ASSERT_GT(good.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;  ///< none: no file at all
        bool present;
        std::size_t cap;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"missing", "", false, 1u << 20, "No such file"},
        {"empty", "", true, 1u << 20, "not an animated picture"},
        {"a picture of another kind", "\x89PNG\r\n\x1a\n0000", true, 1u << 20,
         "not an animated picture"},
        {"torn in half", good.substr(0, good.size() / 2), true, 1u << 20, ""},
        {"over the cap", good, true, 64, "more than an animation may take"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder + "/case.webp";
        std::remove(path.c_str());
        if (c.present) {
            ASSERT_TRUE(WriteFileAtomic(path, c.bytes));
        }
        const Outcome<Animation> read = ReadAnimation(path, {0, 1, 2}, c.cap);
        ASSERT_FALSE(read);
        EXPECT_NE(read.Reason().find(path), std::string::npos) << read.Reason();
        EXPECT_NE(read.Reason().find(c.reason), std::string::npos) << read.Reason();
    }
}

}  // namespace
