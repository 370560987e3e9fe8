// Drawing: sprite order and placement through the camera, UI images, fills and texts, checked
// on captured pixels of a small offscreen screen.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_system.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/render_device.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "platform/world.h"

using namespace engine;

namespace {

// A captured picture, four bytes per pixel, rows from the top down. In a 108 pixel wide picture,
// At(54, 96) reads from byte (96 * 108 + 54) * 4 = 41688. At does not check its arguments, so x
// and y must lie inside w and h.
struct Pixels {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    Color At(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
        return Color::Bytes(p[0], p[1], p[2], p[3]);
    }
};

// Makes a one-coloured image. Channels must lie in 0 to 1, and the conversion cuts off the
// fraction: 0.5 becomes 127, while the 0 and 1 used by the constants below convert exactly.
std::shared_ptr<const Image> Solid(int w, int h, Color c) {
    auto img = std::make_shared<Image>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img->Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(c.r * 255);
            p[1] = static_cast<std::uint8_t>(c.g * 255);
            p[2] = static_cast<std::uint8_t>(c.b * 255);
            p[3] = static_cast<std::uint8_t>(c.a * 255);
        }
    return img;
}

constexpr Color kRed{1, 0, 0}, kBlue{0, 0, 1}, kGreen{0, 1, 0};

// Sets up a world with a camera, the UI and the drawing on a small offscreen screen. Tests place
// objects, call Shot to run a frame and get its pixels, then probe single points whose colour
// tells which object ended up on top.
class DrawTest : public ::testing::Test {
  protected:
    // A tenth of a 1080x1920 canvas on each side, so ten canvas units make one pixel in the UI
    // tests.
    DrawTest() : device(RenderDevice::CreateOffscreen(108, 192)), draw(device.get()) {}
    void SetUp() override {
        World::SetCurrent(&world);
        world.AddSystem(&ui);
        world.AddSystem(&draw);
        Object& camObj = world.CreateObject("Main Camera");
        camObj.tag = "MainCamera";
        camObj.SetPosition({0, 0, -10});
        camera = camObj.Add<Camera>();
        camera->background = Color::Black();
    }
    void TearDown() override {
        // Objects go while their world is still current and both systems still exist; only then is
        // the current world cleared.
        world.DestroyEverything();
        World::SetCurrent(nullptr);
    }
    // Runs a frame and returns its pixels.
    Pixels Shot(const std::string& name, int factor = 1) {
        // The order matters: Frame draws, CapturePng reads that frame's picture, and Present
        // closes the frame so that the next Shot can begin another.
        world.Frame(1.0 / 60);
        // The process number keeps test processes running side by side from overwriting each
        // other's pictures.
        std::string path = ::testing::TempDir() + "twirlix_test_draw_" +
                           std::to_string(::getpid()) + "_" + name + ".png";
        Pixels px;
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so works only in
        // void functions.
        EXPECT_TRUE(draw.CapturePng(path, factor));
        draw.Present();
        int n = 0;
        // The last argument asks for four channels whatever the file holds, which is what At
        // counts on; n receives the file's own channel count.
        std::uint8_t* data = stbi_load(path.c_str(), &px.w, &px.h, &n, 4);
        if (!data) {
            ADD_FAILURE() << "cannot read " << path;
            return px;
        }
        // The pixels are copied because the buffer belongs to stb_image and is freed on the next
        // line.
        px.rgba.assign(data, data + static_cast<size_t>(px.w) * px.h * 4);
        stbi_image_free(data);
        return px;
    }
    // The size is in world units and does not depend on the 8x8 image. At 19.2 pixels per unit,
    // the default 2 covers about 38 pixels, or 19 to each side of the centre.
    SpriteRenderer* MakeSprite(const char* name, Vec3 pos, Color c, float size = 2) {
        Object& o = world.CreateObject(name);
        o.SetPosition(pos);
        auto* r = o.Add<SpriteRenderer>();
        r->sprite.image = Solid(8, 8, c);
        r->size = {size, size};
        return r;
    }

    // Members are built in this order and destroyed in reverse. The device must come before the
    // draw system, whose constructor takes its pointer, and the world outlives the systems added
    // to it.
    World world;
    std::unique_ptr<RenderDevice> device;
    DrawSystem draw;
    UiSystem ui;
    Camera* camera = nullptr;
};

