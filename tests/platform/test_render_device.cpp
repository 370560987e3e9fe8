// The drawing device: pixels of the offscreen screen read back through its PNG capture, the
// texture cache, bad input, and the display probe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/font.h"
#include "platform/log.h"
#include "platform/render_device.h"
#include "support/captured_frame.h"
#include "support/log_capture.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

using testing_support::Rgb;
using testing_support::Shot;

// Named after the process too: several test runs on one machine (worktrees, a sanitizer run) must
// never read each other's pictures.
std::string TempPng(const std::string& name) {
    // Loops over cases may reuse one name: each Capture returns the picture as a Shot before the
    // next one is taken, so nothing depends on the earlier file staying as it was.
    return ::testing::TempDir() + "twirlix_render_" + std::to_string(::getpid()) + "_" + name +
           ".png";
}

// Captures the frame drawn so far, ends it, and reads the file back.
Shot Capture(RenderDevice& device, const std::string& name, int factor = 1) {
    // Because the frame is over when this returns, a test that wants to draw more has to call
    // BeginFrame first. One that needs the frame to go on calls CapturePng itself.
    return testing_support::CaptureShot(device, TempPng(name), factor);
}

// The four bytes are straight red, green, blue, alpha, in the order Pixel points at them; colour
// is not multiplied by alpha here, so {255, 255, 255, 128} is half-clear white.
Image Solid(int w, int h, std::array<std::uint8_t, 4> rgba) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::copy(rgba.begin(), rgba.end(), img.Pixel(x, y));
    return img;
}

// Left half red, right half blue: shows which way an image was turned or mirrored.
Image LeftRedRightBlue(int w, int h) {
    // Starts all blue, then swaps the red and blue bytes of the left half, so alpha stays 255
    // throughout. With an odd width w / 2 rounds down and the middle column stays blue.
    Image img = Solid(w, h, {0, 0, 255, 255});
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = 255;
            p[2] = 0;
        }
    return img;
}

// A white disc whose edge pixels carry their coverage in alpha.
Image AntialiasedDisc(int size) {
    Image img(size, size);
    // The radius stops one pixel short of the border, so the soft edge fits inside the image. For
    // size 256 the centre is 128 and the radius 127.
    float c = size * 0.5f, r = size * 0.5f - 1.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            std::uint8_t* p = img.Pixel(x, y);
            p[0] = p[1] = p[2] = 255;
            // Coverage falls from 1 to 0 over one pixel across the radius. With r = 127 a pixel
            // centre at distance 126.5 gets 255, one at 127 gets 128 and one at 127.5 gets 0. The
            // clamp has to come before the cast, or pixels far from the edge would not fit a byte.
            p[3] = static_cast<std::uint8_t>(std::lround(Clamp01(r - d + 0.5f) * 255.0f));
        }
    return img;
}

// The default tolerance leaves room for rounding in tint and blend steps. Probes near filtered
// colour changes pass a wider one, and where names the probe in the failure message.
void ExpectNear(Rgb got, Rgb want, const std::string& where, int tolerance = 3) {
    EXPECT_NEAR(got.r, want.r, tolerance) << where;
    EXPECT_NEAR(got.g, want.g, tolerance) << where;
    EXPECT_NEAR(got.b, want.b, tolerance) << where;
}

// Three different values, none of them 0 or 255, so swapped channels and a wrong blend over the
// frame both show. Expectations spell it out as {40, 60, 80} and have to change with it.
const Color kGrey = Color::Bytes(40, 60, 80);

// GoogleTest builds a new fixture for each test, so every one starts with its own 64x64 device and
// nothing cached from another. The device comes from a member initialiser and so exists before
// SetUp swaps the sink. Tests that count diagnostics put a LogCapture of their own on top.
class OffscreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Drops diagnostics for the length of the test. The sink that was there before is what
        // SetDiagnosticSink returns, and it has to be kept for TearDown to put back.
        old_ = SetDiagnosticSink([](std::string_view) {});
    }
    void TearDown() override { SetDiagnosticSink(std::move(old_)); }
    LogSink old_;
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateOffscreen(64, 64);
};

TEST_F(OffscreenTest, IsAFixedScreenWithoutEventsOrFullscreen) {
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->IsOffscreen());
    EXPECT_EQ(device->Width(), 64);
    EXPECT_EQ(device->Height(), 64);
    std::vector<InputEvent> events;
    device->PollEvents(events);
    EXPECT_TRUE(events.empty());
    device->ToggleFullscreen();
    EXPECT_EQ(device->Width(), 64);
    // The declarators are evaluated left to right, so b is the later reading. It may equal a, as
    // two calls can fall within one tick of the clock.
    double a = device->Seconds(), b = device->Seconds();
    EXPECT_GE(a, 0.0);
    EXPECT_GE(b, a);
}

TEST_F(OffscreenTest, CaptureHoldsTheClearColourOpaqueAndEnlargesByTheFactor) {
    for (int factor : {1, 2, 3}) {
        device->BeginFrame(kGrey);
        // A 2x2 picture centred on (1, 1) spans exactly 0 to 2 both ways. Its edges lie on pixel
        // edges, so no partly covered pixel blurs the corner probes.
        device->DrawImage(Solid(2, 2, {255, 0, 0, 255}), {1, 1}, {2, 2}, 0, Color::White());
        Shot s = Capture(*device, "factor" + std::to_string(factor), factor);
        ASSERT_EQ(s.w, 64 * factor) << factor;
        ASSERT_EQ(s.h, 64 * factor) << factor;
        ExpectNear(s.At(s.w - 1, s.h - 1), {40, 60, 80}, "clear");
        EXPECT_EQ(s.Alpha(s.w - 1, s.h - 1), 255);
        // The red 2x2 corner covers factor*2 pixels of the enlarged picture, no more.
        ExpectNear(s.At(2 * factor - 1, 2 * factor - 1), {255, 0, 0}, "corner");
        // With factor 3 the red square fills 0 to 5 both ways, so (5, 5) is its last pixel and (6,
        // 0) the first one beside it. An enlargement that smoothed between pixels would fail one
        // of the two.
        ExpectNear(s.At(2 * factor, 0), {40, 60, 80}, "beside the corner");
    }
}

TEST_F(OffscreenTest, TintMultipliesTheImageAndAlphaBlendsOverTheFrame) {
    struct Case {
        const char* name;
        std::array<std::uint8_t, 4> pixel;
        Color tint;
        Rgb want;
    };
    // Expected values are source * alpha + frame * (1 - alpha). Half-clear white over a red of 40
    // gives 127.5 + 20, about 148. With both alphas, 128 / 255 * 0.5 is about 0.251, so red
    // becomes 64 + 40 * 0.749, about 94.
    const Case cases[] = {
        {"white untinted", {255, 255, 255, 255}, Color::White(), {255, 255, 255}},
        {"white tinted red", {255, 255, 255, 255}, Color(1, 0, 0), {255, 0, 0}},
        {"tint halves", {200, 100, 50, 255}, Color(0.5f, 0.5f, 0.5f), {100, 50, 25}},
        {"tint alpha blends", {255, 255, 255, 255}, Color(1, 1, 1, 0.5f), {148, 158, 168}},
        {"image alpha blends", {255, 255, 255, 128}, Color::White(), {148, 158, 168}},
        {"both alphas multiply", {255, 255, 255, 128}, Color(1, 1, 1, 0.5f), {94, 109, 124}},
        {"zero alpha leaves the frame", {255, 255, 255, 255}, Color(1, 1, 1, 0), {40, 60, 80}},
    };
    for (const Case& c : cases) {
        device->BeginFrame(kGrey);
        // The 8x8 picture is enlarged to cover 16 to 48 both ways. The probe at (32, 32) is far
        // from its soft edges, and (4, 4) is well outside it.
        device->DrawImage(Solid(8, 8, c.pixel), {32, 32}, {32, 32}, 0, c.tint);
        Shot s = Capture(*device, "tint");
        ExpectNear(s.At(32, 32), c.want, c.name, 4);
        ExpectNear(s.At(4, 4), {40, 60, 80}, std::string(c.name) + ", outside");
    }
}

TEST_F(OffscreenTest, ImagesTurnCounterClockwiseAndNegativeSizesMirror) {
    // Probes 10 px left/right/above/below the centre of a 40x40 red|blue picture.
    struct Case {
        const char* name;
        Vec2 size;
        float angle;
        Rgb left, right, above, below;
    };
    // Red of -1 marks a side that is not checked. After a quarter turn the line between the
    // colours runs through the left and right probes, where the blend of both says nothing useful.
    const Rgb red{255, 0, 0}, blue{0, 0, 255}, none{-1, -1, -1};
    // Mirroring comes before turning. In the last case the negative width first puts red on the
    // right, and the quarter turn counter-clockwise then carries that right end up, so red is
    // expected above and blue below.
    const Case cases[] = {
        {"upright", {40, 40}, 0, red, blue, none, none},
        {"quarter turn: right end goes up", {40, 40}, 90, none, none, blue, red},
        {"quarter turn back: right end goes down", {40, 40}, -90, none, none, red, blue},
        {"half turn", {40, 40}, 180, blue, red, none, none},
        {"whole turn", {40, 40}, 360, red, blue, none, none},
        {"mirrored", {-40, 40}, 0, blue, red, none, none},
        {"mirrored then turned", {-40, 40}, 90, none, none, red, blue},
    };
    Image img = LeftRedRightBlue(40, 40);
    for (const Case& c : cases) {
        device->BeginFrame(Color::Black());
        device->DrawImage(img, {32, 32}, c.size, c.angle, Color::White());
        Shot s = Capture(*device, "turn");
        // The picture covers 12 to 52, so each probe is 10 px from both the centre line and the
        // outer edge, clear of the filtering at either. Screen y grows downwards, which makes y =
        // 22 the one above.
        auto check = [&](Rgb want, int x, int y, const char* side) {
            if (want.r >= 0) ExpectNear(s.At(x, y), want, std::string(c.name) + ", " + side, 8);
        };
        check(c.left, 22, 32, "left");
        check(c.right, 42, 32, "right");
        check(c.above, 32, 22, "above");
        check(c.below, 32, 42, "below");
    }
}

