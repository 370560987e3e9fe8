// UI layout, the canvas scaler, fades, pointer routing, buttons and key state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/draw_system.h"
#include "platform/input.h"
#include "platform/render_device.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "platform/world.h"
#include "support/case_names.h"

using namespace engine;

namespace {

// Durations in these tests turn into frame counts through this step: half a second is 30 frames.
constexpr double kFrame = 1.0 / 60.0;

// A world with the UI and draw systems on a small offscreen screen. Tests build objects, run
// frames and read back rectangles, alphas or events.
class UiTest : public ::testing::Test {
  protected:
    // The default screen is a tenth of the 1080x1920 layout in both directions, so ten canvas
    // units make one pixel.
    explicit UiTest(int w = 108, int h = 192)
        : device(RenderDevice::CreateOffscreen(w, h)), draw(device.get()) {}
    void SetUp() override {
        World::SetCurrent(&world);
        world.AddSystem(&ui);
        world.AddSystem(&draw);
    }
    void TearDown() override {
        // The objects go while the systems and the device are still alive and the world is still
        // current. The members are destroyed only after this.
        world.DestroyEverything();
        World::SetCurrent(nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.Frame(kFrame);
            draw.Present();
        }
    }
    Canvas& MakeCanvas(const std::string& name, int sortOrder = 0) {
        Object& o = world.CreateObject(name);
        Canvas* c = o.Add<Canvas>();
        c->sortOrder = sortOrder;
        return *c;
    }
    // A child rect anchored at the parent's bottom-left corner, in canvas units.
    Object& MakeBox(const std::string& name, Object& parent, Vec2 lowerLeft, Vec2 size) {
        Object& o = world.CreateObject(name, &parent);
        auto* rt = o.Add<RectTransform>();
        // With both anchors and the pivot at the corner, anchoredPosition is the lower-left corner
        // itself and sizeDelta is the plain size.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0, 0};
        rt->anchoredPosition = lowerLeft;
        rt->sizeDelta = size;
        return o;
    }
    // Canvas units of the 1080x1920 layout to pixels of the 108x192 screen.
    static Vec2 Px(float x, float y) { return {x * 0.1f, 192 - y * 0.1f}; }

    World world;
    // Declared before the draw system, which is built from its raw pointer. Members are
    // initialised in declaration order and destroyed in reverse, so the device exists first and
    // goes last.
    std::unique_ptr<RenderDevice> device;
    DrawSystem draw;
    UiSystem ui;
};

// Compares both axes within a thousandth; the label tells which case of a table failed.
void ExpectNear(Vec2 got, Vec2 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

// ---------------------------------------------------------------- layout

TEST_F(UiTest, RectCornersFollowAnchorsPivotSizeAndPosition) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Vec2 lo, hi;  // expected bottom-left and top-right, canvas units
    };
    // A rect's size is the span between its anchors plus sizeDelta, and the pivot fixes which of
    // its points the position moves. For "top bar" the width is 1080 + 0 and the height 0 + 200;
    // the pivot is on the top edge, so the top lies at 1920 - 50 = 1870 and the bottom at 1670.
    // Nothing is clamped to the canvas: "stretched bar, pivot at bottom" ends at 2070.
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {0, 0},
         {100, 100},
         {490, 910},
         {590, 1010}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20}, {110, 70}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-40, -60},
         {20, 30},
         {1060, 1890}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {870, 1810}, {1070, 1910}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -50}, {0, 200}, {0, 1670}, {1080, 1870}},
        {"stretched bar, pivot at bottom",
         {0, 1},
         {1, 1},
         {.5f, 0},
         {0, -50},
         {-80, 200},
         {40, 1870},
         {1040, 2070}},
        {"left pivot",
         {.5f, .5f},
         {.5f, .5f},
         {0, .5f},
         {0, 0},
         {100, 100},
         {540, 910},
         {640, 1010}},
        {"half-width column", {.5f, 0}, {1, 1}, {0, 0}, {5, 0}, {0, 0}, {545, 0}, {1085, 1920}},
    };
    // One canvas serves all cases. The rects pile up on it without disturbing each other, as each
    // depends on its parent and not on its siblings.
    Canvas& canvas = MakeCanvas("canvas");
    for (const Case& c : cases) {
        Object& o = world.CreateObject(c.what, &canvas.object());
        auto* rt = o.Add<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.sizeDelta;
        auto k = rt->RectInCanvas();
        // Corners run clockwise from the bottom-left: 0 bottom-left, 1 top-left, 2 top-right, 3
        // bottom-right. Other tests rely on 0 and 2 being opposite.
        ExpectNear(k[0], c.lo, std::string(c.what) + " bottom-left");
        ExpectNear(k[1], {c.lo.x, c.hi.y}, std::string(c.what) + " top-left");
        ExpectNear(k[2], c.hi, std::string(c.what) + " top-right");
        ExpectNear(k[3], {c.hi.x, c.lo.y}, std::string(c.what) + " bottom-right");
        ExpectNear(rt->Size(), c.hi - c.lo, std::string(c.what) + " size");
    }
}

