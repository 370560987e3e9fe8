// F11 in a real window under a real window manager (Xvfb and evilwm, so full screen is the
// window manager's own), on a landscape and a portrait screen: the window fills the screen and
// comes back, the frames on the way have the menu on them (at most the one frame racing the
// window manager's resize misses, never two in a row), and the menu takes the arrangement of
// the shape it is shown on. Skipped where Xvfb, evilwm or xdotool is missing.
// The display runs in real time, so the waits are frame counts with generous bounds.
#include <gtest/gtest.h>
#include <signal.h>
#include <stb_image.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/game_context.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/engine.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/preferences.h"
#include "platform/render_device.h"
#include "platform/ui.h"
#include "scenes/scenes.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"
#include "support/processes.h"

using namespace engine;

namespace {

struct ScreenCase {
    int w, h;
};

class FullScreen : public ::testing::TestWithParam<ScreenCase> {
  protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "evilwm", "xdotool"})
            if (!testing_support::HaveTool(tool)) GTEST_SKIP() << "needs " << tool;
        folder = testing_support::MakeTempFolder();
        const std::string screen =
            std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + "x24";
        const std::optional<std::string> display = testing_support::StartXvfb(xvfb, folder, screen);
        ASSERT_TRUE(display) << "Xvfb did not come up";
        setenv("DISPLAY", display->c_str(), 1);
        // evilwm's own default font, "variable", is a Helvetica alias that only the optional
        // 75/100 dpi font packages provide; without it evilwm quits at once. "fixed" comes
        // with every X server.
        const std::string wmErr = folder + "/wm.err";
        ASSERT_TRUE(wm.Start({"evilwm", "-fn", "fixed"}, {}, folder + "/wm.out", wmErr));
        // The window manager is up once it offers full screen on the root window; on a loaded
        // machine that can take a while, so the bound is generous and a window manager that
        // quits ends the wait at once.
        bool offered = false;
        testing_support::WaitFor(60, [&] {
            offered = testing_support::RunShell("xprop -root _NET_SUPPORTED 2>/dev/null")
                          .find("_NET_WM_STATE_FULLSCREEN") != std::string::npos;
            return offered || !wm.Running();
        });
        ASSERT_TRUE(offered) << "evilwm does not offer full screen"
                             << (wm.Running() ? "" : " (it quit)") << ": "
                             << ReadWholeFile(wmErr).value_or("");
        testing_support::ResetInstalledServices();
        SetPersistentDataFolderOverride(folder + "/data");
        ASSERT_TRUE(CreateFolder(folder + "/data"));
        Prefs().Open(folder + "/data/preferences.json");
    }
    void TearDown() override {
        testing_support::ResetInstalledServices();
        testing_support::FreshPreferences();
        SetPersistentDataFolderOverride("");
        wm.Stop(SIGTERM, 2);
        xvfb.Stop(SIGTERM, 2);
        if (!folder.empty()) testing_support::RemoveFolder(folder);
    }

    std::string folder;
    testing_support::Child xvfb, wm;
};

/// Share of sampled pixels of a captured frame that are pure black (nothing drawn there).
float BlackShare(const std::string& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!px) return 1;
    int black = 0, total = 0;
    for (int y = 0; y < h; y += 16)
        for (int x = 0; x < w; x += 16, ++total) {
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 3;
            if (p[0] < 4 && p[1] < 4 && p[2] < 4) ++black;
        }
    stbi_image_free(px);
    return total ? static_cast<float>(black) / total : 1;
}

TEST_P(FullScreen, F11GoesInAndOutWithoutABlankFrame) {
    const ScreenCase& screen = GetParam();
    WindowOptions options;
    options.title = "Twirlix full screen test";
    options.vsync = false;
    std::string why;
    std::unique_ptr<RenderDevice> device = RenderDevice::CreateWindow(options, &why);
    ASSERT_NE(device, nullptr) << why;
    EngineOptions eo;
    eo.device = device.get();
    GameContext game;
    Engine eng(std::move(eo));
    eng.world.SetContext(&game);
    RegisterScenes(eng.world);
    TwirlixGame::LoadData();
    eng.world.LoadSceneNow(1);

    const std::string shot = folder + "/frame.png";
    EventPump pump(*device, eng.ui);
    int frames = 0, blank = 0, blankRuns = 0;
    bool lastEmpty = false;
    // One frame as the app runs it: events (F11 toggles), the frame, a look at what it drew.
    auto frame = [&] {
        pump.Pump();
        eng.world.Frame(1.0 / 60);
        ASSERT_TRUE(eng.draw.CapturePng(shot, 1));
        eng.draw.Present();
        ++frames;
        const bool empty = BlackShare(shot) > 0.5f;
        if (empty) ++blank;
        // The window manager resizes the window in its own time, so the one frame drawn while
        // its resize is on the way may miss; two in a row would mean the window stays blank.
        if (empty && lastEmpty) ++blankRuns;
        lastEmpty = empty;
    };
    auto framesUntil = [&](const std::function<bool()>& done, int most) {
        for (int i = 0; i < most && !done(); ++i) frame();
        return done();
    };
    auto pressF11 = [&] {
        // Bounded, so a window that never shows fails the test instead of hanging it.
        ASSERT_EQ(std::system("timeout 60 xdotool search --sync --name 'Twirlix full screen test' "
                              "windowfocus --sync key F11 >/dev/null 2>&1"),
                  0);
    };
    auto playCentreX = [&] {
        Object* play = eng.world.Find("PlayButton");
        const auto corners = play ? play->Get<RectTransform>()->ScreenCorners() : std::nullopt;
        return corners ? ((*corners)[0].x + (*corners)[2].x) / 2 / device->Width() : -1.0f;
    };
    const bool landscape = screen.w > screen.h;

    framesUntil([] { return false; }, 20);
    const int windowW = device->Width(), windowH = device->Height();
    ASSERT_LT(windowW, screen.w) << "the window opens smaller than the screen";
    EXPECT_NEAR(playCentreX(), 0.5f, 0.02f) << "a portrait window shows the portrait menu";

    pressF11();
    EXPECT_TRUE(framesUntil(
        [&] { return device->Width() == screen.w && device->Height() == screen.h; }, 600))
        << "full screen is " << device->Width() << "x" << device->Height();
    framesUntil([] { return false; }, 10);
    if (landscape)
        EXPECT_GT(playCentreX(), 0.65f) << "the landscape menu has its buttons at the right";
    else
        EXPECT_NEAR(playCentreX(), 0.5f, 0.02f);

    pressF11();
    EXPECT_TRUE(
        framesUntil([&] { return device->Width() == windowW && device->Height() == windowH; }, 600))
        << "back to " << device->Width() << "x" << device->Height();
    framesUntil([] { return false; }, 10);
    EXPECT_NEAR(playCentreX(), 0.5f, 0.02f);
    EXPECT_LE(blank, 2) << blank << " of " << frames << " frames were blank";
    EXPECT_EQ(blankRuns, 0) << "frames stayed blank after a switch";
    eng.world.DestroyEverything();
}

INSTANTIATE_TEST_SUITE_P(Screens, FullScreen,
                         ::testing::Values(ScreenCase{1920, 1080}, ScreenCase{1080, 1920}),
                         [](const auto& p) {
                             return (p.param.w > p.param.h ? std::string("Landscape")
                                                           : std::string("Portrait")) +
                                    std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
                         });

}  // namespace