TEST_F(OffscreenTest, FlatTrianglesFillTheirAreaOnly) {
    // The lower-left half of the screen below the diagonal from (0,0) to (64,64).
    const DrawVertex v[3] = {
        {{0, 0}, Color(0, 1, 0), {}},
        {{64, 64}, Color(0, 1, 0), {}},
        {{0, 64}, Color(0, 1, 0), {}},
    };
    const int idx[3] = {0, 1, 2};
    device->BeginFrame(kGrey);
    // A null image means the vertex colours alone are drawn. The two counts are vertices and
    // indices, not triangles.
    device->DrawTriangles(nullptr, v, 3, idx, 3);
    Shot s = Capture(*device, "triangle");
    // The diagonal is x = y and the filled side has y greater than x. The probes come in mirrored
    // pairs, (5, 50) with (50, 5) and (30, 60) with (60, 30), so a triangle filled on the wrong
    // side fails all four.
    ExpectNear(s.At(5, 50), {0, 255, 0}, "inside");
    ExpectNear(s.At(30, 60), {0, 255, 0}, "inside near the edge");
    ExpectNear(s.At(50, 5), {40, 60, 80}, "outside");
    ExpectNear(s.At(60, 30), {40, 60, 80}, "outside near the edge");
}

TEST_F(OffscreenTest, TexturedTrianglesFollowTheirCoordinatesAndColours) {
    // A quad over the left half with the picture's u running backwards: blue on the left.
    Image img = LeftRedRightBlue(16, 16);
    // Corners go clockwise from the top left. u is 1 at x = 0 and 0 at x = 32, which mirrors the
    // picture, while v runs downwards as usual; texture coordinates are fractions of the picture,
    // not texels.
    auto quad = [](Color c) {
        return std::array<DrawVertex, 4>{{
            {{0, 0}, c, {1, 0}},
            {{32, 0}, c, {0, 0}},
            {{32, 64}, c, {0, 1}},
            {{0, 64}, c, {1, 1}},
        }};
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2, the same order used for the
    // other quads here.
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    device->BeginFrame(Color::Black());
    auto plain = quad(Color::White());
    device->DrawTriangles(&img, plain.data(), 4, idx, 6);
    Shot s = Capture(*device, "textured");
    ExpectNear(s.At(4, 32), {0, 0, 255}, "mirrored left", 8);
    ExpectNear(s.At(28, 32), {255, 0, 0}, "mirrored right", 8);
    ExpectNear(s.At(48, 32), {0, 0, 0}, "untouched half");

    device->BeginFrame(Color::Black());
    // Half of 255 is 127.5, hence the 128 expected for red. Only the colour is halved: alpha stays
    // 1, so the black frame adds nothing.
    auto dimmed = quad(Color(0.5f, 0.5f, 0.5f, 1));
    device->DrawTriangles(&img, dimmed.data(), 4, idx, 6);
    s = Capture(*device, "textured_dim");
    ExpectNear(s.At(28, 32), {128, 0, 0}, "vertex colour multiplies", 8);
}

TEST_F(OffscreenTest, UprightQuadsOfPartOfAPictureShowThoseTexelsAsLaidOutText) {
    // Laid-out text: upright rectangles each showing whole texels of an atlas one to one. Here
    // the right (blue) half of the picture at 10..18 x 10..26, in a colour, maybe clipped.
    struct Case {
        const char* what;
        Color color;
        std::optional<std::array<int, 4>> clip;
        Rgb inside, clippedSide;
    };
    // clippedSide is what the first glyph's right edge should show. Without a clip it equals
    // inside; the clip {0, 0, 14, 64} ends at column 13, so the glyph's columns 14 to 17 stay
    // black.
    const Case cases[] = {
        {"as it is", Color::White(), std::nullopt, {0, 0, 255}, {0, 0, 255}},
        {"tinted half-transparent", Color(1, 1, 1, 0.5f), std::nullopt, {0, 0, 128}, {0, 0, 128}},
        {"clipped", Color::White(), std::array<int, 4>{0, 0, 14, 64}, {0, 0, 255}, {0, 0, 0}},
    };
    Image img = LeftRedRightBlue(16, 16);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // u from 0.5 to 1 is 8 of the 16 texels, laid over 8 pixels, and v from 0 to 1 is 16
        // texels over 16 pixels. Each pixel centre therefore falls on a texel centre, and no red
        // from the other half is filtered in at u = 0.5.
        const DrawVertex v[8] = {
            {{10, 10}, c.color, {0.5f, 0}},
            {{18, 10}, c.color, {1, 0}},
            {{18, 26}, c.color, {1, 1}},
            {{10, 26}, c.color, {0.5f, 1}},
            // A second glyph of the same texels further right.
            {{30, 10}, c.color, {0.5f, 0}},
            {{38, 10}, c.color, {1, 0}},
            {{38, 26}, c.color, {1, 1}},
            {{30, 26}, c.color, {0.5f, 1}},
        };
        const int idx[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
        device->BeginFrame(Color::Black());
        device->SetClipRect(c.clip);
        device->DrawTriangles(&img, v, 8, idx, 12);
        const Shot s = Capture(*device, "upright");
        ExpectNear(s.At(11, 11), c.inside, "first glyph, left edge", 8);
        ExpectNear(s.At(17, 25), c.clippedSide, "first glyph, right edge", 8);
        // The glyph owns columns 10 to 17 and rows 10 to 25. Columns 9 and 18 and row 26 are the
        // first ones outside, so a quad grown by one pixel on those sides is caught.
        ExpectNear(s.At(9, 15), {0, 0, 0}, "left of it");
        ExpectNear(s.At(18, 15), {0, 0, 0}, "right of it");
        ExpectNear(s.At(14, 26), {0, 0, 0}, "below it");
        ExpectNear(s.At(34, 20), c.clip ? Rgb{0, 0, 0} : c.inside, "second glyph", 8);
    }
}

TEST_F(OffscreenTest, ClipRectLimitsDrawingUntilClearedOrTheNextFrame) {
    const DrawVertex v[4] = {
        {{0, 0}, Color::White(), {}},
        {{64, 0}, Color::White(), {}},
        {{64, 64}, Color::White(), {}},
        {{0, 64}, Color::White(), {}},
    };
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    Image img = Solid(4, 4, {255, 0, 0, 255});

    device->BeginFrame(Color::Black());
    // The four numbers are x, y, width and height, not two corners: this clip holds columns 8 to
    // 27 and rows 16 to 25. The probes below sit on the last pixel inside and the first one
    // outside.
    device->SetClipRect(std::array<int, 4>{8, 16, 20, 10});
    device->DrawTriangles(nullptr, v, 4, idx, 6);
    device->DrawImage(img, {32, 56}, {64, 16}, 0, Color::White());   // wholly outside the clip
    // Half the diagonal of a 16 px square is about 11.3, so the turned picture starts near x =
    // 38.7 and y = 28.7, past the clip's ends at 28 and 26.
    device->DrawImage(img, {50, 40}, {16, 16}, 45, Color::White());  // turned, outside too
    // The bar fills rows 18 to 21. The probes at row 20 therefore see red at both ends of the
    // clip, while (27, 25) still shows the white drawn before it.
    device->DrawImage(img, {32, 20}, {64, 4}, 0, Color::White());    // a bar across the clip
    Shot s = Capture(*device, "clip");
    ExpectNear(s.At(8, 16), {255, 255, 255}, "clip corner");
    ExpectNear(s.At(27, 25), {255, 255, 255}, "far clip corner");
    ExpectNear(s.At(7, 20), {0, 0, 0}, "left of the clip");
    ExpectNear(s.At(28, 20), {0, 0, 0}, "right of the clip");
    ExpectNear(s.At(8, 20), {255, 0, 0}, "bar at the clip's left edge");
    ExpectNear(s.At(27, 20), {255, 0, 0}, "bar at the clip's right edge");
    ExpectNear(s.At(7, 24), {0, 0, 0}, "left of the clip, below the bar");
    ExpectNear(s.At(10, 15), {0, 0, 0}, "above the clip");
    ExpectNear(s.At(10, 26), {0, 0, 0}, "below the clip");
    ExpectNear(s.At(32, 56), {0, 0, 0}, "image outside the clip");
    ExpectNear(s.At(50, 40), {0, 0, 0}, "turned image outside the clip");

    device->BeginFrame(Color::Black());
    // A clip of zero width and height is a real clip that lets nothing through, while nullopt
    // means no clip at all. The two must not be confused.
    device->SetClipRect(std::array<int, 4>{0, 0, 0, 0});
    device->DrawTriangles(nullptr, v, 4, idx, 6);
    device->SetClipRect(std::nullopt);
    device->DrawImage(img, {32, 56}, {64, 16}, 0, Color::White());
    s = Capture(*device, "clip_cleared");
    ExpectNear(s.At(32, 20), {0, 0, 0}, "an empty clip draws nothing");
    ExpectNear(s.At(32, 56), {255, 0, 0}, "nullopt draws everywhere");

    device->BeginFrame(Color::Black());  // a clip left over from the last frame is gone
    // This frame ends with a one-pixel clip still set. The next one draws without touching the
    // clip, so white at (32, 32) shows that BeginFrame reset it.
    device->SetClipRect(std::array<int, 4>{0, 0, 1, 1});
    device->EndFrame();
    device->BeginFrame(Color::Black());
    device->DrawTriangles(nullptr, v, 4, idx, 6);
    s = Capture(*device, "clip_next_frame");
    ExpectNear(s.At(32, 32), {255, 255, 255}, "next frame");
}

TEST_F(OffscreenTest, TextureCacheFollowsTheImageId) {
    // Each call is a whole frame of its own, filled by the picture. The centre pixel then tells
    // which version of the texture the device used.
    auto drawCentre = [&](const Image& img) {
        device->BeginFrame(Color::Black());
        device->DrawImage(img, {32, 32}, {64, 64}, 0, Color::White());
        return Capture(*device, "cache").At(32, 32);
    };
    Image img = Solid(4, 4, {255, 0, 0, 255});
    ExpectNear(drawCentre(img), {255, 0, 0}, "first upload");

    img = Solid(4, 4, {0, 255, 0, 255});  // new pixels under a new id
    ExpectNear(drawCentre(img), {0, 255, 0}, "assigned image");

    // Writing through Pixel leaves the id alone, so the device cannot notice the change and goes
    // on showing the copy it has. Code that edits pixels in place has to call Touch before the
    // next draw.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) img.Pixel(x, y)[2] = 255;
    ExpectNear(drawCentre(img), {0, 255, 0}, "pixels changed without Touch stay cached");
    img.Touch();
    ExpectNear(drawCentre(img), {0, 255, 255}, "after Touch");

    Image bigger = Solid(8, 2, {255, 255, 0, 255});
    img = bigger;  // same address, another size
    ExpectNear(drawCentre(img), {255, 255, 0}, "resized image");

    // A freed image's address reused by a new one must not show the old texture.
    std::optional<Image> slot;
    // An optional keeps its value in its own storage, so both images live at the same address and
    // have the same size. A cache keyed by address would show red for the second one.
    slot.emplace(Solid(4, 4, {255, 0, 0, 255}));
    ExpectNear(drawCentre(*slot), {255, 0, 0}, "first tenant");
    slot.reset();
    slot.emplace(Solid(4, 4, {0, 0, 255, 255}));
    ExpectNear(drawCentre(*slot), {0, 0, 255}, "second tenant");
}

TEST_F(OffscreenTest, TexturesUnusedForAboutThreeHundredFramesAreDropped) {
    // Plain local images, not owned by a shared_ptr as in the held-picture test below, so how long
    // they go undrawn decides when their textures are dropped.
    Image kept = Solid(4, 4, {255, 0, 0, 255});
    Image dropped = Solid(4, 4, {0, 255, 0, 255});
    device->BeginFrame(Color::Black());
    device->DrawImage(kept, {16, 16}, {8, 8}, 0, Color::White());
    device->DrawImage(dropped, {48, 48}, {8, 8}, 0, Color::White());
    device->EndFrame();
    EXPECT_EQ(device->CachedTextureCount(), 2);
    // After these 299 frames without dropped both textures must still be there. The ten frames
    // that follow allow some slack, so the limit may fall anywhere in them without failing the
    // test. kept is drawn each time and has to outlast both loops.
    for (int frame = 0; frame < 299; ++frame) {
        device->BeginFrame(Color::Black());
        device->DrawImage(kept, {16, 16}, {8, 8}, 0, Color::White());
        device->EndFrame();
    }
    EXPECT_EQ(device->CachedTextureCount(), 2) << "dropped too early";
    for (int frame = 0; frame < 10; ++frame) {
        device->BeginFrame(Color::Black());
        device->DrawImage(kept, {16, 16}, {8, 8}, 0, Color::White());
        device->EndFrame();
    }
    EXPECT_EQ(device->CachedTextureCount(), 1);
    // The image object itself was there all along; just the device's texture was gone. Drawing it
    // has to upload the pixels again without any call from the outside.
    device->BeginFrame(Color::Black());
    device->DrawImage(dropped, {48, 48}, {8, 8}, 0, Color::White());
    Shot s = Capture(*device, "evicted");
    ExpectNear(s.At(48, 48), {0, 255, 0}, "a dropped texture comes back when drawn");
}

// A picture the game still holds can come on screen in any frame (a hidden screen shown, the
// next scene's buttons): what was made to draw it stays however long it goes undrawn, and goes
// at the end of the frame in which the game has let the picture go.
TEST_F(OffscreenTest, AHeldPictureStaysReadyAndOneLetGoIsDroppedAtOnce) {
    auto held = std::make_shared<Image>(Solid(8, 8, {255, 0, 0, 255}));
    auto letGo = std::make_shared<Image>(Solid(8, 8, {0, 255, 0, 255}));
    // Two sizes need two copies: the 8x8 one as it is, and for 3x3 one halved to 4x4, since
    // halving again to 2x2 would be smaller than what is drawn. Two pictures make the four copies
    // expected below, while CachedTextureCount counts pictures and stays at 2.
    const auto drawBoth = [&](const Image& image, Vec2 at) {
        device->DrawImage(image, at, {8, 8}, 0, Color::White());
        device->DrawImage(image, at + Vec2{16, 0}, {3, 3}, 0, Color::White());  // a halving
    };
    device->BeginFrame(Color::Black());
    drawBoth(*held, {8, 8});
    drawBoth(*letGo, {8, 40});
    device->EndFrame();
    const RenderDevice::PictureCopies first = device->CopiesMade();
    EXPECT_EQ(first.made, 4u);
    // More frames than the limit of about 300 that drops unowned images, and nothing is drawn in
    // them, so age alone would have emptied the cache by the end.
    for (int frame = 0; frame < 400; ++frame) {
        device->BeginFrame(Color::Black());
        device->EndFrame();
    }
    EXPECT_EQ(device->CachedTextureCount(), 2) << "a held picture aged out";

    // This was the last owner. The device finds out at the end of a frame, so one empty frame has
    // to pass before the count is checked.
    letGo.reset();
    device->BeginFrame(Color::Black());
    device->EndFrame();
    EXPECT_EQ(device->CachedTextureCount(), 1) << "a picture let go is kept";

    device->BeginFrame(Color::Black());
    drawBoth(*held, {8, 8});
    Shot s = Capture(*device, "held");
    ExpectNear(s.At(8, 8), {255, 0, 0}, "the held picture");
    // Both sizes are drawn again, so an unchanged count proves that the full copy and the halved
    // one were both kept.
    EXPECT_EQ(device->CopiesMade().made, first.made) << "the held picture was made again";
    EXPECT_EQ(device->CopiesMade().remade, 0u);
}

// A picture prepared while another screen shows costs its first frame nothing at its own size
// and draws exactly what one made by that frame's draw does.
TEST_F(OffscreenTest, APreparedPictureIsDrawnWithoutACopyInItsFirstFrame) {
    auto picture = std::make_shared<Image>(Solid(8, 8, {40, 200, 90, 128}));
    // A second device with its own copies, which is not told to prepare anything. Its copy is made
    // by the draw itself and gives the picture to compare with.
    auto unprepared = RenderDevice::CreateOffscreen(64, 64);
    // Called outside any frame. It makes one copy, at the picture's own size; the draw below uses
    // that same 8x8 size, as a smaller one could need a halved copy of its own.
    device->Prepare(*picture);
    const std::uint64_t madeAhead = device->CopiesMade().made;
    EXPECT_EQ(madeAhead, 1u);
    for (int frame = 0; frame < 3; ++frame) {  // screens in between keep it
        device->BeginFrame(Color::Black());
        device->EndFrame();
    }
    Shot shots[2];
    int at = 0;
    for (RenderDevice* d : {device.get(), unprepared.get()}) {
        d->BeginFrame(kGrey);
        // Half-clear and turned by 30 degrees, so filtering, soft edges and blending all take
        // part. The turn does not change which copy is needed, because that depends on the size
        // alone.
        d->DrawImage(*picture, {20, 20}, {8, 8}, 30, Color::White());
        shots[at] = Capture(*d, "prepared" + std::to_string(at));
        ++at;
    }
    EXPECT_EQ(device->CopiesMade().made, madeAhead) << "the first frame made it again";
    // Compared byte for byte, with no tolerance: preparing ahead may change when the copy is made
    // but not a single pixel of the result.
    EXPECT_EQ(shots[0].rgba, shots[1].rgba);
}

// Gives a picture's pixels again as a baked atlas would, counting the reads; a failing one stands
// for an atlas that can no longer be read.
class PixelsAgain final : public PixelSource {
  public:
    PixelsAgain(std::vector<std::uint8_t> pixels, bool fails)
        : pixels_(std::move(pixels)), fails_(fails) {}
    // The count goes up before the failure check, so a failed attempt counts as a read too. On
    // failure into is left as it was; on success it gets a copy, so the same pixels can be read
    // again later.
    bool Read(const Image&, std::vector<std::uint8_t>& into) const override {
        ++reads;
        if (fails_) return false;
        into = pixels_;
        return true;
    }
    // Mutable because Read is const in the interface it overrides, and the test still needs to
    // count the calls.
    mutable int reads = 0;

  private:
    std::vector<std::uint8_t> pixels_;
    bool fails_;
};

// A held picture that can be read again is in memory once: some frames after its copy for
// drawing is made its own pixels go, drawing it at that size again reads nothing, and a size
// not drawn before reads them again and draws exactly what a picture that kept them draws. One
// that cannot be read again any more draws nothing at the new size, with one line, and still
// draws at the old one.
TEST_F(OffscreenTest, AHeldPictureThatCanBeReadAgainLetsItsPixelsGoOnceDrawn) {
    struct Case {
        const char* name;
        bool sourceFails;
    };
    for (const Case& c : {Case{"read again", false}, Case{"no longer readable", true}}) {
        SCOPED_TRACE(c.name);
        // Replaces the fixture's device, so copies and counters from the first case do not carry
        // over into the second. The LogCapture is made anew in each round for the same reason.
        device = RenderDevice::CreateOffscreen(64, 64);
        testing_support::LogCapture log;
        Image disc = AntialiasedDisc(32);
        // Red becomes a ramp from 0 to 248 across the picture while green and blue stay white. A
        // copy made from shifted or wrong pixels then differs, where a plain white disc could hide
        // it.
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) disc.Pixel(x, y)[0] = static_cast<std::uint8_t>(x * 8);
        auto kept = std::make_shared<Image>(disc);
        auto let = std::make_shared<Image>(disc);
        kept->Touch();  // two pictures, not one copied
        let->Touch();
        // Only let gets a source. kept has none, so its pixels exist nowhere else and the device
        // must leave them in place; the size check on kept below holds it to that.
        auto source = std::make_shared<PixelsAgain>(disc.rgba, c.sourceFails);
        let->source = source;

        device->BeginFrame(Color::Black());
        // let fills the left half of the screen and kept the right one, 32 px apart. That is why
        // the comparison reads each pixel at x and at x + 32.
        device->DrawImage(*let, {16, 16}, {32, 32}, 0, Color::White());
        device->DrawImage(*kept, {48, 16}, {32, 32}, 0, Color::White());
        device->EndFrame();
        EXPECT_EQ(let->rgba.size(), disc.rgba.size()) << "let go in the frame that drew it";
        // Many empty frames, as the pixels go some time after the draw and not at once. The
        // shared_ptr keeps the picture's copy for drawing alive meanwhile.
        for (int frame = 0; frame < 700; ++frame) {
            device->BeginFrame(Color::Black());
            device->EndFrame();
        }
        EXPECT_TRUE(let->PixelsLetGo());
        // Capacity and not size: clearing a vector empties it but keeps its memory, and giving the
        // memory back is the point.
        EXPECT_EQ(let->rgba.capacity(), 0u) << "the pixels are still in memory";
        EXPECT_EQ(kept->rgba.size(), disc.rgba.size()) << "pixels that cannot be read again went";

        device->BeginFrame(Color::Black());
        device->DrawImage(*let, {16, 16}, {32, 32}, 0, Color::White());
        device->DrawImage(*kept, {48, 16}, {32, 32}, 0, Color::White());
        EXPECT_EQ(source->reads, 0) << "the size already held read the pixels again";
        // Drawn at 10x10, the 32x32 picture is halved once to 16x16, as 8x8 would be too small.
        // That copy does not exist yet, so the full pixels are needed again.
        device->DrawImage(*let, {16, 48}, {10, 10}, 0, Color::White());  // a halving
        device->DrawImage(*kept, {48, 48}, {10, 10}, 0, Color::White());
        const Shot s = Capture(*device, "let_go");
        // Exactly one read in both cases. For the failing source this means one attempt in the
        // frame, not a retry.
        EXPECT_EQ(source->reads, 1);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                ASSERT_EQ(s.At(x, y).r, s.At(x + 32, y).r) << "at its own size, " << x << "," << y;
                if (c.sourceFails) {
                    // The three channels are not negative, so a sum of 0 means that each is 0: the
                    // black frame shows and nothing was drawn at the new size.
                    ASSERT_EQ(s.At(x, y + 32).r + s.At(x, y + 32).g + s.At(x, y + 32).b, 0);
                } else {
                    const Rgb a = s.At(x, y + 32), b = s.At(x + 32, y + 32);
                    ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b)
                        << "halved, " << x << "," << y + 32;
                }
            }
        }
        EXPECT_EQ(log.diagnostics.size(), c.sourceFails ? 1u : 0u);
        EXPECT_EQ(device->CopiesMade().remade, 0u);
    }
}