TEST_F(UiTest, NestedRectsApplyTheParentsScaleRotationAndReparenting) {
    Canvas& canvas = MakeCanvas("canvas");
    Object& parent = world.CreateObject("parent", &canvas.object());
    parent.Add<RectTransform>()->sizeDelta = {200, 100};  // 440..640 x 910..1010
    Object& child = world.CreateObject("child", &parent);
    auto* rt = child.Add<RectTransform>();
    rt->anchorMin = rt->anchorMax = {1, 1};
    rt->sizeDelta = {20, 20};
    // The midpoint of two opposite corners stays the centre under any rotation or scale. It is
    // computed anew on each call, so it follows the changes below.
    auto centre = [&] {
        auto k = rt->RectInCanvas();
        return (k[0] + k[2]) * 0.5f;
    };
    ExpectNear(centre(), {640, 1010}, "at the parent's top-right corner");

    // Scaling works about the parent's pivot at (540, 960): the child's offset of (100, 50)
    // doubles to (200, 100), giving (740, 1060).
    parent.SetLocalScale({2, 2, 1});
    ExpectNear(centre(), {740, 1060}, "scaled parent");
    auto k = rt->RectInCanvas();
    ExpectNear(k[2] - k[0], {40, 40}, "scaled size");

    parent.SetLocalScale({1, 1, 1});
    // A quarter turn takes the offset (100, 50) to (-50, 100), so the centre lands at (490, 1060).
    parent.SetLocalEuler({0, 0, 90});
    ExpectNear(centre(), {490, 1060}, "rotated parent");
    // A quarter turn counter-clockwise brings the bottom-left corner to the bottom-right.
    k = rt->RectInCanvas();
    ExpectNear(k[0], {500, 1050}, "rotated corner");

    Object& other = world.CreateObject("other", &canvas.object());
    auto* ort = other.Add<RectTransform>();
    ort->anchorMin = ort->anchorMax = {0, 0};
    ort->pivot = {0, 0};
    ort->sizeDelta = {300, 300};
    // A plain SetParent keeps the anchors and offsets, so the child jumps to the top-right corner
    // of its new parent and loses the old parent's rotation.
    child.SetParent(&other);
    ExpectNear(centre(), {300, 300}, "after re-parenting");
}

TEST_F(UiTest, AspectFitKeepsTheShapeInsideAnyBox) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot;
        Vec2 lo, hi;
    };
    // The anchors give a box, and the largest rect of the wanted shape inside it is kept, placed
    // by the pivot. The wide box is 1080 x 960, so the square has side 960 and leaves 60 on either
    // side. In the last case the side is 1080 and a pivot y of 0 puts all the spare height above.
    const Case cases[] = {
        {"wide box: a square in the middle",
         {0, 0.25f},
         {1, 0.75f},
         {.5f, .5f},
         {60, 480},
         {1020, 1440}},
        {"tall box: a square in the middle",
         {0.25f, 0},
         {0.75f, 1},
         {.5f, .5f},
         {270, 690},
         {810, 1230}},
        {"pinned at the bottom by the pivot", {0, 0}, {1, 1}, {.5f, 0}, {0, 0}, {1080, 1080}},
    };
    Canvas& canvas = MakeCanvas("canvas");
    for (const Case& c : cases) {
        Object& o = world.CreateObject(c.what, &canvas.object());
        auto* rt = o.Add<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = {0, 0};
        rt->aspectFit = 1;
        auto k = rt->RectInCanvas();
        ExpectNear(k[0], c.lo, std::string(c.what) + " bottom-left");
        ExpectNear(k[2], c.hi, std::string(c.what) + " top-right");
    }
}