// The tolerance of 0.06 is about 15 steps of 255, enough for rounding in blending and in the
// picture file. Alpha is not compared.
void ExpectColor(Color got, Color want, const std::string& where) {
    EXPECT_NEAR(got.r, want.r, 0.06f) << where;
    EXPECT_NEAR(got.g, want.g, 0.06f) << where;
    EXPECT_NEAR(got.b, want.b, 0.06f) << where;
}

// ---------------------------------------------------------------- camera

TEST_F(DrawTest, CameraMapsWorldUnitsToPixelsAndBack) {
    // 192 px over 10 units; the camera sits at the centre of the screen.
    EXPECT_FLOAT_EQ(camera->PixelsPerUnit(), 19.2f);
    EXPECT_FLOAT_EQ(camera->Aspect(), 108.0f / 192.0f);
    // World y grows upwards and screen y downwards, so two units up gives 96 - 2 * 19.2 = 57.6.
    // The z of 5 has no effect on where the point lands.
    Vec2 px = camera->WorldToScreen({1, 2, 5});
    EXPECT_NEAR(px.x, 54 + 19.2f, 1e-4f);
    EXPECT_NEAR(px.y, 96 - 38.4f, 1e-4f);
    Vec3 back = camera->ScreenToWorld(px);
    EXPECT_NEAR(back.x, 1, 1e-5f);
    EXPECT_NEAR(back.y, 2, 1e-5f);
    // With the camera moved to x = 3, a point at x = 3 must land in the middle column again.
    camera->object().SetPosition({3, 0, -10});
    EXPECT_NEAR(camera->WorldToScreen({3, 0, 0}).x, 54, 1e-4f);
}

TEST_F(DrawTest, MainCameraPrefersTheTaggedOneAndFollowsDestruction) {
    // Takes away the tag given in SetUp, so that at first no camera is tagged.
    camera->object().tag = "Untagged";
    Camera* other = world.CreateObject("other").Add<Camera>();
    EXPECT_EQ(Camera::Main(), camera);  // the first camera when none is tagged
    other->object().tag = "MainCamera";
    EXPECT_EQ(Camera::Main(), other);
    // An inactive camera is passed over even though it carries the tag.
    other->object().SetActive(false);
    EXPECT_EQ(Camera::Main(), camera);
    other->object().SetActive(true);
    world.Destroy(&other->object());
    // The frame lets the requested destruction be carried out before the main camera is asked for
    // again.
    world.Frame(1.0 / 60);
    EXPECT_EQ(Camera::Main(), camera);
}

// ---------------------------------------------------------------- sprites

TEST_F(DrawTest, SpritesDrawFarToNearThenBySortOrderThenCreation) {
    MakeSprite("near", {0, 0, 0}, kRed);
    MakeSprite("far", {0, 0, 1}, kBlue, 4);  // bigger, so its rim shows around the near one
    // The pairs a, b and c, d each share a position and a depth, which leaves the sort order or
    // the creation order to decide which one shows.
    SpriteRenderer* a = MakeSprite("a", {-1.5f, 4, 0}, kGreen, 1);
    SpriteRenderer* b = MakeSprite("b", {-1.5f, 4, 0}, kBlue, 1);
    a->sortOrder = 1;  // above b although made first
    SpriteRenderer* c = MakeSprite("c", {1.5f, 4, 0}, kGreen, 1);
    MakeSprite("d", {1.5f, 4, 0}, kRed, 1);  // same order as c, made later: on top
    (void)b;
    (void)c;
    Pixels px = Shot("order");
    ExpectColor(px.At(54, 96), kRed, "near sprite over the far one");
    // The far sprite reaches 38.4 pixels from the centre and the near one 19.2, so 29 pixels out
    // only the far one can show.
    ExpectColor(px.At(54 + 29, 96), kBlue, "far sprite's rim");
    // 60 pixels up is 3.125 units: above the far sprite, which ends at 2, and between the two
    // small pairs, which begin at x = 1 to either side.
    ExpectColor(px.At(54, 96 - 60), Color::Black(), "background");
    Vec2 ab = camera->WorldToScreen({-1.5f, 4, 0});
    Vec2 cd = camera->WorldToScreen({1.5f, 4, 0});
    ExpectColor(px.At(static_cast<int>(ab.x), static_cast<int>(ab.y)), kGreen, "sort order");
    ExpectColor(px.At(static_cast<int>(cd.x), static_cast<int>(cd.y)), kRed, "creation order");
    // Sprites hidden behind others count too: b lies wholly under a and is still one of the six.
    EXPECT_EQ(draw.SpritesDrawn(), 6);
}