// Draws a layout's glyphs at (x, y) the way laid-out text is drawn.
void DrawText(RenderDevice& device, const engine::TextLayout& layout, float x, float y) {
    std::vector<DrawVertex> v;
    std::vector<int> idx;
    for (const engine::GlyphQuad& q : layout.quads) {
        // Index of this glyph's first corner. The second glyph starts at 4 and gets the indices 4,
        // 5, 6, 4, 6, 7, so all glyphs go out in one call with one atlas.
        const int b = static_cast<int>(v.size());
        v.push_back({{x + q.x0, y + q.y0}, Color::White(), {q.u0, q.v0}});
        v.push_back({{x + q.x1, y + q.y0}, Color::White(), {q.u1, q.v0}});
        v.push_back({{x + q.x1, y + q.y1}, Color::White(), {q.u1, q.v1}});
        v.push_back({{x + q.x0, y + q.y1}, Color::White(), {q.u0, q.v1}});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(b + k);
    }
    device.DrawTriangles(layout.atlas.get(), v.data(), static_cast<int>(v.size()), idx.data(),
                         static_cast<int>(idx.size()));
}

TEST(OffscreenGlyphTest, ADrawnGlyphAtlasIsHeldAsCoverageAndStillTakesNewGlyphs) {
    // Two fonts given the same texts: one drawn each time, one never drawn. The drawn one's atlas
    // lets its white pixels go after the frame, takes new glyphs while they are gone, and gives
    // back the same pixels and the same frames as the one that kept them.
    const auto drawn = engine::Font::Load(TWIRLIX_FONT_PATH);
    const auto kept = engine::Font::Load(TWIRLIX_FONT_PATH);
    ASSERT_TRUE(drawn && kept);
    auto device = RenderDevice::CreateOffscreen(256, 64);
    auto reference = RenderDevice::CreateOffscreen(256, 64);
    const engine::TextSettings settings{.fontSize = 24, .align = engine::TextAlign::UpperLeft};
    // Each text begins with the one before it. Later rounds add new glyphs to an atlas whose
    // earlier ones were already drawn, and whose pixels have been let go by then.
    for (const char* text : {"Twirlix", "Twirlix 2027", "Twirlix 2027 ready?"}) {
        SCOPED_TRACE(text);
        const engine::TextLayout a = drawn->Layout(text, 256, 64, settings);
        const engine::TextLayout b = kept->Layout(text, 256, 64, settings);
        ASSERT_TRUE(a.atlas && b.atlas);
        device->BeginFrame(Color::Black());
        DrawText(*device, a, 4, 4);
        // The reference draws a copy of the pixels that cannot be let go.
        engine::TextLayout still = b;
        // Without a source the copy cannot be read again, so the reference device has to keep its
        // pixels. Touch gives the copy an identity of its own, apart from the atlas it came from,
        // and kept's own atlas is not drawn at all.
        auto pixels = std::make_shared<Image>(*b.atlas);
        pixels->source = nullptr;
        pixels->Touch();
        still.atlas = pixels;
        reference->BeginFrame(Color::Black());
        DrawText(*reference, still, 4, 4);
        const Shot shown = Capture(*device, "glyphs_let_go");
        const Shot wanted = Capture(*reference, "glyphs_kept");
        EXPECT_TRUE(shown.rgba == wanted.rgba) << "the text drawn differs";

        // Checked right after the one frame Capture ended. An atlas gives up its pixels sooner
        // than the held picture above, which still has them after its first frame.
        EXPECT_TRUE(a.atlas->PixelsLetGo()) << "the drawn atlas still holds its white pixels";
        const std::size_t texels = static_cast<std::size_t>(a.atlas->width) * a.atlas->height;
        // One byte of coverage per texel is left once the white pixels are gone. The font that was
        // not drawn holds four bytes of RGBA as well, so five: 100 texels would count as 100 bytes
        // here and 500 there.
        EXPECT_EQ(drawn->AtlasBytes(), texels);
        EXPECT_EQ(kept->AtlasBytes(), texels * 5);
        std::vector<std::uint8_t> back;  // read beside the image, which stays without them
        ASSERT_TRUE(a.atlas->source && a.atlas->source->Read(*a.atlas, back));
        EXPECT_TRUE(back == b.atlas->rgba) << "the atlas read again differs";
    }
}