TEST_F(UiTest, ReparentingKeepingPlaceLeavesTheRectWhereItIsOnScreen) {
    Canvas& canvas = MakeCanvas("canvas");
    Object& ring = world.CreateObject("ring", &canvas.object());
    auto* ringRect = ring.Add<RectTransform>();
    ringRect->sizeDelta = {600, 600};
    ring.SetLocalEuler({0, 0, 30});
    Object& card = world.CreateObject("card", &ring);
    auto* rt = card.Add<RectTransform>();
    rt->anchorMin = {0.4f, 0.8f};
    rt->anchorMax = {0.6f, 1.0f};
    // The anchors span a 120 x 120 box whose bottom is at 480 in the ring, so the pivot lies 1.5 x
    // 120 = 180 below it, at 300. The card's own rotation therefore swings it around the ring's
    // centre.
    rt->pivot = {0.5f, -1.5f};  // far outside the card, at the ring's middle
    rt->sizeDelta = {0, 0};
    card.SetLocalEuler({0, 0, 45});
    Object& target = world.CreateObject("target", &canvas.object());
    auto* targetRect = target.Add<RectTransform>();
    // The target differs from the ring in size, scale and rotation, so keeping the card in place
    // has to make up for all three.
    targetRect->anchorMin = {0.1f, 0.6f};
    targetRect->anchorMax = {0.7f, 0.9f};
    targetRect->sizeDelta = {10, -20};
    target.SetLocalScale({1.5f, 1.5f, 1});

    const auto before = rt->RectInCanvas();
    // The anchors' span changes from 120 x 120 in the ring to 131.6 x 111.2 in the target, and the
    // target is scaled by 1.5 on top. As anchors and pivot must stay as they are, the other values
    // of the card have to absorb the difference.
    rt->SetParentKeepingPlace(target);
    EXPECT_EQ(card.Parent(), &target);
    const auto after = rt->RectInCanvas();
    for (int i = 0; i < 4; ++i) ExpectNear(after[i], before[i], "corner " + std::to_string(i));
    ExpectNear(rt->anchorMin, {0.4f, 0.8f}, "anchors kept");
    ExpectNear(rt->pivot, {0.5f, -1.5f}, "pivot kept");
}

TEST_F(UiTest, WorldCanvasMapsItsUnitsThroughTheObjectAndTheMainCamera) {
    Object& camObj = world.CreateObject("camera");
    camObj.tag = "MainCamera";
    camObj.SetPosition({0, 0, -10});
    Camera* cam = camObj.Add<Camera>();
    Object& label = world.CreateObject("label");
    label.SetPosition({1, 2, 0});
    Canvas* c = label.Add<Canvas>();
    c->mode = Canvas::Mode::World;
    // Adding the canvas also brought the RectTransform. On a world canvas one unit is one world
    // unit: a 2 x 1 rect centred on (1, 2) runs from (0, 1.5) to (2, 2.5).
    label.Get<RectTransform>()->sizeDelta = {2, 1};
    auto px = label.Get<RectTransform>()->ScreenCorners();
    // The corners are optional, so they are checked before being read. The expected pixels come
    // from the camera itself, which leaves only the canvas's own mapping under test.
    ASSERT_TRUE(px.has_value());
    ExpectNear((*px)[0], cam->WorldToScreen({0, 1.5f, 0}), "bottom-left");
    ExpectNear((*px)[2], cam->WorldToScreen({2, 2.5f, 0}), "top-right");
}

// ---------------------------------------------------------------- canvas scaler

struct ScalerCase {
    const char* name;
    int w, h;
    Canvas::Scaler scaler;
    // Weight between width (0) and height (1); it matters only to the MatchWidthOrHeight cases.
    float match;
    // Pixels per layout unit, so units times scale gives back the screen size.
    float scale;
    Vec2 units;  ///< the canvas's size in layout units
};

// Does not build on UiTest, because each case needs a screen of its own size.
class CanvasScalerTest : public ::testing::TestWithParam<ScalerCase> {};

TEST_P(CanvasScalerTest, ScalesTheLayoutOntoTheWholeScreen) {
    const ScalerCase& c = GetParam();
    World world;
    World::SetCurrent(&world);
    auto device = RenderDevice::CreateOffscreen(c.w, c.h);
    DrawSystem draw(device.get());
    Canvas* canvas = world.CreateObject("canvas").Add<Canvas>();
    canvas->scaler = c.scaler;
    canvas->match = c.match;
    // The tolerance leaves room for table values rounded to four digits, such as 0.5333 for 1024 /
    // 1920.
    EXPECT_NEAR(canvas->ScaleFactor(), c.scale, 1e-4f);
    ExpectNear(canvas->Get<RectTransform>()->Size(), c.units, "layout units");
    // The canvas always covers the whole screen.
    auto px = canvas->Get<RectTransform>()->ScreenCorners();
    ASSERT_TRUE(px.has_value());
    // Pixel y grows downwards, so the top-left corner is the origin and the bottom-right one is
    // the full screen size.
    ExpectNear((*px)[1], {0, 0}, "top-left pixel");
    ExpectNear((*px)[3], {static_cast<float>(c.w), static_cast<float>(c.h)}, "bottom-right");
    // Emptied by hand while the draw system and the device, which are declared later and so
    // destroyed earlier, still exist.
    world.DestroyEverything();
    World::SetCurrent(nullptr);
}

