// The event pump: what the window says about itself, the full-screen key, and the one path that
// the device's and a script's events take into the UI and the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event_pump.h"
#include "platform/input.h"
#include "platform/input_script.h"
#include "platform/ui.h"
#include "support/case_names.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Hands out the events it is given, one batch per poll, and counts full-screen switches.
class FakeDevice : public RenderDevice {
  public:
    std::vector<InputEvent> next;
    int toggles = 0;

    bool IsOffscreen() const override { return true; }
    int Width() const override { return 1080; }
    int Height() const override { return 1920; }
    void BeginFrame(Color) override {}
    void DrawImage(const Image&, Vec2, Vec2, float, Color) override {}
    void DrawTriangles(const Image*, const DrawVertex*, int, const int*, int) override {}
    void SetClipRect(std::optional<std::array<int, 4>>) override {}
    void EndFrame() override {}
    bool CapturePng(const std::string&, int) override { return false; }
    void PollEvents(std::vector<InputEvent>& out) override {
        out.insert(out.end(), next.begin(), next.end());
        next.clear();
    }
    void ToggleFullscreen() override { ++toggles; }
    double Seconds() const override { return 0; }
};

InputEvent Of(InputEvent::Type type) {
    InputEvent e;
    e.type = type;
    return e;
}

InputEvent KeyDown(Key key, bool repeat = false) {
    InputEvent e = Of(InputEvent::Type::KeyDown);
    e.key = key;
    e.repeat = repeat;
    return e;
}

using T = InputEvent::Type;

/// What the pump knows after the frames: nothing, unless the case says.
struct WindowState {
    bool unfocused = false, minimized = false, quit = false;
    int toggles = 0;  ///< full-screen switches asked of the device
};

struct WindowCase {
    const char* name;
    std::vector<std::vector<InputEvent>> frames;  ///< the device's events, frame by frame
    WindowState expected;
};

class WindowReports : public testing_support::HeadlessTest,
                      public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowReports, LastWordOfTheWindowHoldsAndTheFullScreenKeyTogglesOncePerPress) {
    const WindowCase& c = GetParam();
    FakeDevice device;
    EventPump pump(device, eng().ui);
    for (const auto& events : c.frames) {
        device.next = events;
        pump.Pump();
    }
    EXPECT_EQ(pump.Unfocused(), c.expected.unfocused);
    EXPECT_EQ(pump.Minimized(), c.expected.minimized);
    EXPECT_EQ(pump.QuitRequested(), c.expected.quit);
    EXPECT_EQ(device.toggles, c.expected.toggles);
}

const InputEvent kF11 = KeyDown(Key::F11);

INSTANTIATE_TEST_SUITE_P(
    Table, WindowReports,
    ::testing::Values(
        WindowCase{"NothingHappened", {{}}, {}},
        WindowCase{"FocusLost", {{Of(T::FocusLost)}}, {.unfocused = true}},
        WindowCase{"FocusBackInALaterFrame", {{Of(T::FocusLost)}, {}, {Of(T::FocusGained)}}, {}},
        WindowCase{"MinimisedStaysSoUntilRestored", {{Of(T::Minimized)}, {}}, {.minimized = true}},
        WindowCase{"Restored", {{Of(T::Minimized), Of(T::Restored)}}, {}},
        WindowCase{"Closed", {{Of(T::Quit)}}, {.quit = true}},
        WindowCase{"F11HeldDownRepeats", {{kF11, KeyDown(Key::F11, true)}}, {.toggles = 1}},
        WindowCase{"F11PressedTwice", {{kF11}, {kF11}}, {.toggles = 2}},
        WindowCase{
            "OtherKeysLeaveTheWindowAlone", {{KeyDown(Key::Space), KeyDown(Key::Escape)}}, {}}),
    [](const auto& p) { return testing_support::CaseName(p.param.name); });

TEST_F(WindowReports, NoFullScreenKeyMeansNoSwitch) {
    FakeDevice device;
    EventPump pump(device, eng().ui);
    pump.fullScreenKey = Key::Unknown;
    device.next = {KeyDown(Key::F11), KeyDown(Key::Unknown)};
    pump.Pump();
    EXPECT_EQ(device.toggles, 0);
    EXPECT_TRUE(Input::KeyDown(Key::F11));
}

class PumpedInput : public testing_support::HeadlessTest {};

TEST_F(PumpedInput, DeviceAndScriptEventsReachTheUiAndTheKeysThroughOnePath) {
    Object& canvas = world().CreateObject("canvas");
    canvas.Add<Canvas>();
    Object& area = world().CreateObject("area", &canvas);
    auto* rect = area.Add<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    area.Add<HitArea>();
    auto* button = area.Add<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    std::string error;
    const auto script = InputScript::Parse("1 tap 540 960\n2 key escape\n", &error);
    ASSERT_TRUE(script) << error;
    FakeDevice device;
    EventPump pump(device, eng().ui);

    // Frame 0: the device's own key and text.
    InputEvent typed = Of(T::Text);
    typed.text = "ab";
    device.next = {KeyDown(Key::Space), KeyDown(Key::Space, true), typed};
    pump.Pump(&*script, 0);
    EXPECT_TRUE(Input::KeyDown(Key::Space));
    EXPECT_EQ(Input::TypedText(), "ab");
    Step();

    // Frames 1 and 2: the script's press and release click the button like a finger; its key
    // arrives after the device's release of Space in the same frame.
    pump.Pump(&*script, 1);
    EXPECT_FALSE(Input::KeyDown(Key::Space)) << "a new frame starts with no fresh key";
    EXPECT_TRUE(Input::KeyHeld(Key::Space));
    EXPECT_EQ(Input::TypedText(), "");
    Step();
    InputEvent up = Of(T::KeyUp);
    up.key = Key::Space;
    device.next = {up};
    pump.Pump(&*script, 2);
    Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Input::KeyUp(Key::Space));
    EXPECT_TRUE(Input::KeyDown(Key::Escape));

    // Without a script only the device speaks.
    pump.Pump();
    Step();
    EXPECT_FALSE(Input::KeyDown(Key::Escape));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