TEST_F(OffscreenTest, BadDrawsAreReportedOnceAndLeaveTheFrameAlone) {
    LogCapture log;
    Image empty;
    Image torn(8, 8);
    // An 8x8 image needs 8 * 8 * 4 = 256 bytes. With 10 left its size and its data disagree, and
    // reading by width and height would run past the end.
    torn.rgba.resize(10);
    const DrawVertex v[3] = {
        {{0, 0}, Color::White(), {}}, {{64, 0}, Color::White(), {}}, {{0, 64}, Color::White(), {}}};
    // Index 3 is the first one past three vertices, the smallest mistake a range check has to
    // catch.
    const int outOfRange[3] = {0, 1, 3};
    const DrawVertex far[3] = {{{0, 0}, Color::White(), {}},
                               {{1e9f, 0}, Color::White(), {}},
                               {{0, std::nanf("")}, Color::White(), {}}};
    const int idx[3] = {0, 1, 2};
    Image fine = Solid(2, 2, {255, 255, 255, 255});

    // The second round repeats every bad call. The count of three after the loop therefore shows
    // that a kind of mistake is reported once for the device, not once per call or per frame.
    for (int round = 0; round < 2; ++round) {
        device->BeginFrame(kGrey);
        device->DrawImage(empty, {32, 32}, {64, 64}, 0, Color::White());
        device->DrawImage(torn, {32, 32}, {64, 64}, 0, Color::White());
        device->DrawImage(fine, {32, 32}, {std::nanf(""), 64}, 0, Color::White());
        device->DrawImage(fine, {32, 32}, {64, 64}, std::nanf(""), Color::White());
        device->DrawImage(fine, {32, 32}, {0, 64}, 0, Color::White());
        device->DrawImage(fine, {-1e30f, 32}, {64, 64}, 0, Color::White());
        device->DrawTriangles(nullptr, v, 3, outOfRange, 3);
        device->DrawTriangles(nullptr, far, 3, idx, 3);
        device->DrawTriangles(nullptr, nullptr, 3, idx, 3);
        // Two indices do not make a whole triangle, although each of them is in range.
        device->DrawTriangles(nullptr, v, 3, idx, 2);
        Shot s = Capture(*device, "bad");
        // The 64x64 draws would cover all four points, and (2, 2) and (10, 50) also lie inside the
        // triangle of v. A bad draw that got through would change at least one of them.
        for (auto [x, y] : {std::pair{2, 2}, {32, 32}, {10, 50}, {60, 60}})
            ExpectNear(s.At(x, y), {40, 60, 80}, "untouched");
    }
    EXPECT_EQ(log.diagnostics.size(), 3u) << "one line each for the image, index, position";
}