// Compares the screen's shorter side with 1080 and its longer side with 1920 and takes the smaller
// ratio, so the whole layout fits in either orientation. For the 768x1024 tablet the ratios are
// 0.711 and 0.5333; the smaller one makes the canvas 1440 x 1920 units.
constexpr auto kFit = Canvas::Scaler::ShapeFit;
// Blends the width and height ratios geometrically. On the 1080x1080 screen they are 1 and 0.5625,
// and halfway gives the square root of their product, 0.75, where a plain average would give 0.78.
constexpr auto kMatch = Canvas::Scaler::MatchWidthOrHeight;
// Parameter names in gtest may not contain spaces or punctuation, so the readable case names go
// through CaseName first.
INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasScalerTest,
    ::testing::Values(
        ScalerCase{"the layout's own shape", 1080, 1920, kFit, 0, 1.0f, {1080, 1920}},
        ScalerCase{"half size", 540, 960, kFit, 0, 0.5f, {1080, 1920}},
        ScalerCase{"a taller phone grows taller", 1080, 2400, kFit, 0, 1.0f, {1080, 2400}},
        ScalerCase{"landscape by the shorter side", 1920, 1080, kFit, 0, 1.0f, {1920, 1080}},
        ScalerCase{"ultrawide", 2560, 1080, kFit, 0, 1.0f, {2560, 1080}},
        ScalerCase{"4k landscape", 3840, 2160, kFit, 0, 2.0f, {1920, 1080}},
        ScalerCase{"a square keeps the long side", 480, 480, kFit, 0, 0.25f, {1920, 1920}},
        ScalerCase{"a 4:3 portrait tablet", 768, 1024, kFit, 0, 0.5333f, {1440, 1920}},
        ScalerCase{"match width", 1080, 1080, kMatch, 0.0f, 1.0f, {1080, 1080}},
        ScalerCase{"match height", 1080, 1080, kMatch, 1.0f, 0.5625f, {1920, 1920}},
        ScalerCase{"match both", 1080, 1080, kMatch, 0.5f, 0.75f, {1440, 1440}}),
    [](const auto& p) { return testing_support::CaseName(p.param.name); });

// ---------------------------------------------------------------- fades

class FadeTest : public UiTest {
  protected:
    void SetUp() override {
        // Must come first: it makes the world current and adds the system that advances fades
        // before the image is created.
        UiTest::SetUp();
        graphic = world.CreateObject("g", &MakeCanvas("canvas").object()).Add<UiImage>();
    }
    UiImage* graphic = nullptr;
};

TEST_F(FadeTest, FadeReachesExactlyItsTargetOnTheFirstFrameAtTheEnd) {
    graphic->CrossFadeAlpha(0, 0.5f);
    Frames(15);
    EXPECT_NEAR(graphic->Alpha(), 0.5f, 1e-4f);
    // After 29 of 30 frames some alpha must be left. The next frame has to land on exactly zero,
    // hence EXPECT_EQ, even though thirty steps of 1/60 may not add up to precisely 0.5.
    Frames(14);
    EXPECT_GT(graphic->Alpha(), 0.0f);
    Frames(1);
    EXPECT_EQ(graphic->Alpha(), 0.0f);
    EXPECT_FALSE(graphic->IsFading());
}

TEST_F(FadeTest, NewFadeReplacesTheRunningOneFromThePresentAlpha) {
    graphic->CrossFadeAlpha(0, 1.0f);
    Frames(30);
    ASSERT_NEAR(graphic->Alpha(), 0.5f, 1e-4f);
    // Starts from the 0.5 reached so far, not from 1 or 0: halfway through it the alpha is (0.5 +
    // 1) / 2 = 0.75.
    graphic->CrossFadeAlpha(1, 0.5f);
    Frames(15);
    EXPECT_NEAR(graphic->Alpha(), 0.75f, 1e-4f);
    Frames(15);
    EXPECT_EQ(graphic->Alpha(), 1.0f);
    Frames(30);  // the first fade is gone for good
    EXPECT_EQ(graphic->Alpha(), 1.0f);
}

