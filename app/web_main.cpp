// twirlix in a browser: the same game, stepped once per animation frame of the page. The page
// passes its address query as the command line ("?autoplay&seed=3"); of the desktop options the
// browser takes --autoplay, --autoplay-miss, --seed, --scene, --fixed-delta and --frames.
#include <emscripten.h>
#include <emscripten/heap.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app_loop.h"
#include "content/app_identity.h"
#include "content/art.h"
#include "game/initialization.h"
#include "platform/app_control.h"
#include "platform/app_identity.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/render_device.h"
#include "platform/rewarded_video.h"
#include "platform/share_sheet.h"
#include "platform/web_page.h"
#include "web_app.h"

namespace {

// Where the player's progress lives in the page's file system, mounted on IndexedDB.
constexpr const char* kSavedDataFolder = "/twirlix";

// What the player is told when a page opened later keeps the progress; the desktop says the
// same of a second game on one data folder.
std::string SavedElsewhereText() {
    return "the saved progress is in use by another " + engine::ThisApp().title +
           " page; this game plays on but saves nothing";
}

void SavedElsewhere() {
    App().savesElsewhere = true;
    engine::Prefs().SetReadOnly("the saved progress is in use by another " +
                                engine::ThisApp().title + " page");
    engine::Notice(SavedElsewhereText());
}

void SetPaused(bool paused) {
    WebApp& app = App();
    // The world flushes what pausing saved at once: a hidden tab may never get another frame.
    if (app.loop->SetPaused(paused) && !paused) app.loop->RestartClock(app.device->Seconds());
}

void Frame() {
    WebApp& app = App();
    AppLoop& loop = *app.loop;
    const AppLoop::Input input = loop.PumpInput();
    // A page cannot close its own tab: a request to quit (Escape in the menu) is dropped.
    if (engine::AppControl::QuitRequested()) engine::AppControl::ClearQuitRequest();
    // Out of focus (another window in front) the game pauses and goes on drawing, as the
    // desktop's does; a hidden tab gets no animation frames at all.
    SetPaused(input.unfocused || app.hidden);
    if (app.hidden) return;

    const bool lastFrame = loop.RunFrame(app.device->Seconds());
    WatchRod(app, loop.Frames());

    if (loop.Frames() == 1) engine::web::NotifyPage("first-frame");
    if (loop.Engine().world.CurrentScene() != app.reportedScene) {
        app.reportedScene = loop.Engine().world.CurrentScene();
        engine::web::NotifyPage("scene-" + std::to_string(app.reportedScene));
    }
    if (lastFrame) {
        emscripten_cancel_main_loop();
        std::printf(
            "%s\n",
            loop.Summary(static_cast<long>(emscripten_get_heap_size() / 1024), false).c_str());
        engine::web::NotifyPage("done");
    }
}

// The rest of the start, once the saved data is back from IndexedDB.
void Start(bool kept) {
    WebApp& app = App();
    engine::SetPersistentDataFolderOverride(kSavedDataFolder);
    // Packed into the page's data file by the build.
    engine::SetAppDataFolderOverride("/app-data");
    if (!kept)
        engine::Diagnostic("this browser keeps no data for the page; progress lasts this visit");
    engine::SetFileReplacedListener([](const std::string&) { engine::web::PersistSavedData(); });

    std::string why;
    app.device = engine::RenderDevice::CreateWindow(engine::WindowOptions{}, &why);
    if (!app.device) {
        engine::Diagnostic("cannot draw in this page: " + why);
        return;
    }
    // The pictures at the scale whose atlases the page fetched for this screen (the same rule
    // as the game's, worked out before the drawable existed); the screen's own without a word
    // from the page.
    int scale = content::PictureScaleFor(app.device->Width(), app.device->Height());
    if (const char* fetched = std::getenv("TWIRLIX_PICTURE_SCALE")) {
        if (std::string_view(fetched) == "1" || std::string_view(fetched) == "2")
            scale = fetched[0] - '0';
    }
    app.loop = std::make_unique<AppLoop>(AppLoop::Setup{.device = *app.device,
                                                        .options = app.options,
                                                        .seed = app.seed,
                                                        .sound = true,
                                                        .pictureScale = scale});
    // After the store is open, which would clear the read-only state another page puts it in.
    engine::web::OnSavedDataEvents(SavedElsewhere, [] {
        engine::Notice(
            "progress could not be stored in this browser; it is kept for this visit and "
            "stored again at the next save");
    });
    engine::web::UnlockAudioOnFirstInput();
    engine::ShareSheet::Install(engine::web::MakeBrowserShareSheet());
    engine::RewardedVideoService::Install(
        engine::web::MakeBrowserRewardedVideo({Initialization::kRewardedPlacement}));
    // A run's clip is drawn in a worker of the page, by a second build of the game.
    app.loop->Game().clipProgram = "twirlix-clip.js";
    app.loop->LoadFirstScene(app.start);

    engine::web::OnVisibilityChange([](bool hidden) {
        App().hidden = hidden;
        SetPaused(App().loop->Pump().Unfocused() || hidden);
        // Back in an older page: said again, since it was out of sight when it was first said.
        if (!hidden && App().savesElsewhere) engine::Notice(SavedElsewhereText());
    });
    app.loop->RestartClock(app.device->Seconds());
    // 0 frames per second: the page's animation frames set the pace.
    emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace

WebApp& App() {
    static WebApp app;
    return app;
}

int main(int argc, char** argv) {
    engine::SetAppIdentity(content::Identity());
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = ParseCommandLine(args, error);
    if (!parsed) {
        engine::Diagnostic(error + "; the page's address options are ignored");
        parsed = Options{};
    }
    WebApp& app = App();
    app.options = *parsed;
    for (const char* unused : {"--headless", "--size", "--screenshot", "--data-dir"})
        for (const std::string& a : args)
            if (a == unused)
                engine::Diagnostic(std::string(unused) + " has no effect in a browser");
    // The editor and the last frame's picture are the desktop's alone.
    app.options.editor = false;
    app.options.screenshot.clear();
    // Every visit draws afresh (from the browser's crypto source); the seed is said in the
    // console so that any run can be played again.
    app.seed = SeedRandom(app.options);
    std::fprintf(stderr, "twirlix: random seed %u (?seed=%u plays this run again)\n", app.seed,
                 app.seed);
    std::string unknown;
    if (const std::optional<StartScene> start = ChooseStartScene(app.options, unknown))
        app.start = *start;
    else
        engine::Diagnostic(unknown + "; starting from the beginning");
    engine::web::MountSavedData(kSavedDataFolder, Start);
    return 0;
}