TEST_F(DrawTest, SpritesFollowScaleRotationFlipAndAreCulledOffScreen) {
    // One red and one blue half make a flip or a turn visible, which a single colour could not.
    auto halves = std::make_shared<Image>(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            std::uint8_t* p = halves->Pixel(x, y);
            p[0] = x < 4 ? 255 : 0;
            p[2] = x < 4 ? 0 : 255;
            p[3] = 255;
        }
    Object& o = world.CreateObject("halves");
    auto* r = o.Add<SpriteRenderer>();
    r->sprite.image = halves;
    r->size = {2, 1};
    o.SetLocalScale({2, 2, 1});  // 4 x 2 units: x from -2 to 2
    // At 100 units to the right this is 1920 pixels off the centre, so it must be culled, and the
    // count below stays at 1.
    MakeSprite("far away", {100, 0, 0}, kGreen);

    Pixels px = Shot("flip_none");
    ExpectColor(px.At(54 - 20, 96), kRed, "left half");
    ExpectColor(px.At(54 + 20, 96), kBlue, "right half");
    ExpectColor(px.At(54 + 45, 96), Color::Black(), "beyond the scaled width");
    EXPECT_EQ(draw.SpritesDrawn(), 1);

    r->flipX = true;
    px = Shot("flip_x");
    ExpectColor(px.At(54 - 20, 96), kBlue, "left half flipped");
    ExpectColor(px.At(54 + 20, 96), kRed, "right half flipped");

    r->flipX = false;
    o.SetLocalEuler({0, 0, 90});  // a quarter turn counter-clockwise: the left half goes down
    px = Shot("turned");
    // Unturned, the sprite reaches only 19.2 pixels below the centre. Turned, its long side stands
    // upright and reaches 38.4, so a hit at 20 pixels also proves that the shape turned and not
    // just the colours.
    ExpectColor(px.At(54, 96 + 20), kRed, "turned left half");
    ExpectColor(px.At(54, 96 - 20), kBlue, "turned right half");
}

TEST_F(DrawTest, SubmittedSpritesDrawForOneFrame) {
    auto img = Solid(4, 4, kGreen);
    int hooks = 0;
    // The hook runs in both frames but submits only in the first. The second picture must
    // therefore be empty unless the draw system kept the sprite.
    draw.onParticleDraw.AddListener([&](DrawSystem& d) {
        if (hooks++ == 0) d.SubmitWorldSprite(*img, {0, 0, 0}, {1, 1}, 0, Color::White());
    });
    Pixels px = Shot("submitted");
    ExpectColor(px.At(54, 96), kGreen, "submitted sprite");
    EXPECT_EQ(draw.SpritesDrawn(), 1);
    px = Shot("submitted_gone");
    ExpectColor(px.At(54, 96), Color::Black(), "gone the next frame");
}

// Plants a symbolic link at each of two names in turn, captures to the picture's name, and checks
// that the link's target is unchanged and that a real file now stands at the name.
TEST_F(DrawTest, ACaptureReplacesALinkAtItsNameInsteadOfWritingWhereItPoints) {
    namespace fs = std::filesystem;
    const fs::path folder =
        ::testing::TempDir() + "twirlix_capture_links_" + std::to_string(::getpid());
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    const fs::path outside = folder / "outside.txt";
    const fs::path picture = folder / "data" / "shared.png";
    // A link planted where a capture once wrote its half-done picture, and one at the
    // picture's own name.
    for (const fs::path& link : {fs::path(picture.string() + ".part"), picture}) {
        SCOPED_TRACE(link.string());
        // Clears both names left by the previous round. Removing a link deletes the link itself
        // and not the file it points to.
        fs::remove(picture.string() + ".part");
        fs::remove(picture);
        ASSERT_TRUE(WriteFileAtomic(outside, "someone else's file"));
        fs::create_symlink(outside, link);
        bool captured = false;
        // This only asks for the capture. The outcome is read after Frame and Present, by which
        // time the callback must have run.
        draw.RequestCapture(picture, 1, [&](bool ok) { captured = ok; });
        world.Frame(1.0 / 60);
        draw.Present();
        EXPECT_TRUE(captured);
        EXPECT_EQ(ReadWholeFile(outside), "someone else's file");
        // symlink_status looks at the name itself. A plain status would follow a leftover link and
        // report its target as a regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
        int w = 0, h = 0, n = 0;
        std::uint8_t* data = stbi_load(picture.c_str(), &w, &h, &n, 4);
        EXPECT_TRUE(data);
        // Freeing null does nothing, so a picture that failed to load fails the expectations
        // without stopping the loop.
        stbi_image_free(data);
        EXPECT_EQ(w, 108);
    }
    fs::remove_all(folder);
}