TEST_F(FadeTest, ZeroDurationAndSetAlphaApplyAtOnce) {
    graphic->CrossFadeAlpha(0, 1.0f);
    Frames(6);
    // A zero duration sets the value and ends the running fade within the call, with no frame
    // needed.
    graphic->CrossFadeAlpha(0.3f, 0);
    EXPECT_EQ(graphic->Alpha(), 0.3f);
    EXPECT_FALSE(graphic->IsFading());
    graphic->CrossFadeAlpha(1, 1.0f);
    // Setting the alpha directly cancels the fade started just above. Otherwise the six frames
    // that follow would move it away from 0.6.
    graphic->SetAlpha(0.6f);
    Frames(6);
    EXPECT_EQ(graphic->Alpha(), 0.6f);
}

TEST_F(FadeTest, TimeScaleSlowsOnlyFadesThatAskForGameTime) {
    UiImage* scaled = world.CreateObject("s", &graphic->object()).Add<UiImage>();
    world.SetTimeScale(0.5f);
    // The last argument chooses the clock: true ignores the time scale. At half speed 30 frames
    // are 0.5 s of real time but 0.25 s of game time, so one fade is done when the other is
    // halfway.
    graphic->CrossFadeAlpha(0, 0.5f, true);
    scaled->CrossFadeAlpha(0, 0.5f, false);
    Frames(30);
    EXPECT_EQ(graphic->Alpha(), 0.0f);
    EXPECT_NEAR(scaled->Alpha(), 0.5f, 1e-4f);
    Frames(30);
    EXPECT_EQ(scaled->Alpha(), 0.0f);
}

TEST_F(FadeTest, DrawnAlphaMultipliesColourFadeAndCanvasGroups) {
    graphic->color.a = 0.5f;
    graphic->SetAlpha(0.5f);
    // The group sits on the parent, the canvas object, and still counts for the image below it:
    // 0.5 x 0.5 x 0.5 = 0.125.
    graphic->object().Parent()->Add<CanvasGroup>()->alpha = 0.5f;
    EXPECT_NEAR(graphic->DrawnAlpha(), 0.125f, 1e-6f);
}

// ---------------------------------------------------------------- pointer routing

std::vector<std::string>* gEvents = nullptr;

// Logs each event as kind:name#pointer, for example "down:a#0". It writes through the global
// gEvents, which must be set before any event is routed.
struct Recorder : PointerReceiver {
    std::string id;
    explicit Recorder(std::string name) : id(std::move(name)) {}
    void OnPointerDown(const PointerEvent& e) override { Note("down", e); }
    void OnPointerUp(const PointerEvent& e) override { Note("up", e); }
    void OnDrag(const PointerEvent& e) override {
        Note("drag", e);
        // The log lines carry no positions, so the last step is kept here for tests that check it.
        lastDelta = e.delta;
    }
    void OnClick(const PointerEvent& e) override { Note("click", e); }
    void Note(const char* what, const PointerEvent& e) {
        gEvents->push_back(std::string(what) + ":" + id + "#" + std::to_string(e.pointerId));
    }
    Vec2 lastDelta;
};

class RoutingTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gEvents = &events;
        canvas = &MakeCanvas("canvas");
    }
    void TearDown() override {
        // The world is emptied first, while the log pointer is still valid for the recorders.
        UiTest::TearDown();
        gEvents = nullptr;
    }
    // An image in canvas units with a receiver of the same name.
    UiImage* Target(const std::string& name, Object& parent, Vec2 lowerLeft, Vec2 size) {
        Object& o = MakeBox(name, parent, lowerLeft, size);
        // The image is what a press hits and the recorder is what hears it. Routing needs both, as
        // the tests with only one of them show.
        o.Add<Recorder>(name);
        return o.Add<UiImage>();
    }
    // Both events are queued before a single frame, so a press and its release are handled in that
    // one frame, in queue order.
    void Tap(int id, Vec2 down, Vec2 up) {
        ui.QueuePointer(PointerEvent::Kind::Down, id, down);
        ui.QueuePointer(PointerEvent::Kind::Up, id, up);
        Frames(1);
    }
    std::vector<std::string> events;
    Canvas* canvas = nullptr;
};

using Events = std::vector<std::string>;

