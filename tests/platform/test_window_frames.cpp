// A window drawn through GL keeps its frame and draws again only where the frame's draws
// changed from the last frame's. Read back after every frame of a sequence that moves, turns,
// recolours, clips, adds and drops draws in the middle of the list and changes a picture's
// pixels, it must show what a window drawing every frame whole shows. Where the GL draws on the
// CPU (as under Xvfb) a window is drawn by the engine's own rasteriser instead, the same pixels
// as an offscreen screen. Needs a real (virtual) display: skipped without Xvfb.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render_device.h"
#include "support/captured_frame.h"
#include "support/headless_test.h"
#include "support/log_capture.h"
#include "support/processes.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

constexpr int kWidth = 360, kHeight = 640;

Image Solid(int w, int h, std::array<std::uint8_t, 4> rgba) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::copy(rgba.begin(), rgba.end(), img.Pixel(x, y));
    return img;
}

// Texels that differ everywhere, so a picture drawn a pixel off or filtered differently shows.
Image Pattern(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 37 + y * 3);
            p[1] = static_cast<std::uint8_t>(y * 23 + x);
            p[2] = static_cast<std::uint8_t>((x ^ y) * 11);
            p[3] = static_cast<std::uint8_t>(128 + (x + y) % 128);
        }
    return img;
}

struct Pictures {
    Image backdrop = Pattern(64, 64);
    Image tile = Pattern(24, 24);
    Image flat = Solid(8, 8, {240, 200, 40, 255});
    Image changing = Solid(16, 16, {20, 220, 90, 255});
};

// Frame k of the sequence.
void DrawFrame(RenderDevice& device, Pictures& pictures, int k) {
    device.BeginFrame(Color(0.1f, 0.15f, 0.2f, 1));
    // The backdrop moves for two frames: the whole screen changes, and then changes back.
    const float shift = k == 8 || k == 9 ? 3.0f * static_cast<float>(k) : 0.0f;
    device.DrawImage(pictures.backdrop, {kWidth / 2.0f + shift, kHeight / 2.0f}, {kWidth, kHeight},
                     0, Color(1, 1, 1, 1));
    for (int i = 0; i < 6; ++i) {
        // One tile changes its tint part way; another is drawn only every third frame, so the
        // draws after it shift in the list.
        const Color tint = i == 3 && k >= 5 ? Color(1, 0.4f, 0.4f, 0.8f) : Color(1, 1, 1, 1);
        device.DrawImage(pictures.tile, {40.0f + 50 * i, 200}, {40, 40}, 0, tint);
        if (i == 1 && k % 3 == 0)
            device.DrawImage(pictures.flat, {90, 215}, {30, 30}, 10, Color(1, 1, 1, 0.7f));
    }
    device.DrawImage(pictures.tile, {40.0f + 9.5f * k, 100}, {48, 32}, 0, Color(1, 1, 1, 1));
    device.DrawImage(pictures.tile, {280, 500}, {-60, 60}, 15.0f * k, Color(0.9f, 1, 1, 1));
    const float t = 3.0f * k;
    const std::array<DrawVertex, 4> quad{{
        {{50 + t, 300}, Color(1, 0, 0, 1), {0, 0}},
        {{150 + t, 310}, Color(0, 1, 0, 0.5f), {1, 0}},
        {{140, 380 + t}, Color(0, 0, 1, 1), {1, 1}},
        {{60, 370}, Color(1, 1, 1, 0.8f), {0, 1}},
    }};
    const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
    device.DrawTriangles(k % 2 ? &pictures.tile : nullptr, quad.data(), 4, indices.data(), 6);
    // Corners that stay put while their colours and texture coordinates change.
    const float shade = 0.1f * static_cast<float>(k % 4);
    const std::array<DrawVertex, 3> fan{{
        {{200, 560}, Color(shade, 1 - shade, 0.5f, 1), {0, shade}},
        {{340, 600}, Color(1, 1, 1, 1), {1, 0}},
        {{210, 630}, Color(0.2f, 0.2f, 1, 1 - shade), {0.5f, 1}},
    }};
    device.DrawTriangles(&pictures.tile, fan.data(), 3, nullptr, 0);
    device.SetClipRect(std::array<int, 4>{20 + 5 * k, 420, 100, 90});
    device.DrawImage(pictures.backdrop, {100, 460}, {200, 120}, 0, Color(1, 1, 1, 0.9f));
    device.SetClipRect(std::nullopt);
    if (k == 6) {
        pictures.changing = Solid(16, 16, {200, 30, 160, 255});
        pictures.changing.Touch();
    }
    device.DrawImage(pictures.changing, {300, 60}, {32, 32}, 0, Color(1, 1, 1, 1));
    // Small changes in the four corners, more places than the changed rectangles kept apart.
    for (int c = 0; c < 4; ++c) {
        const float x = c % 2 ? kWidth - 20.0f : 20.0f, y = c / 2 ? kHeight - 20.0f : 20.0f;
        device.DrawImage(pictures.flat, {x + (k % 2), y}, {12, 12}, 0, Color(1, 1, 1, 1));
    }
}

using testing_support::Shot;

Shot Capture(RenderDevice& device, const std::string& path) {
    return testing_support::CaptureShot(device, path);
}