// With a null device, a frame over a camera, a sprite and a canvas must still run through, draw
// nothing, and turn a capture down with false instead of crashing.
TEST(DrawWithoutDeviceTest, FramesRunWithNothingToDrawOn) {
    World world;
    World::SetCurrent(&world);
    DrawSystem draw(nullptr);
    world.AddSystem(&draw);
    world.CreateObject("cam").Add<Camera>();
    world.CreateObject("s").Add<SpriteRenderer>()->sprite.image = Solid(2, 2, kRed);
    world.CreateObject("canvas").Add<Canvas>();
    world.Frame(1.0 / 60);
    EXPECT_EQ(draw.SpritesDrawn(), 0);
    EXPECT_FALSE(draw.CapturePng("/tmp/twirlix_no_device.png", 1));
    draw.Present();
    world.DestroyEverything();
    World::SetCurrent(nullptr);
}

// ---------------------------------------------------------------- UI

class UiDrawTest : public DrawTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because the canvas is created in the world that it prepares.
        DrawTest::SetUp();
        canvas = world.CreateObject("canvas").Add<Canvas>();
    }
    // A rect in canvas units (1080x1920 over the 108x192 screen).
    Object& Box(const char* name, Vec2 lowerLeft, Vec2 size, Object* parent = nullptr) {
        Object& o = world.CreateObject(name, parent ? parent : &canvas->object());
        auto* rt = o.Add<RectTransform>();
        // With both anchors and the pivot at the lower left, anchoredPosition is the lower-left
        // corner measured from the parent's, and sizeDelta is the whole size. A box at {140, 560}
        // of size {800, 800} covers pixel columns 14 to 94 and rows 56 to 136 from the top.
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->anchoredPosition = lowerLeft;
        rt->sizeDelta = size;
        return o;
    }
    Canvas* canvas = nullptr;
};

// Unlike Shot, this records no test failure. A file that cannot be opened gives an empty picture
// of size 0 by 0, so check the size before calling At.
Pixels ReadPicture(const std::string& path) {
    Pixels px;
    int n = 0;
    std::uint8_t* data = stbi_load(path.c_str(), &px.w, &px.h, &n, 4);
    if (!data) return px;
    px.rgba.assign(data, data + static_cast<size_t>(px.w) * px.h * 4);
    stbi_image_free(data);
    return px;
}