TEST_F(RoutingTest, PressGoesToTheTopmostGraphic) {
    Target("below", canvas->object(), {0, 0}, {600, 600});
    Target("above", canvas->object(), {300, 300}, {600, 600});
    // Both squares cover this point and the one created later lies on top. The second tap at (100,
    // 100) is outside it and reaches the lower one.
    Tap(0, Px(400, 400), Px(400, 400));
    Tap(0, Px(100, 100), Px(100, 100));
    EXPECT_EQ(events, (Events{"down:above#0", "up:above#0", "click:above#0", "down:below#0",
                              "up:below#0", "click:below#0"}));
}

TEST_F(RoutingTest, HigherSortOrderCanvasWinsAndWorldCanvasesLieBelow) {
    Object& camObj = world.CreateObject("camera");
    camObj.Add<Camera>();
    Object& label = world.CreateObject("label");
    auto* wc = label.Add<Canvas>();
    wc->mode = Canvas::Mode::World;
    label.Get<RectTransform>()->sizeDelta = {20, 20};  // covers the whole view
    label.Add<Recorder>("world");
    label.Add<UiImage>();

    Canvas& top = MakeCanvas("top", 5);  // made later, yet below the higher sort order
    canvas->sortOrder = 10;
    Target("high", canvas->object(), {0, 0}, {500, 500});
    Target("low", top.object(), {0, 0}, {1000, 1000});
    // Each tap leaves one more layer out: (100, 100) is inside all three, (800, 800) is past the
    // 500 units of "high", and (1050, 1800) is past the 1000 of "low", so only the world canvas
    // remains.
    Tap(0, Px(100, 100), Px(100, 100));
    Tap(0, Px(800, 800), Px(800, 800));
    Tap(0, Px(1050, 1800), Px(1050, 1800));
    EXPECT_EQ(events, (Events{"down:high#0", "up:high#0", "click:high#0", "down:low#0", "up:low#0",
                              "click:low#0", "down:world#0", "up:world#0", "click:world#0"}));
}

TEST_F(RoutingTest, GraphicWithoutReceiverPassesThePressToTheNearestAncestorReceiver) {
    Object& panel = MakeBox("panel", canvas->object(), {0, 0}, {800, 800});
    panel.Add<Recorder>("panel");
    // The panel has a receiver but no graphic, the icon the reverse, so the press hits the icon
    // and climbs to the panel.
    Object& icon = MakeBox("icon", panel, {100, 100}, {100, 100});
    icon.Add<UiImage>();
    Tap(0, Px(150, 150), Px(150, 150));
    EXPECT_EQ(events, (Events{"down:panel#0", "up:panel#0", "click:panel#0"}));

    // A graphic with no receiver above it takes the press and nobody hears it.
    Target("under", canvas->object(), {900, 900}, {100, 100});
    // Same place as "under" and created later, so it is hit first. The search for a receiver goes
    // up through its parents and not to the graphics behind it.
    MakeBox("blocker", canvas->object(), {900, 900}, {100, 100}).Add<UiImage>();
    events.clear();
    Tap(0, Px(950, 950), Px(950, 950));
    EXPECT_TRUE(events.empty());
}

TEST_F(RoutingTest, ReleaseElsewhereEndsThePressWithoutAClick) {
    Target("a", canvas->object(), {0, 0}, {400, 400});
    Target("b", canvas->object(), {500, 0}, {400, 400});
    ui.QueuePointer(PointerEvent::Kind::Down, 0, Px(100, 100));
    ui.QueuePointer(PointerEvent::Kind::Move, 0, Px(600, 100));
    ui.QueuePointer(PointerEvent::Kind::Up, 0, Px(600, 100));
    Frames(1);
    // The drag and release stay with "a", where the press began, although the pointer is over "b",
    // which hears nothing. A click needs the release to be over the pressed target too.
    EXPECT_EQ(events, (Events{"down:a#0", "drag:a#0", "up:a#0"}));
    // Steps are in pixels: 500 canvas units are 50 pixels here.
    EXPECT_NEAR(canvas->object().FindChild("a")->Get<Recorder>()->lastDelta.x, 50, 1e-4f);
    // Dragging away and coming back still clicks.
    events.clear();
    ui.QueuePointer(PointerEvent::Kind::Down, 0, Px(100, 100));
    ui.QueuePointer(PointerEvent::Kind::Move, 0, Px(600, 100));
    // The release is 5 pixels from the press but still on "a". Its jump back from the last move
    // brings no extra drag event.
    ui.QueuePointer(PointerEvent::Kind::Up, 0, Px(150, 100));
    Frames(1);
    EXPECT_EQ(events, (Events{"down:a#0", "drag:a#0", "up:a#0", "click:a#0"}));
}