TEST_F(OffscreenTest, CaptureFailsWithoutMakingFolders) {
    device->BeginFrame(kGrey);
    std::string folder = ::testing::TempDir() + "twirlix_render_missing_folder";
    // A folder left by an earlier run would let the capture succeed, so it is removed first.
    std::filesystem::remove_all(folder);
    EXPECT_FALSE(device->CapturePng(folder + "/shot.png", 1));
    EXPECT_FALSE(std::filesystem::exists(folder));
    // CapturePng was called directly and not through Capture, so the test ends the frame itself,
    // also after the failed write.
    device->EndFrame();
}

TEST(OffscreenSizeTest, ImpossibleSizesAreClampedWithADiagnostic) {
    struct Case {
        int w, h, wantW, wantH;
    };
    // Each side is clamped on its own to 1..8192: 0 x -5 becomes 1 x 1, and 100000 x 20 keeps its
    // height. A size with two bad sides still gives a single line.
    for (Case c : {Case{0, -5, 1, 1}, Case{100000, 20, 8192, 20}, Case{3, 5, 3, 5}}) {
        LogCapture log;
        auto device = RenderDevice::CreateOffscreen(c.w, c.h);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->Width(), c.wantW);
        EXPECT_EQ(device->Height(), c.wantH);
        bool clamped = c.w != c.wantW || c.h != c.wantH;
        EXPECT_EQ(log.diagnostics.size(), clamped ? 1u : 0u) << c.w << "x" << c.h;
    }
}

TEST_F(OffscreenTest, ShrunkImagesAverageWhatTheyCover) {
    // Every eighth line white: shrunk eight times, each pixel should hold 1/8 of the light.
    // Sampling the full image would fall between the white lines and show black.
    struct Case {
        const char* name;
        bool columns;
        Vec2 size;
    };
    const Case cases[] = {
        {"columns, shrunk across", true, {8, 64}},
        {"rows, shrunk down", false, {64, 8}},
    };
    for (const Case& c : cases) {
        Image img(64, 64);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint8_t* p = img.Pixel(x, y);
                // Each box of eight lines holds one white and seven black, so the average is 255 /
                // 8, about 32. That is the value expected at all eight positions.
                std::uint8_t v = ((c.columns ? x : y) % 8 == 0) ? 255 : 0;
                p[0] = p[1] = p[2] = v;
                p[3] = 255;
            }
        device->BeginFrame(Color::Black());
        device->DrawImage(img, {32, 32}, c.size, 0, Color::White());
        Shot s = Capture(*device, "stripes");
        for (int i = 0; i < 8; ++i) {
            // Eight pixels centred on 32 are 28 to 35. The probe walks along the shrunk direction
            // and stays at 32 in the other.
            int x = c.columns ? 28 + i : 32, y = c.columns ? 32 : 28 + i;
            ExpectNear(s.At(x, y), {32, 32, 32}, std::string(c.name) + " at " + std::to_string(i),
                       8);
        }
    }
}

// A picture drawn far smaller than itself is averaged over large boxes of its pixels: sums that
// outgrow 32 bits must not wrap, on either side of where a narrower sum is used.
TEST_F(OffscreenTest, PicturesShrunkByHundredsAverageWithoutOverflow) {
    struct Case {
        int side;  // drawn at 4x4: boxes of (side / 4) squared pixels
        std::array<std::uint8_t, 4> rgba;
    };
    // Sums of colour times alpha reach 65536 * 255 * 255 = 4261478400 for the first case, which
    // just fits in 32 bits. The boxes at side 2048 have four times the pixels and go well past
    // that, so the cases lie on both sides of the limit.
    const Case cases[] = {
        {1024, {255, 254, 1, 255}},  // boxes of 65536 pixels
        {2048, {255, 254, 1, 255}},  // 262144
        {2048, {255, 9, 128, 128}},  // half clear
    };
    for (const Case& c : cases) {
        const Image big = Solid(c.side, c.side, c.rgba);
        device->BeginFrame(Color::Black());
        device->DrawImage(big, {16, 16}, {4, 4}, 0, Color::White());
        const Shot s = Capture(*device, "shrunk" + std::to_string(c.side));
        const int a = c.rgba[3];
        // What is left over black after blending: colour times alpha. In the half-clear case 255,
        // 9 and 128 at alpha 128 become 128, 4 and 64.
        const Rgb want{c.rgba[0] * a / 255, c.rgba[1] * a / 255, c.rgba[2] * a / 255};
        ExpectNear(s.At(15, 15), want, std::to_string(c.side) + " shrunk", 1);
    }
}

TEST_F(OffscreenTest, ShrinkingWeighsColourByAlpha) {
    // Opaque red beside transparent green: the shrunk edge is red at half strength, not brown.
    Image img(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            // Squares of 2x2 texels. Drawn at 16x16 each pixel averages a 4x4 box, which holds two
            // red and two clear squares, so alpha comes out at one half. Averaging colour without
            // alpha would let the hidden green in and give about (64, 64, 0).
            bool red = (x / 2 + y / 2) % 2 == 0;
            p[0] = red ? 255 : 0;
            p[1] = red ? 0 : 255;
            p[2] = 0;
            p[3] = red ? 255 : 0;
        }
    device->BeginFrame(Color::Black());
    device->DrawImage(img, {32, 32}, {16, 16}, 0, Color::White());
    Shot s = Capture(*device, "alpha_weighted");
    ExpectNear(s.At(32, 32), {128, 0, 0}, "checker of red and nothing", 8);
}

// Smoothness at the game's full size with its 256x256 circle: drawn big and enlarged, and small
// at a fraction of its size, turned. Each disc is compared with its ideal coverage, and the
// picture is kept in the temp folder for a look by eye.
TEST(OffscreenQualityTest, CircleEdgesAreSmoothAtFullSize) {
    auto device = RenderDevice::CreateOffscreen(1080, 1920);
    Image disc = AntialiasedDisc(256);
    struct Case {
        const char* name;
        Vec2 centre;
        float diameter, angle;
    };
    const Case cases[] = {
        {"enlarged, turned", {540, 500}, 800, 17},
        {"a fifth, turned", {200, 1300}, 48, 23},
        {"a tenth", {400, 1300}, 24, 0},
        {"a third, turned", {700, 1300}, 96, 40},
    };
    device->BeginFrame(Color::Black());
    for (const Case& c : cases)
        device->DrawImage(disc, c.centre, {c.diameter, c.diameter}, c.angle, Color::White());
    Shot s = Capture(*device, "circles");
    // Stops here if the picture has another size, as the positions computed below would then point
    // at the wrong pixels.
    ASSERT_EQ(s.w, 1080);
    for (const Case& c : cases) {
        // The disc's edge sits one texel in from the image border.
        float r = c.diameter * 0.5f * (1.0f - 2.0f / 256.0f);
        // At 800 px one texel covers 3.125 pixels, so the one-texel soft edge is that wide on
        // screen too. Shrunk discs keep a ramp of one pixel, the narrowest a smooth edge can be.
        float ramp = std::max(1.0f, c.diameter / 256.0f);  // enlarging widens the soft edge
        float worst = 0;
        int reach = static_cast<int>(r) + 3;
        for (int y = -reach; y <= reach; ++y)
            for (int x = -reach; x <= reach; ++x) {
                int px = static_cast<int>(c.centre.x) + x, py = static_cast<int>(c.centre.y) + y;
                float d = std::hypot(px + 0.5f - c.centre.x, py + 0.5f - c.centre.y);
                float want = Clamp01((r - d) / ramp + 0.5f);
                // White on black makes any channel the coverage itself. The square walked reaches
                // about 3 px past the radius, so paint outside the disc counts as an error as
                // well.
                worst = std::max(worst, std::fabs(s.At(px, py).g / 255.0f - want));
            }
        // Jagged or flattened edges are off by more than half a pixel's coverage.
        EXPECT_LT(worst, 0.3f) << c.name;
    }
}