// Asks for a sideways picture while the screen stays upright, then compares the picture with the
// screen's own frame. The recorded calls prove the order: arrange and stage for the picture, undo
// both, report the outcome.
TEST_F(UiDrawTest, APictureAtAnotherShapeIsLaidOutForItAndNeverShownOnTheScreen) {
    // A half of the screen in green: the left half upright, the right half sideways.
    Object& half = Box("half", {0, 0}, {0, 0});
    half.Add<UiImage>()->color = kGreen;
    std::vector<bool> arranged;
    auto* shape = half.Add<ShapeSwitch>();
    shape->arrange = [&half, &arranged](bool landscape) {
        arranged.push_back(landscape);
        auto* rt = half.Get<RectTransform>();
        // The box has no size of its own, so its anchors alone set its area: the right half when
        // sideways, the left half when upright.
        rt->anchorMin = {landscape ? 0.5f : 0.0f, 0};
        rt->anchorMax = {landscape ? 1.0f : 0.5f, 1};
    };
    // Puts the upright arrangement in place by hand. The record of this call is cleared further
    // down, so that only the calls caused by the capture are compared.
    shape->arrange(false);
    // A mark drawn only in the picture.
    Object& mark = Box("mark", {0, 0}, {300, 300});
    mark.Add<UiImage>()->color = kRed;
    // Stays hidden except between the two staging calls, so red on the screen would mean that the
    // staged state leaked out of the picture.
    mark.SetActive(false);

    const std::string path =
        ::testing::TempDir() + "twirlix_test_draw_" + std::to_string(::getpid()) + "_shaped.png";
    // Removes any leftover, so a picture found later was written by this run.
    std::remove(path.c_str());
    std::vector<std::string> calls;
    draw.RequestCaptureAt(
        path, 192, 108,
        [&](bool staged) {
            calls.push_back(staged ? "stage" : "unstage");
            mark.SetActive(staged);
        },
        [&](bool ok) { calls.push_back(ok ? "done" : "failed"); });
    arranged.clear();
    // The frame run by Shot also serves the waiting request, so both pictures come from the same
    // frame.
    const Pixels screen = Shot("after_shaped");
    EXPECT_EQ(calls, (std::vector<std::string>{"stage", "unstage", "done"}));
    EXPECT_EQ(arranged, (std::vector<bool>{true, false})) << "sideways for the picture, then back";

    const Pixels picture = ReadPicture(path);
    ASSERT_EQ(picture.w, 192);
    ASSERT_EQ(picture.h, 108);
    // Sideways, the green half spans columns 96 to 192: column 150 lies inside it and column 60
    // outside.
    ExpectColor(picture.At(150, 54), kGreen, "picture, right half");
    ExpectColor(picture.At(60, 54), Color::Black(), "picture, left half");
    ExpectColor(picture.At(5, 103), kRed, "picture, the mark");
    // The screen's frame is its own shape, upright, without the mark.
    ASSERT_EQ(screen.w, 108);
    ExpectColor(screen.At(20, 96), kGreen, "screen, left half");
    ExpectColor(screen.At(90, 96), Color::Black(), "screen, right half");
    ExpectColor(screen.At(3, 189), kGreen, "screen, where the mark is in the picture");
    EXPECT_FALSE(mark.ActiveSelf());

    // Asked for again from its own outcome: drawn at its size at the next frame, not the screen's.
    std::remove(path.c_str());
    // Tells the outcomes apart by value: 1 for the first capture, 10 for the second succeeding,
    // 100 for it failing. So 11 means that each ran once and the second succeeded, while 101 would
    // mean that it failed.
    int sizes = 0;
    // The stage function is left empty here, so a capture must also work without one.
    draw.RequestCaptureAt(path + ".first", 40, 30, {}, [&](bool) {
        ++sizes;
        draw.RequestCaptureAt(path, 50, 70, {}, [&](bool ok) { sizes += ok ? 10 : 100; });
    });
    Shot("first");
    // The request made inside the callback must wait for the next frame; had it been served at
    // once, the sum would already be 11.
    EXPECT_EQ(sizes, 1);
    Shot("second");
    EXPECT_EQ(sizes, 11);
    const Pixels again = ReadPicture(path);
    EXPECT_EQ(again.w, 50);
    EXPECT_EQ(again.h, 70);
    std::remove(path.c_str());
    std::remove((path + ".first").c_str());
}

TEST_F(UiDrawTest, ScreenCanvasesDrawOverSpritesBySortOrder) {
    // Ten units are the full height of the view, so the sprite fills the screen and shows wherever
    // no canvas covers it.
    MakeSprite("sprite", {0, 0, 0}, kRed, 10);
    Box("first", {0, 0}, {1080, 960}).Add<UiImage>()->color = kGreen;
    Canvas* over = world.CreateObject("over").Add<Canvas>();
    // This canvas is made later but gets the lower sort order, so the green one on top shows that
    // sort order wins over creation order.
    over->sortOrder = 1;
    canvas->sortOrder = 2;
    Box("second", {0, 0}, {540, 1920}, &over->object()).Add<UiImage>()->color = kBlue;
    Pixels px = Shot("canvases");
    ExpectColor(px.At(80, 20), kRed, "sprite where no UI covers it");
    ExpectColor(px.At(80, 150), kGreen, "screen canvas over the sprite");
    // Green fills the lower half and blue the left half. They overlap only at the lower left,
    // which makes this the probe that decides.
    ExpectColor(px.At(20, 150), kGreen, "higher sort order on top");
    ExpectColor(px.At(20, 20), kBlue, "lower canvas where the upper one is empty");
}