TEST_F(RoutingTest, MovesBecomeADragPastTheThresholdAndCarryTheirOwnStep) {
    struct Drag : PointerReceiver {
        // OnDrag comes for small moves as well, so the flag, not the call, tells a real drag from
        // a wobble.
        std::vector<std::pair<bool, float>> seen;  // dragging, horizontal step
        bool releasedDragging = false;
        void OnDrag(const PointerEvent& e) override { seen.emplace_back(e.dragging, e.delta.x); }
        void OnPointerUp(const PointerEvent& e) override { releasedDragging = e.dragging; }
    };
    Object& box = MakeBox("wheel", canvas->object(), {0, 0}, {1080, 1920});
    box.Add<UiImage>();
    auto* drag = box.Add<Drag>();
    const Vec2 start{50, 100};
    // The first x is the press and the others are moves, in raw pixels. Their distances from the
    // press are 3, 9 and 6, and their own steps 3, 6 and -3; once 9 has passed the threshold of 8,
    // the later 6 still counts as dragging.
    for (float x : {3.0f, 6.0f, 12.0f, 9.0f})
        ui.QueuePointer(x == 3.0f ? PointerEvent::Kind::Down : PointerEvent::Kind::Move, 0,
                        start + Vec2{x, 0});
    Frames(1);
    // The press at +3, wobbles of 3 px, then past 8 px from the press: a drag from then on, even
    // when the finger comes back a little.
    const std::vector<std::pair<bool, float>> expected = {{false, 3}, {true, 6}, {true, -3}};
    EXPECT_EQ(drag->seen, expected);
    // Only 3 pixels from the press, yet the release still reports a drag, because the flag holds
    // until the press ends.
    ui.QueuePointer(PointerEvent::Kind::Up, 0, start);
    Frames(1);
    EXPECT_TRUE(drag->releasedDragging);

    // A new press starts over below the threshold.
    drag->seen.clear();
    ui.QueuePointer(PointerEvent::Kind::Down, 0, start);
    // A vertical move of 5 pixels stays below the threshold, so the flag from the earlier press
    // must not have carried over.
    ui.QueuePointer(PointerEvent::Kind::Move, 0, start + Vec2{0, 5});
    Frames(1);
    ASSERT_EQ(drag->seen.size(), 1u);
    EXPECT_FALSE(drag->seen[0].first);
}

TEST_F(RoutingTest, FingersAreRoutedIndependently) {
    Target("a", canvas->object(), {0, 0}, {400, 400});
    Target("b", canvas->object(), {500, 0}, {400, 400});
    ui.QueuePointer(PointerEvent::Kind::Down, 1, Px(100, 100));
    ui.QueuePointer(PointerEvent::Kind::Down, 2, Px(600, 100));
    ui.QueuePointer(PointerEvent::Kind::Move, 2, Px(650, 100));
    ui.QueuePointer(PointerEvent::Kind::Up, 1, Px(100, 100));
    Frames(1);
    // The press of finger 2 is still held between frames, while finger 1 was released and has no
    // target left.
    EXPECT_EQ(ui.PressTarget(2), canvas->object().FindChild("b"));
    EXPECT_EQ(ui.PressTarget(1), nullptr);
    // Released over "a", which finger 1 had pressed. The event still goes to "b", and without a
    // click.
    ui.QueuePointer(PointerEvent::Kind::Up, 2, Px(100, 100));
    Frames(1);
    EXPECT_EQ(events,
              (Events{"down:a#1", "down:b#2", "drag:b#2", "up:a#1", "click:a#1", "up:b#2"}));
}

TEST_F(RoutingTest, InvisibleOrNonTargetGraphicsLetThePressThrough) {
    struct Case {
        const char* what;
        // A plain function pointer is enough, because none of the lambdas captures anything.
        void (*hide)(UiImage&);
    };
    const Case cases[] = {
        {"colour alpha 0", [](UiImage& g) { g.color.a = 0; }},
        {"render alpha 0", [](UiImage& g) { g.SetAlpha(0); }},
        {"canvas group alpha 0", [](UiImage& g) { g.object().Add<CanvasGroup>()->alpha = 0; }},
        {"not a raycast target", [](UiImage& g) { g.raycastTarget = false; }},
        {"disabled", [](UiImage& g) { g.SetEnabled(false); }},
    };
    Target("below", canvas->object(), {0, 0}, {400, 400});
    for (const Case& c : cases) {
        // Covers "below" exactly and is created later, so it would take the press if it were not
        // hidden.
        UiImage* top = Target("top", canvas->object(), {0, 0}, {400, 400});
        c.hide(*top);
        events.clear();
        Tap(0, Px(100, 100), Px(100, 100));
        EXPECT_EQ(events, (Events{"down:below#0", "up:below#0", "click:below#0"})) << c.what;
        world.Destroy(&top->object());
        // Lets the destruction take effect before the next case adds its own "top".
        Frames(1);
    }
}

