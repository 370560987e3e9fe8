// The full-screen tap area: a finger taps it the moment it touches, once per finger; the tap
// keys press it the same way and in the same phase of the frame; nothing taps it through
// something lying over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/screen_button.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "support/case_names.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

/// Notes in its per-frame call how many taps had arrived by then; made before the tap area, so
/// it runs first among the per-frame calls.
class TapProbe : public Component {
  public:
    const int* taps = nullptr;
    int seenInFrameCall = -1;
    void OnFrame() override { seenInFrameCall = *taps; }
};

struct TapCase {
    const char* name;
    std::vector<PointerEvent::Kind> pointer;  ///< pointer 1's events this frame, at the middle
    std::vector<Key> keys;                    ///< keys going down this frame
    bool covered;                             ///< a panel with its own receiver lies over the area
    int taps;
};

class TapAreaTest : public testing_support::HeadlessTest,
                    public ::testing::WithParamInterface<TapCase> {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Input::Reset();
        probe = world().CreateObject("probe").Add<TapProbe>();
        probe->taps = &taps;
        Object& canvasObject = world().CreateObject("TapArea");
        canvasObject.Add<Canvas>();
        Object& area = world().CreateObject("tap area", &canvasObject);
        area.Add<RectTransform>()->Stretch();
        auto* image = area.Add<UiImage>();
        image->type = UiImage::Type::Filled;
        image->fillAmount = 0;  // draws nothing, still takes pointers
        area.Add<ScreenButton>()->onTap.AddListener([this] { ++taps; });
        Step(1);
    }
    void TearDown() override {
        Input::Reset();
        HeadlessTest::TearDown();
    }
    void CoverWithPanel() {
        Object& canvasObject = world().CreateObject("Panel");
        canvasObject.Add<Canvas>()->sortOrder = 5;
        Object& backdrop = world().CreateObject("backdrop", &canvasObject);
        backdrop.Add<RectTransform>()->Stretch();
        backdrop.Add<UiImage>()->color = Color(0, 0, 0, 0.5f);
        backdrop.Add<PointerReceiver>();
        Step(1);
    }

    TapProbe* probe = nullptr;
    int taps = 0;
};

TEST_P(TapAreaTest, TapsOnPressOncePerFingerOrKeyInThePointerPhase) {
    const TapCase& c = GetParam();
    if (c.covered) CoverWithPanel();
    const Vec2 middle = Camera::ScreenSize() * 0.5f;
    Input::NewFrame();
    for (PointerEvent::Kind kind : c.pointer) eng().ui.QueuePointer(kind, 1, middle);
    for (Key k : c.keys) Input::KeyEvent(k, true);
    Step(1);
    EXPECT_EQ(taps, c.taps);
    EXPECT_EQ(probe->seenInFrameCall, c.taps) << "every tap lands before the per-frame calls";

    // Releasing the finger or the keys taps nothing more.
    Input::NewFrame();
    for (Key k : c.keys) Input::KeyEvent(k, false);
    eng().ui.QueuePointer(PointerEvent::Kind::Up, 1, middle);
    Step(1);
    EXPECT_EQ(taps, c.taps);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TapAreaTest,
    ::testing::Values(
        TapCase{"finger down taps at once", {PointerEvent::Kind::Down}, {}, false, 1},
        TapCase{"finger down and up in one frame taps once",
                {PointerEvent::Kind::Down, PointerEvent::Kind::Up},
                {},
                false,
                1},
        TapCase{"a finger moving taps nothing", {PointerEvent::Kind::Move}, {}, false, 0},
        TapCase{"space", {}, {Key::Space}, false, 1}, TapCase{"enter", {}, {Key::Enter}, false, 1},
        TapCase{"up", {}, {Key::Up}, false, 1},
        TapCase{"escape is no tap", {}, {Key::Escape}, false, 0},
        TapCase{"space and enter together are one press", {}, {Key::Space, Key::Enter}, false, 1},
        TapCase{"a finger and a key in one frame are two taps",
                {PointerEvent::Kind::Down},
                {Key::Space},
                false,
                2},
        TapCase{"a panel over the area takes the finger", {PointerEvent::Kind::Down}, {}, true, 0},
        TapCase{"a panel over the area takes the key too", {}, {Key::Space}, true, 0}),
    [](const auto& p) { return testing_support::CaseName(p.param.name); });

}  // namespace