// A number printed on a tile (a world canvas just above the tile) lies under whatever is nearer
// than the tile, such as the rod swinging over it.
TEST_F(UiDrawTest, WorldCanvasesTakeTheirDepthAmongSprites) {
    MakeSprite("tile", {0, 0, 2}, kRed, 6);
    Object& labelObject = world.CreateObject("label");
    // The camera looks from z = -10, so a smaller z is nearer: 1.99 puts the label just in front
    // of the tile at 2, and the rod at -1 is in front of both.
    labelObject.SetPosition({0, 0, 1.99f});
    // At this scale the 400 canvas units become 4 world units, so the print reaches 2 units from
    // the centre and the tile, at 3, shows around it.
    labelObject.SetLocalScale({0.01f, 0.01f, 1});
    auto* label = labelObject.Add<Canvas>();
    label->mode = Canvas::Mode::World;
    labelObject.Get<RectTransform>()->sizeDelta = {400, 400};
    Object& print = world.CreateObject("print", &labelObject);
    print.Add<RectTransform>()->Stretch();
    print.Add<UiImage>()->color = kGreen;
    MakeSprite("rod", {1, 0, -1}, kBlue, 2);
    Pixels px = Shot("world_canvas_depth");
    const Vec2 printed = camera->WorldToScreen({-1.5f, 0, 0});
    // The rod spans x from 0 to 2, so x = 1.5 lies on both rod and print, while x = -1.5 above
    // lies on the print alone.
    const Vec2 covered = camera->WorldToScreen({1.5f, 0, 0});
    const Vec2 bare = camera->WorldToScreen({-2.5f, 2.5f, 0});
    ExpectColor(px.At(static_cast<int>(printed.x), static_cast<int>(printed.y)), kGreen,
                "the print over its tile");
    ExpectColor(px.At(static_cast<int>(covered.x), static_cast<int>(covered.y)), kBlue,
                "the nearer rod over the print");
    ExpectColor(px.At(static_cast<int>(bare.x), static_cast<int>(bare.y)), kRed,
                "the tile beyond the print");
}

TEST_F(UiDrawTest, QuarterRadialFillCoversOnlyTheTopRightQuadrant) {
    UiImage* img = Box("fill", {140, 560}, {800, 800}).Add<UiImage>();
    img->type = UiImage::Type::Filled;
    // The fill starts at the top and runs clockwise, so a quarter of the turn ends at the
    // right-hand side.
    img->fillAmount = 0.25f;
    // Centre of the box in pixels: (54, 96); quadrants are 40 px wide.
    Pixels px = Shot("fill");
    ExpectColor(px.At(74, 76), Color::White(), "top right");
    ExpectColor(px.At(34, 76), Color::Black(), "top left");
    ExpectColor(px.At(34, 116), Color::Black(), "bottom left");
    ExpectColor(px.At(74, 116), Color::Black(), "bottom right");
    img->fillAmount = 0.6f;  // past the bottom: the bottom-left stays empty
    px = Shot("fill_more");
    ExpectColor(px.At(74, 116), Color::White(), "bottom right");
    // 0.6 of a turn is 216 degrees, 36 past the bottom. This point, 4 left and 34 below the
    // centre, lies about 7 degrees past the bottom and is filled; the next one, 20 left and 20
    // below, lies at 45 and is not.
    ExpectColor(px.At(50, 130), Color::White(), "just left of the bottom middle");
    ExpectColor(px.At(34, 116), Color::Black(), "bottom left");
}

TEST_F(UiDrawTest, FadesAndGroupsChangeTheDrawnColour) {
    UiImage* img = Box("img", {0, 0}, {1080, 1920}).Add<UiImage>();
    img->SetAlpha(0.5f);
    Pixels px = Shot("half");
    ExpectColor(px.At(54, 96), {0.5f, 0.5f, 0.5f}, "half faded white over black");
    // A group on the canvas object fades everything beneath it, so alpha 0 hides the image
    // whatever its own alpha is.
    canvas->object().Add<CanvasGroup>()->alpha = 0;
    px = Shot("group");
    ExpectColor(px.At(54, 96), Color::Black(), "hidden by its group");
}

TEST_F(UiDrawTest, ShadowDrawsUnderTheGraphicOffsetDownRight) {
    UiImage* img = Box("img", {300, 800}, {400, 400}).Add<UiImage>();
    img->color = kRed;
    Shadow* sh = img->object().Add<Shadow>();
    // Canvas y grows upwards, so -100 moves the shadow down. In pixels the image covers columns 30
    // to 70 and rows 72 to 112, and the shadow columns 40 to 80 and rows 82 to 122.
    sh->effectDistance = {100, -100};
    sh->effectColor = kBlue;
    Pixels px = Shot("shadow");
    ExpectColor(px.At(50, 96), kRed, "graphic over its shadow");
    ExpectColor(px.At(75, 120), kBlue, "shadow below and right");
    ExpectColor(px.At(35, 125), Color::Black(), "nothing left of the shadow");
}