// ---------------------------------------------------------------- buttons

TEST_F(RoutingTest, ButtonClicksFromPointerAndCodeAndShowsThePress) {
    Object& o = MakeBox("button", canvas->object(), {0, 0}, {400, 400});
    UiImage* img = o.Add<UiImage>();
    Button* b = o.Add<Button>();
    int clicks = 0;
    b->onClick.AddListener([&] { ++clicks; });
    // Runs the listeners within the call, with no pointer and no frame.
    b->Click();
    EXPECT_EQ(clicks, 1);

    // Pressed and released in separate frames, unlike in Tap, so the held look can be checked: a
    // darker tint and a slightly smaller scale, both back at 1 after the release.
    ui.QueuePointer(PointerEvent::Kind::Down, 0, Px(200, 200));
    Frames(1);
    EXPECT_TRUE(b->IsPressed());
    EXPECT_FLOAT_EQ(img->TintMultiplier(), 0.85f);
    EXPECT_FLOAT_EQ(o.LocalScale().x, 0.96f);
    ui.QueuePointer(PointerEvent::Kind::Up, 0, Px(200, 200));
    Frames(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(b->IsPressed());
    EXPECT_FLOAT_EQ(img->TintMultiplier(), 1.0f);
    EXPECT_FLOAT_EQ(o.LocalScale().x, 1.0f);

    // Blocks both ways in, the call from code and the routed tap, so the count stays at 2.
    b->interactable = false;
    b->Click();
    Tap(0, Px(200, 200), Px(200, 200));
    EXPECT_EQ(clicks, 2);
    EXPECT_FLOAT_EQ(img->TintMultiplier(), 1.0f);
}

// ---------------------------------------------------------------- keys

TEST(InputTest, KeyEdgesLastOneFrameAndNamedButtonsReadTheirKeys) {
    // Key state is static and shared by all tests in the program, so it is cleared here and again
    // at the end.
    Input::Reset();
    Input::BindButton("Capture", Key::J);
    Input::NewFrame();
    Input::KeyEvent(Key::J, true);
    // An event can be read as soon as it arrives, within the frame that NewFrame opened.
    EXPECT_TRUE(Input::KeyDown(Key::J));
    EXPECT_TRUE(Input::KeyHeld(Key::J));
    EXPECT_TRUE(Input::ButtonDown("Capture"));
    EXPECT_FALSE(Input::KeyDown(Key::Space));
    // Clears the press edge but keeps the key held, so KeyDown turns false while ButtonHeld stays
    // true.
    Input::NewFrame();
    EXPECT_FALSE(Input::KeyDown(Key::J));
    EXPECT_TRUE(Input::ButtonHeld("Capture"));
    Input::KeyEvent(Key::J, true);  // a repeat is not a new press
    EXPECT_FALSE(Input::KeyDown(Key::J));
    Input::KeyEvent(Key::J, false);
    EXPECT_TRUE(Input::KeyUp(Key::J));
    EXPECT_FALSE(Input::KeyHeld(Key::J));
    Input::NewFrame();
    Input::KeyEvent(Key::Space, true);
    // The name is still bound to J, so a press of Space does not count for it.
    EXPECT_FALSE(Input::ButtonDown("Capture"));
    EXPECT_FALSE(Input::ButtonDown("Fire")) << "a name never bound";
    // Bound again, the name follows its new key; a reset forgets keys, not bindings.
    Input::BindButton("Capture", Key::Space);
    // The binding is looked up when the question is asked, so the Space press already made in this
    // frame now counts.
    EXPECT_TRUE(Input::ButtonDown("Capture"));
    Input::Reset();
    EXPECT_FALSE(Input::ButtonHeld("Capture"));
    // Space is pressed again without a new BindButton call, which shows that the binding outlived
    // the reset.
    Input::NewFrame();
    Input::KeyEvent(Key::Space, true);
    EXPECT_TRUE(Input::ButtonDown("Capture"));
    Input::Reset();
}

}  // namespace