// Where two shots first differ, or "" when they are the same.
std::string FirstDifference(const Shot& a, const Shot& b) {
    if (a.w != b.w || a.h != b.h) return "sizes differ";
    for (size_t i = 0; i < a.rgba.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c)
            if (a.rgba[i + c] != b.rgba[i + c]) {
                const size_t px = i / 4;
                return "pixel " + std::to_string(px % static_cast<size_t>(a.w)) + "," +
                       std::to_string(px / static_cast<size_t>(a.w));
            }
    }
    return "";
}

class WindowFrames : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testing_support::HaveTool("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        folder_ = testing_support::MakeTempFolder();
        const std::optional<std::string> display = testing_support::StartXvfb(xvfb_, folder_);
        ASSERT_TRUE(display) << "Xvfb did not come up";
        setenv("DISPLAY", display->c_str(), 1);
    }
    void TearDown() override {
        xvfb_.Stop(SIGTERM, 2);
        if (!folder_.empty()) testing_support::RemoveFolder(folder_);
    }
    // gl: through SDL's GL renderer even where that GL draws on the CPU.
    std::unique_ptr<RenderDevice> Window(bool whole, bool gl = true) {
        if (whole)
            setenv("TWIRLIX_WHOLE_FRAMES", "1", 1);
        else
            unsetenv("TWIRLIX_WHOLE_FRAMES");
        if (gl)
            setenv("TWIRLIX_WINDOW_GL", "1", 1);
        else
            unsetenv("TWIRLIX_WINDOW_GL");
        std::string error;
        std::unique_ptr<RenderDevice> device = RenderDevice::CreateWindow(
            WindowOptions{.title = "frames", .width = kWidth, .height = kHeight, .vsync = false},
            &error);
        unsetenv("TWIRLIX_WHOLE_FRAMES");
        unsetenv("TWIRLIX_WINDOW_GL");
        EXPECT_TRUE(device) << error;
        return device;
    }
    std::string folder_;
    testing_support::Child xvfb_;
};

TEST_F(WindowFrames, DrawingOnlyWhatChangedShowsWhatAWholeRedrawShows) {
    // The sanitized runs keep SDL off libGL (its driver's leaks cannot be named), and the frame
    // kept for drawing only what changed is the GL renderer's.
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER");
        driver && std::string(driver) == "software")
        GTEST_SKIP() << "SDL_RENDER_DRIVER=software: this window has no GL renderer";
    std::unique_ptr<RenderDevice> changes = Window(false);
    std::unique_ptr<RenderDevice> whole = Window(true);
    ASSERT_TRUE(changes && whole);
    ASSERT_EQ(changes->Width(), whole->Width());
    ASSERT_EQ(changes->Height(), whole->Height());
    Pictures a, b;
    Shot first;
    bool moved = false;
    constexpr int kFrames = 16;
    for (int k = 0; k < kFrames; ++k) {
        DrawFrame(*changes, a, k);
        const Shot got = Capture(*changes, folder_ + "/changes.png");
        DrawFrame(*whole, b, k);
        const Shot want = Capture(*whole, folder_ + "/whole.png");
        ASSERT_EQ(FirstDifference(got, want), "") << "frame " << k;
        if (k == 0) first = got;
        moved = moved || !FirstDifference(got, first).empty();
    }
    EXPECT_TRUE(moved) << "the sequence never changed the picture";
    // The same frame again changes nothing, and shows the same.
    DrawFrame(*changes, a, kFrames - 1);
    const RenderDevice::FramesDrawn before = changes->Drawn();
    const Shot again = Capture(*changes, folder_ + "/changes.png");
    DrawFrame(*whole, b, kFrames - 1);
    EXPECT_EQ(FirstDifference(again, Capture(*whole, folder_ + "/whole.png")), "");
    EXPECT_EQ(changes->Drawn().pixels, before.pixels);

    // Most frames drew only what changed; the window drawing whole drew every one.
    const RenderDevice::FramesDrawn drawn = changes->Drawn();
    const std::uint64_t screen = static_cast<std::uint64_t>(changes->Width()) *
                                 static_cast<std::uint64_t>(changes->Height());
    EXPECT_EQ(drawn.frames, kFrames + 1u);
    EXPECT_LT(drawn.whole * 2, drawn.frames);
    // The frames not drawn whole drew under half the screen each, on average.
    EXPECT_LT(drawn.pixels - drawn.whole * screen, (drawn.frames - drawn.whole) * screen / 2);
    EXPECT_EQ(whole->Drawn().whole, kFrames + 1u);
}

TEST_F(WindowFrames, AWindowOnAGlThatDrawsOnTheCpuShowsWhatAnOffscreenScreenShows) {
    LogCapture log;
    std::unique_ptr<RenderDevice> window = Window(false, false);
    ASSERT_TRUE(window);
    const bool software = std::any_of(
        log.diagnostics.begin(), log.diagnostics.end(),
        [](const std::string& line) { return line.find("draws on the CPU") != std::string::npos; });
    if (!software) GTEST_SKIP() << "this display's GL draws on a GPU";
    std::unique_ptr<RenderDevice> offscreen =
        RenderDevice::CreateOffscreen(window->Width(), window->Height());
    ASSERT_TRUE(offscreen);
    Pictures a, b;
    for (int k = 0; k < 3; ++k) {
        DrawFrame(*window, a, k);
        const Shot got = Capture(*window, folder_ + "/window.png");
        DrawFrame(*offscreen, b, k);
        const Shot want = Capture(*offscreen, folder_ + "/offscreen.png");
        ASSERT_EQ(FirstDifference(got, want), "") << "frame " << k;
    }
}

}  // namespace