TEST_F(UiDrawTest, BestFitReportsTheChosenSizeAndFollowsTheRect) {
    Object& o = Box("label", {0, 0}, {600, 120});
    Text* t = o.Add<Text>();
    t->text = "HIGHSCORE";
    t->SetBestFit(true);
    t->settings.bestFitMin = 10;
    t->settings.bestFitMax = 300;
    auto font = Font::Default();
    ASSERT_NE(font, nullptr);
    int chosen = t->BestFitSize();
    // The size reported must be the one the font's own layout picks for the same 600 by 120
    // rectangle, or the two could drift apart.
    EXPECT_EQ(chosen, font->Layout(t->text, 600, 120, t->settings).fontSize);
    // Strictly between the limits, so the size came from fitting the rectangle and not from being
    // clamped to either end.
    EXPECT_GT(chosen, 10);
    EXPECT_LT(chosen, 300);

    o.Get<RectTransform>()->sizeDelta = {300, 120};
    // Half the width at the same height must give a smaller size, without the text having been set
    // again.
    EXPECT_LT(t->BestFitSize(), chosen);
    t->SetBestFit(false);
    t->SetFontSize(33);
    // With best fit off, the plain font size is reported.
    EXPECT_EQ(t->BestFitSize(), 33);
}

TEST_F(UiDrawTest, SmallSceneRendersTextImagesAndButtons) {
    camera->background = Color::Bytes(40, 60, 110);
    Object& panel = Box("panel", {90, 1100}, {900, 500});
    auto* bg = panel.Add<UiImage>();
    bg->color = Color::Bytes(250, 250, 250);
    panel.Add<Shadow>()->effectDistance = {12, -12};
    Object& title = Box("title", {0, 250}, {900, 250}, &panel);
    Text* t = title.Add<Text>();
    // The no-break space keeps the second line from being broken between its first two words, and
    // the font has to cope with that character too.
    t->text = "TWIRLIX\nBEST\u00A0SCORE: 128";
    t->color = Color::Bytes(30, 30, 30);
    t->settings.fontSize = 90;
    Object& button = Box("button", {240, 500}, {600, 200});
    button.Add<UiImage>()->color = Color::Bytes(240, 120, 40);
    button.Add<Button>();
    Object& label = Box("label", {0, 0}, {600, 200}, &button);
    // Replaces the fixed placement from Box, so the label fills its button.
    label.Get<RectTransform>()->Stretch();
    Text* lt = label.Add<Text>();
    lt->text = "PLAY";
    lt->settings.fontSize = 110;
    Object& ring = Box("ring", {390, 100}, {300, 300});
    auto* ri = ring.Add<UiImage>();
    ri->type = UiImage::Type::Filled;
    ri->fillAmount = 0.7f;
    ri->color = Color::Bytes(120, 230, 120);

    // Factor 4 gives a picture four times as large on each side, 432 pixels wide, so the probes
    // below multiply their screen positions by 4.
    Pixels px = Shot("scene", 4);
    EXPECT_EQ(px.w, 432);
    // The texts have 24 visible characters between them, so more than 10 quads leaves room for
    // small changes but not for a missing title.
    EXPECT_GT(draw.TextQuadsDrawn(), 10);
    // Text darkens part of the title band and leaves the rest white.
    int dark = 0;
    // The title box lies 1350 to 1600 canvas units above the bottom, which is rows 32 to 57 from
    // the top. Its columns run from 9 to 99, and the scan leaves out one on each side to stay
    // clear of the panel's edge.
    for (int y = 4 * 32; y < 4 * 57; ++y)
        for (int x = 4 * 10; x < 4 * 98; ++x)
            if (px.At(x, y).r < 0.5f) ++dark;
    EXPECT_GT(dark, 200);
    // The band holds 352 * 100 = 35200 pixels, and at most half may be dark. The lower limit
    // catches missing text, and this one catches a band filled solid.
    EXPECT_LT(dark, 4 * 88 * 4 * 25 / 2);
}

}  // namespace