// The straightforward per-pixel drawing the device's image pass was first written as, kept to
// check the faster pass against: every pixel of the bounding rows tested for coverage, each
// texel coordinate clamped, every channel blended on its own. It draws into XRGB words.
namespace plain {

// How often the side can be halved while staying at least as long as it is drawn. 160 drawn at 53
// gives 1, as 80 is enough and 40 is not; an enlarged side gives 0. Treating sizes below one pixel
// as 1 stops the halving before the side reaches 0.
int Halvings(int side, float drawn) {
    int k = 0;
    while (k < 30 && (side >> (k + 1)) >= std::max(drawn, 1.0f)) ++k;
    return k;
}

// Area average of the image into w x h straight RGBA, colour weighted by alpha.
std::vector<std::uint8_t> Reduce(const Image& src, int w, int h) {
    std::vector<std::uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Integer bounds share out the source rows without gaps, as each box ends where the next
        // begins. For 23 rows into 11, row 5 covers source rows 10 and 11. The max keeps at least
        // one row in a box, and 64 bits keep the product from overflowing.
        int y0 = static_cast<int>(static_cast<std::int64_t>(y) * src.height / h);
        int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(y + 1) * src.height / h));
        for (int x = 0; x < w; ++x) {
            int x0 = static_cast<int>(static_cast<std::int64_t>(x) * src.width / w);
            int x1 = std::max(x0 + 1,
                              static_cast<int>(static_cast<std::int64_t>(x + 1) * src.width / w));
            // flat is the unweighted colour sum, needed when a whole box is clear: alpha is then 0
            // and could not be divided by. All are 64 bits wide, as large boxes outgrow 32.
            std::uint64_t weighted[3] = {0, 0, 0}, flat[3] = {0, 0, 0}, alpha = 0, n = 0;
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint8_t* p = src.Pixel(sx, sy);
                    for (int c = 0; c < 3; ++c) {
                        weighted[c] += std::uint64_t{p[c]} * p[3];
                        flat[c] += p[c];
                    }
                    alpha += p[3];
                    ++n;
                }
            std::uint8_t* d = &out[(static_cast<size_t>(y) * w + x) * 4];
            // Adding half the divisor rounds to nearest. An opaque red texel beside a clear green
            // one gives pure red, since green has weight 0, and an alpha of (255 + 1) / 2 = 128.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>(alpha > 0 ? (weighted[c] + alpha / 2) / alpha
                                                           : (flat[c] + n / 2) / n);
            d[3] = static_cast<std::uint8_t>((alpha + n / 2) / n);
        }
    }
    return out;
}

// Premultiplied, so that mixing neighbours in LerpTexel cannot bring in the hidden colour of clear
// texels.
struct Texels {
    int width = 0, height = 0;
    std::vector<std::uint32_t> px;  // premultiplied, r | g << 8 | b << 16 | a << 24
};

Texels Premultiply(const std::uint8_t* rgba, int w, int h) {
    Texels t{w, h, std::vector<std::uint32_t>(static_cast<size_t>(w) * h)};
    for (size_t i = 0; i < t.px.size(); ++i) {
        const std::uint8_t* p = rgba + i * 4;
        std::uint32_t a = p[3];
        // Adding 127 rounds to nearest: 200 at alpha 128 becomes 100. The result is at most alpha,
        // so a colour byte cannot spill into the next one when the four are packed.
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        t.px[i] = pm(p[0]) | (pm(p[1]) << 8) | (pm(p[2]) << 16) | (a << 24);
    }
    return t;
}

// Mixes two packed texels, with w from 0 to 255 as the share of b in 256ths. Two channels are
// worked on at once, 16 bits apart; the weights add up to 256, so a sum is at most 255 * 256 and
// does not carry over. 200 and 100 at w = 64 give 175.
std::uint32_t LerpTexel(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t iw = 256 - w;
    std::uint32_t rb = (((a & 0x00FF00FFu) * iw + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    std::uint32_t ag = (((a >> 8) & 0x00FF00FFu) * iw + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return rb | ag;
}

// Cuts the pixels lo to hi - 1 of a row down to those where a * x + b is within limit of 0, x
// being the pixel centre's distance from c. Rounding goes outwards, so a pixel too many may stay
// and DrawQuad's coverage test drops it. With a = 1, b = 0, limit 20.5 and c = 120 it leaves 99 to
// 140.
void NarrowSpan(float a, float b, float limit, float c, int* lo, int* hi) {
    // The value hardly changes along the row, so the row is wholly in or wholly out, and dividing
    // by a would blow up. An empty span is marked by hi equal to lo.
    if (std::fabs(a) < 1e-6f) {
        if (std::fabs(b) >= limit) *hi = *lo;
        return;
    }
    float e0 = (-limit - b) / a, e1 = (limit - b) / a;
    // A negative a meets the upper limit first, so the ends have to be put in order.
    if (e0 > e1) std::swap(e0, e1);
    *lo = std::max(*lo, static_cast<int>(std::floor(e0 + c - 0.5f)));
    *hi = std::min(*hi, static_cast<int>(std::ceil(e1 + c - 0.5f)) + 1);
}

// Stands in for the device's frame. The clip's x1 and y1 are the first column and row outside,
// unlike the x, y, width, height that SetClipRect takes.
struct Screen {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;  // r << 16 | g << 8 | b
    std::array<int, 4> clip{};      // x0, y0, x1, y1
    void Clear(Color c) {
        auto byte = [](float v) {
            return static_cast<std::uint32_t>(std::lround(Clamp01(v) * 255));
        };
        std::fill(px.begin(), px.end(), byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b));
        // Opens the clip to the whole screen, as BeginFrame does on the device, so a case's clip
        // has to be set after Clear.
        clip = {0, 0, w, h};
    }
};

// For each row it finds the span that may be covered, then turns each pixel centre into a position
// along the picture's own axes. From that come the coverage, the four texels to mix and the blend
// over the frame. Both sizes must be nonzero, as they are divided by; DrawImage has checked that.
void DrawQuad(Screen& t, const Texels& tex, Vec2 centre, Vec2 size, float angleCcwDeg, Color tint) {
    float hw = std::fabs(size.x) * 0.5f, hh = std::fabs(size.y) * 0.5f;
    float rad = angleCcwDeg * kDegToRad;
    float c = std::cos(rad), s = std::sin(rad);
    // The picture's rightward and downward directions on a screen whose y grows down. At 90
    // degrees ax is (0, -1), so the right end points up, which is a counter-clockwise turn.
    const Vec2 ax{c, -s}, ay{s, c};
    const float texPerU = tex.width / (2 * hw), texPerV = tex.height / (2 * hh);
    // Half the width and height of the upright box around the turned picture, plus one pixel for
    // the soft edge.
    const float ex = hw * std::fabs(c) + hh * std::fabs(s) + 1;
    const float ey = hw * std::fabs(s) + hh * std::fabs(c) + 1;
    int y0 = std::max(t.clip[1], static_cast<int>(std::floor(centre.y - ey)));
    int y1 = std::min(t.clip[3], static_cast<int>(std::ceil(centre.y + ey)));
    int bx0 = std::max(t.clip[0], static_cast<int>(std::floor(centre.x - ex)));
    int bx1 = std::min(t.clip[2], static_cast<int>(std::ceil(centre.x + ex)));
    if (y0 >= y1 || bx0 >= bx1) return;
    const float ta = Clamp01(tint.a);
    // Tint factors in 256ths, with 256 for 1 so that white leaves a value unchanged after the
    // shift by 8. The colours take the tint's alpha in as well, because the texels they multiply
    // are premultiplied.
    const int ma = static_cast<int>(std::lround(ta * 256));
    const int mr = static_cast<int>(std::lround(Clamp01(tint.r) * ta * 256));
    const int mg = static_cast<int>(std::lround(Clamp01(tint.g) * ta * 256));
    const int mb = static_cast<int>(std::lround(Clamp01(tint.b) * ta * 256));
    const int maxX = tex.width - 1, maxY = tex.height - 1;
    for (int y = y0; y < y1; ++y) {
        const float py = y + 0.5f - centre.y;
        int x0 = bx0, x1 = bx1;
        // The extra half pixel is the outer part of the soft edge, where coverage runs down to 0.
        NarrowSpan(ax.x, py * ax.y, hw + 0.5f, centre.x, &x0, &x1);
        NarrowSpan(ay.x, py * ay.y, hh + 0.5f, centre.x, &x0, &x1);
        if (x0 >= x1) continue;
        std::uint32_t* row = &t.px[static_cast<size_t>(y) * t.w];
        float px = x0 + 0.5f - centre.x;
        float u = px * ax.x + py * ax.y, v = px * ay.x + py * ay.y;
        float tx = (u + hw) * texPerU, ty = (v + hh) * texPerV;
        float dtx = ax.x * texPerU, dty = ay.x * texPerV;
        // Mirroring reverses the texel position and its step and leaves u and v alone, so the
        // outline and its coverage are the same as without it.
        if (size.x < 0) {
            tx = tex.width - tx;
            dtx = -dtx;
        }
        if (size.y < 0) {
            ty = tex.height - ty;
            dty = -dty;
        }
        // Texel positions in 16.16 fixed point. The half is taken off because texel centres lie at
        // .5: position 3.25 becomes 2.75, which is texel 2 with a weight of 192 / 256 towards
        // texel 3.
        std::int32_t fx = static_cast<std::int32_t>(std::lround((tx - 0.5f) * 65536.0f));
        std::int32_t fy = static_cast<std::int32_t>(std::lround((ty - 0.5f) * 65536.0f));
        const std::int32_t dfx = static_cast<std::int32_t>(std::lround(dtx * 65536.0f));
        const std::int32_t dfy = static_cast<std::int32_t>(std::lround(dty * 65536.0f));
        // The steps belong in the loop header, so that a pixel skipped by continue still moves the
        // position on.
        for (int x = x0; x < x1; ++x, u += ax.x, v += ay.x, fx += dfx, fy += dfy) {
            // Distance to the nearest edge in pixels, plus a half. A centre right on the edge gets
            // 0.5, half coverage, and one half a pixel or more inside gets the full 1.
            float cu = hw + 0.5f - std::fabs(u), cv = hh + 0.5f - std::fabs(v);
            if (cu <= 0 || cv <= 0) continue;
            int cover = static_cast<int>(std::min(cu, 1.0f) * std::min(cv, 1.0f) * 256);
            if (cover <= 0) continue;
            // The shift rounds down below zero too: -0.25 gives texel -1 with weight 192. at then
            // clamps the index, so the border texel is repeated outwards.
            int ix = fx >> 16, iy = fy >> 16;
            std::uint32_t wx = static_cast<std::uint32_t>(fx >> 8) & 0xFF;
            std::uint32_t wy = static_cast<std::uint32_t>(fy >> 8) & 0xFF;
            auto at = [&](int xx, int yy) {
                return tex.px[static_cast<size_t>(std::clamp(yy, 0, maxY)) * tex.width +
                              std::clamp(xx, 0, maxX)];
            };
            std::uint32_t texel = LerpTexel(LerpTexel(at(ix, iy), at(ix + 1, iy), wx),
                                            LerpTexel(at(ix, iy + 1), at(ix + 1, iy + 1), wx), wy);
            std::uint32_t a = ((texel >> 24) * ((ma * cover) >> 8)) >> 8;
            std::uint32_t r = ((texel & 0xFF) * ((mr * cover) >> 8)) >> 8;
            std::uint32_t g = (((texel >> 8) & 0xFF) * ((mg * cover) >> 8)) >> 8;
            std::uint32_t b = (((texel >> 16) & 0xFF) * ((mb * cover) >> 8)) >> 8;
            // Premultiplied source over the frame. Adding 128, multiplying by 257 and shifting by
            // 16 divides by 255 with rounding: 80 kept at 127 gives 40. The min catches a sum that
            // rounding carries past 255.
            std::uint32_t keep = 255 - a, d = row[x];
            auto over = [keep](std::uint32_t src, std::uint32_t dst) {
                return std::min(255u, src + (((dst * keep + 128) * 257) >> 16));
            };
            row[x] =
                over(r, (d >> 16) & 0xFF) << 16 | over(g, (d >> 8) & 0xFF) << 8 | over(b, d & 0xFF);
        }
    }
}

// The checks and level choice in front of the pixel pass.
void DrawImage(Screen& t, const Image& image, Vec2 centre, Vec2 size, float angle, Color tint) {
    float w = std::fabs(size.x), h = std::fabs(size.y);
    // Written as a negated test so that a NaN size is turned away as well. A tint alpha that
    // rounds to 0 in 255ths draws nothing.
    if (!(w > 0 && h > 0) || std::lround(Clamp01(tint.a) * 255.0f) == 0) return;
    // Radius of the circle round the picture, which holds it at any angle, so the off-screen test
    // needs no turned corners.
    float reach = 0.5f * std::sqrt(w * w + h * h);
    if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > t.w ||
        centre.y - reach > t.h)
        return;
    // Width and height are halved independently: a 64x64 picture drawn at 20x130 is sampled from a
    // 32x64 copy.
    int kx = Halvings(image.width, w), ky = Halvings(image.height, h);
    float turn = Repeat(angle, 360.0f);
    // A result of exactly 360 is the same as no turn and is drawn as one.
    if (turn == 360.0f) turn = 0.0f;
    int lw = std::max(1, image.width >> kx), lh = std::max(1, image.height >> ky);
    // At full size the averaging would change nothing, so it is skipped. The vector Reduce returns
    // lives until the end of the statement, long enough for Premultiply to read it.
    Texels tex = lw == image.width && lh == image.height
                     ? Premultiply(image.rgba.data(), lw, lh)
                     : Premultiply(Reduce(image, lw, lh).data(), lw, lh);
    DrawQuad(t, tex, centre, size, turn, tint);
}

}  // namespace plain

// Colour and alpha that change from texel to texel, with flat, empty and opaque patches as in
// the game's art, so filtering, skipping and blending all show.
Image Patterned(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.Pixel(x, y);
            std::uint32_t ux = static_cast<std::uint32_t>(x), uy = static_cast<std::uint32_t>(y);
            // Unsigned arithmetic wraps in a defined way, so this noise is the same on each run
            // and a failure can be repeated.
            std::uint32_t n = (ux * 73856093u ^ uy * 19349663u) * 2654435761u;
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<std::uint8_t>(n >> 24);
            p[2] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
            // Patches of 5x7 texels cycle through clear, solid and two with noisy alpha. Clear
            // ones keep their colour bytes, so a pass that lets hidden colour through is found
            // out.
            bool empty = (x / 5 + y / 7) % 4 == 0, solid = (x / 5 + y / 7) % 4 == 1;
            p[3] = empty ? 0 : solid ? 255 : static_cast<std::uint8_t>(n >> 16);
            // Comes last because it overrides: in the lower half four columns out of every twelve
            // turn opaque grey, giving long even runs beside the noise.
            if ((x / 4) % 3 == 2 && y > h / 2) p[0] = p[1] = p[2] = 200, p[3] = 255;
        }
    return img;
}

TEST(OffscreenImagePassTest, DrawsWhatThePlainPerPixelPassDraws) {
    constexpr int kW = 240, kH = 180;
    auto device = RenderDevice::CreateOffscreen(kW, kH);
    ASSERT_NE(device, nullptr);
    // 37x23 does not halve evenly, which tests the uneven boxes, while 160x96 and 64x64 do.
    const Image small = Patterned(37, 23), big = Patterned(160, 96), square = Patterned(64, 64);
    const Image backdrop = Patterned(kW, kH);
    struct Case {
        const char* name;
        const Image* image;
        Vec2 centre, size;
        float angle;
        Color tint;
        std::optional<std::array<int, 4>> clip;
    };
    const Color white = Color::White();
    const Case cases[] = {
        {"upright, enlarged", &small, {120, 90}, {150, 97}, 0, white, {}},
        {"upright, fractional centre", &small, {100.3f, 80.7f}, {61.5f, 40.2f}, 0, white, {}},
        {"upright, at its own size", &big, {120.5f, 90.5f}, {160, 96}, 0, white, {}},
        {"shrunk a little", &big, {110, 95}, {118.4f, 71.1f}, 0, white, {}},
        {"shrunk to a smaller copy", &big, {120, 90}, {53, 29}, 0, white, {}},
        {"shrunk across only", &square, {120, 90}, {20, 130}, 0, white, {}},
        {"turned a little", &small, {120, 90}, {150, 97}, 7.5f, white, {}},
        {"turned", &big, {121.2f, 88.9f}, {140, 84}, 33, white, {}},
        {"quarter turn", &small, {120, 90}, {120, 80}, 90, white, {}},
        {"half turn", &small, {119.5f, 90}, {120, 80}, 180, white, {}},
        {"three quarters", &big, {120, 90}, {150, 90}, 270, white, {}},
        {"turned backwards", &square, {120, 90}, {100, 100}, -123.4f, white, {}},
        {"mirrored across", &small, {120, 90}, {-150, 97}, 0, white, {}},
        {"mirrored down", &small, {120, 90}, {150, -97}, 0, white, {}},
        {"mirrored both, turned", &big, {120, 90}, {-140, -84}, 61, white, {}},
        {"coloured tint", &small, {120, 90}, {150, 97}, 12, Color(0.9f, 0.4f, 0.2f), {}},
        {"translucent tint", &big, {120, 90}, {150, 90}, 0, Color(0.97f, 0.96f, 0.94f, 0.37f), {}},
        {"shadow", &square, {130, 100}, {172.8f, 172.8f}, 270, Color(0, 0, 0, 0.12f), {}},
        {"clipped", &big, {120, 90}, {150, 90}, 20, white, std::array<int, 4>{50, 40, 90, 70}},
        {"upright, clipped",
         &small,
         {120, 90},
         {150, 97},
         0,
         white,
         std::array<int, 4>{61, 33, 77, 101}},
        {"off the left and top", &big, {10, 5}, {150, 90}, 15, white, {}},
        {"off the right and bottom", &small, {230, 175}, {150, 97}, 0, white, {}},
        {"under a pixel", &small, {40.4f, 30.6f}, {0.7f, 0.4f}, 0, white, {}},
        {"a few pixels, turned", &small, {60, 50}, {3.3f, 2.1f}, 45, white, {}},
        {"far bigger than the screen", &small, {120, 90}, {3000, 2000}, 3, white, {}},
        {"thin line", &square, {120, 90}, {200, 1.5f}, 10, white, {}},
    };
    // The clip is empty here and nothing could be drawn; Clear opens it at the start of each case.
    plain::Screen want{kW, kH, std::vector<std::uint32_t>(static_cast<size_t>(kW) * kH), {}};
    for (const Case& c : cases) {
        // Over a busy opaque backdrop, so blending shows what is kept of the frame.
        device->BeginFrame(kGrey);
        want.Clear(kGrey);
        // Drawn before the clip is set, so the backdrop fills the frame in both pictures and the
        // clipped cases can be checked outside their clip as well.
        device->DrawImage(backdrop, {kW / 2.0f, kH / 2.0f}, {kW, kH}, 0, Color(1, 1, 1, 0.6f));
        plain::DrawImage(want, backdrop, {kW / 2.0f, kH / 2.0f}, {kW, kH}, 0, Color(1, 1, 1, 0.6f));
        if (c.clip) {
            device->SetClipRect(c.clip);
            const auto& r = *c.clip;
            // From x, y, width, height to two corners: {50, 40, 90, 70} becomes {50, 40, 140,
            // 110}.
            want.clip = {r[0], r[1], r[0] + r[2], r[1] + r[3]};
        }
        device->DrawImage(*c.image, c.centre, c.size, c.angle, c.tint);
        plain::DrawImage(want, *c.image, c.centre, c.size, c.angle, c.tint);
        Shot s = Capture(*device, "image_pass");
        ASSERT_EQ(s.w, kW);
        int worst = 0, off = 0, wx = 0, wy = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                std::uint32_t p = want.px[static_cast<size_t>(y) * kW + x];
                Rgb got = s.At(x, y);
                int d = std::max({std::abs(got.r - static_cast<int>(p >> 16 & 0xFF)),
                                  std::abs(got.g - static_cast<int>(p >> 8 & 0xFF)),
                                  std::abs(got.b - static_cast<int>(p & 0xFF))});
                if (d > 0) ++off;
                if (d > worst) worst = d, wx = x, wy = y;
            }
        // Two separate limits: no channel may be off by more than 2, and at most 240 * 180 / 200 =
        // 216 pixels may be off at all. The second one catches a small error spread over the whole
        // picture.
        EXPECT_LE(worst, 2) << c.name << ": worst at " << wx << "," << wy;
        EXPECT_LE(off, kW * kH / 200) << c.name << ": pixels off by any amount";
    }
}

// Fans of half-clear triangles over a square: a pixel drawn twice where two triangles meet would
// be lighter, one missed darker. Every pixel of the square must get exactly one blend.
TEST(OffscreenTriangleTest, TrianglesSharingAnEdgeDrawEachOfItsPixelsOnce) {
    struct Case {
        const char* name;
        Vec2 centre;  // of the fan; edges through pixel centres where it sits on one
        float left, top, side;
    };
    const Case cases[] = {
        {"fan from a pixel corner", {32, 32}, 8, 8, 48},
        {"fan from a pixel centre, edges through centres", {32.5f, 32.5f}, 8.5f, 8.5f, 48},
        {"fan from an odd place", {29.3f, 35.8f}, 8, 8, 48},
    };
    for (const Case& c : cases) {
        auto device = RenderDevice::CreateOffscreen(64, 64);
        ASSERT_NE(device, nullptr);
        // One blend over black gives about 128, a second one would give about 191 and none gives
        // 0, so the green value tells how often a pixel was drawn.
        const Color half(1, 1, 1, 0.5f);
        const float l = c.left, t = c.top, r = c.left + c.side, b = c.top + c.side;
        const Vec2 rim[8] = {{l, t}, {(l + r) / 2, t}, {r, t}, {r, (t + b) / 2},
                             {r, b}, {(l + r) / 2, b}, {l, b}, {l, (t + b) / 2}};
        std::vector<DrawVertex> v{{c.centre, half, {}}};
        for (Vec2 p : rim) v.push_back({p, half, {}});
        std::vector<int> idx;
        // Vertex 0 is the centre and 1 to 8 are the rim. The remainder closes the fan: the last
        // triangle is 0, 8, 1.
        for (int i = 0; i < 8; ++i) idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % 8});
        device->BeginFrame(Color::Black());
        device->DrawTriangles(nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                              static_cast<int>(idx.size()));
        Shot s = Capture(*device, "fan");
        ASSERT_EQ(s.w, 64);
        int wrong = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const bool in = px > l && px < r && py > t && py < b;
                // With the square at 8.5 pixel centres lie right on its outline. Those may be
                // drawn or left out, so 0 and 128 both pass there, but a double blend does not.
                const bool onOutline =
                    !in && px >= l && px <= r && py >= t && py <= b;  // either side may take it
                const int g = s.At(x, y).g;
                if (onOutline ? std::abs(g - 128) > 1 && g != 0 : std::abs(g - (in ? 128 : 0)) > 1)
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << c.name;
    }
}

// A picture drawn as two triangles, or as a fan filled all the way round, shows what the same
// picture drawn as an image shows inside its edges (images antialias their edges, triangles not).
TEST(OffscreenTriangleTest, APictureAsTrianglesShowsWhatItShowsAsAnImage) {
    const Image picture = Patterned(40, 30);
    // Position off the pixel grid and both sides enlarged 2.5 times, so the texel positions of the
    // two ways of drawing have to agree between texels and not just on them.
    const float l = 10.25f, t = 20.5f, w = 100, h = 75;
    auto image = RenderDevice::CreateOffscreen(128, 128);
    auto triangles = RenderDevice::CreateOffscreen(128, 128);
    ASSERT_TRUE(image && triangles);
    image->BeginFrame(kGrey);
    image->DrawImage(picture, {l + w / 2, t + h / 2}, {w, h}, 0, Color(1, 0.8f, 0.6f, 0.9f));
    const Shot want = Capture(*image, "as_image");
    const Color tint(1, 0.8f, 0.6f, 0.9f);
    // Centre first, then the rim clockwise from the top, as a picture filled round is drawn.
    const std::vector<DrawVertex> fan = {{{l + w / 2, t + h / 2}, tint, {0.5f, 0.5f}},
                                         {{l + w / 2, t}, tint, {0.5f, 0}},
                                         {{l + w, t}, tint, {1, 0}},
                                         {{l + w, t + h}, tint, {1, 1}},
                                         {{l, t + h}, tint, {0, 1}},
                                         {{l, t}, tint, {0, 0}},
                                         {{l + w / 2, t}, tint, {0.5f, 0}}};
    // The top middle is in the list twice, as vertices 1 and 6, so the fifth triangle can close
    // the round without wrapping the index.
    const std::vector<int> fanIdx = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5, 0, 5, 6};
    triangles->BeginFrame(kGrey);
    triangles->DrawTriangles(&picture, fan.data(), static_cast<int>(fan.size()), fanIdx.data(),
                             static_cast<int>(fanIdx.size()));
    const Shot got = Capture(*triangles, "as_triangles");
    int worst = 0;
    // Stays two pixels inside the rectangle, past the soft edge that only the image has.
    for (int y = static_cast<int>(t) + 2; y < static_cast<int>(t + h) - 2; ++y)
        for (int x = static_cast<int>(l) + 2; x < static_cast<int>(l + w) - 2; ++x) {
            const Rgb a = want.At(x, y), b = got.At(x, y);
            worst =
                std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    EXPECT_LE(worst, 1);
    ExpectNear(got.At(5, 5), {40, 60, 80}, "outside", 0);
}

// name becomes the test's suffix through the generator at the end of the file, so it has to be
// unique and made of characters GoogleTest accepts in a name.
struct EnvCase {
    const char* name;
    const char* driver;  // SDL_VIDEODRIVER, or null to leave it unset
};

// Takes the display variables away for one test and puts them back afterwards. The environment
// belongs to the whole process, so a change left behind would reach the tests that run later.
class DisplayProbeTest : public ::testing::TestWithParam<EnvCase> {
  protected:
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
            const char* v = std::getenv(name);
            // Copied into a string, because the pointer from getenv may stop being valid once the
            // variable is changed below. An unset variable is kept as nullopt, apart from one set
            // to nothing.
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (GetParam().driver)
            setenv("SDL_VIDEODRIVER", GetParam().driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // GoogleTest calls this after a failed check too. Variables that were unset before are unset
    // again and not left as empty strings.
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_P(DisplayProbeTest, NoDisplayMeansNoWindowAndAReason) {
    LogCapture quiet;
    EXPECT_FALSE(HasDisplay());
    std::string why;
    // Asked for a reason, the failed call has to write one. The same call further down passes null
    // for it, so the reason must be optional.
    EXPECT_EQ(RenderDevice::CreateWindow(WindowOptions{}, &why), nullptr);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(RenderDevice::CreateWindow(WindowOptions{}, nullptr), nullptr);
    // Offscreen drawing does not care.
    EXPECT_NE(RenderDevice::CreateOffscreen(8, 8), nullptr);
}

// SDL's dummy and offscreen drivers start without a screen but show nothing, so they must not
// count as a display. x11 names a real one that has no DISPLAY to connect to.
INSTANTIATE_TEST_SUITE_P(Drivers, DisplayProbeTest,
                         ::testing::Values(EnvCase{"dummy", "dummy"},
                                           EnvCase{"offscreen", "offscreen"},
                                           EnvCase{"x11", "x11"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
