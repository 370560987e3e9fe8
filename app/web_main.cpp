// twirlix in a browser: the same game, stepped once per animation frame of the page. The page
// passes its address query as the command line ("?autoplay&seed=3"); of the desktop options the
// browser takes --autoplay, --autoplay-miss, --seed, --scene, --fixed-delta and --frames.
#include <emscripten.h>
#include <emscripten/heap.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "content/app_identity.h"
#include "content/art.h"
#include "core/initialization.h"
#include "core/twirlix_game.h"
#include "platform/app_control.h"
#include "platform/audio.h"
#include "platform/data_folders.h"
#include "platform/engine.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "platform/rewarded_video.h"
#include "platform/share_sheet.h"
#include "platform/web_page.h"
#include "scenes/scenes.h"
#include "web_app.h"

namespace {

// Where the player's progress lives in the page's file system, mounted on IndexedDB.
constexpr const char* kSavedDataFolder = "/twirlix";

void SetPaused(bool paused) {
    WebApp& app = App();
    if (paused == app.paused) return;
    app.paused = paused;
    // The world flushes what pausing saved at once: a hidden tab may never get another frame.
    app.engine->world.NotifyAppPaused(paused);
    if (!paused) app.last = app.device->Seconds();
}

void Frame() {
    WebApp& app = App();
    engine::Engine& eng = *app.engine;
    app.pump->Pump();
    // A page cannot close its own tab: a request to quit (Escape in the menu) is dropped.
    if (engine::AppControl::QuitRequested()) engine::AppControl::ClearQuitRequest();
    // Out of focus (another window in front) the game pauses and goes on drawing, as the
    // desktop's does; a hidden tab gets no animation frames at all.
    SetPaused(app.pump->Unfocused() || app.hidden);
    if (app.hidden) return;

    const double now = app.device->Seconds();
    const double delta = app.options.fixedDelta > 0 ? app.options.fixedDelta : now - app.last;
    app.last = now;
    if (app.autoplay) app.autoplay->Tick(eng.ui);

    eng.world.Frame(delta);
    eng.draw.Present();
    app.frameStats.Add((app.device->Seconds() - now) * 1e6, eng.world.Time().delta);
    ++app.frames;
    WatchRod(app, app.frames);

    if (app.frames == 1) engine::web::NotifyPage("first-frame");
    if (eng.world.CurrentScene() != app.reportedScene) {
        app.reportedScene = eng.world.CurrentScene();
        engine::web::NotifyPage("scene-" + std::to_string(app.reportedScene));
    }
    if (app.options.frames > 0 && app.frames >= app.options.frames) {
        emscripten_cancel_main_loop();
        const Autoplay none;
        std::printf("%s\n", RunSummaryJson(app.frameStats, app.frames, eng.world.Time().time,
                                           app.autoplay ? *app.autoplay : none,
                                           static_cast<long>(emscripten_get_heap_size() / 1024))
                                .c_str());
        engine::web::NotifyPage("done");
    }
}

// The rest of the start, once the saved data is back from IndexedDB.
void Start(bool kept) {
    WebApp& app = App();
    const Options& opt = app.options;
    engine::SetPersistentDataFolderOverride(kSavedDataFolder);
    // Packed into the page's data file by the build.
    engine::SetAppDataFolderOverride("/app-data");
    if (!kept)
        engine::Diagnostic("this browser keeps no data for the page; progress lasts this visit");
    engine::SetFileReplacedListener([](const std::string&) { engine::web::PersistSavedData(); });
    engine::Prefs().Open(engine::PersistentDataFolder() + "/preferences.json");

    std::string why;
    app.device = engine::RenderDevice::CreateWindow(engine::WindowOptions{}, &why);
    if (!app.device) {
        engine::Diagnostic("cannot draw in this page: " + why);
        return;
    }
    // The pictures at the screen's scale, from the atlases the build baked.
    content::UsePictures(engine::AppDataFolder() + "/Pictures",
                         content::PictureScaleFor(app.device->Width(), app.device->Height()));
    engine::EngineOptions eo;
    eo.device = app.device.get();
    eo.audio = engine::AudioDevice::Open(true);
    app.engine = std::make_unique<engine::Engine>(std::move(eo));
    app.pump = std::make_unique<engine::EventPump>(*app.device, app.engine->ui);
    engine::web::UnlockAudioOnFirstInput();
    engine::ShareSheet::Install(engine::web::MakeBrowserShareSheet());
    engine::RewardedVideoService::Install(
        engine::web::MakeBrowserRewardedVideo({Initialization::kRewardedPlacement}));

    RegisterScenes(app.engine->world);
    int startScene = 0;
    if (!opt.scene.empty()) {
        std::string unknown;
        if (const std::optional<int> scene = ResolveScene(opt.scene, app.engine->world, unknown))
            startScene = *scene;
        else
            engine::Diagnostic(unknown + "; starting from the beginning");
        if (startScene != 0) TwirlixGame::LoadData();  // start-up is skipped: load progress here
    }
    app.engine->world.LoadSceneNow(startScene);
    if (opt.autoplay)
        app.autoplay = std::make_unique<Autoplay>(opt.autoplayMiss, opt.autoplayAgain);

    engine::web::OnVisibilityChange([](bool hidden) {
        App().hidden = hidden;
        SetPaused(App().pump->Unfocused() || hidden);
    });
    app.last = app.device->Seconds();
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
    App().options = *parsed;
    for (const char* unused : {"--headless", "--size", "--screenshot", "--data-dir"})
        for (const std::string& a : args)
            if (a == unused)
                engine::Diagnostic(std::string(unused) + " has no effect in a browser");
    if (App().options.seed) engine::Random::Seed(*App().options.seed);
    engine::web::MountSavedData(kSavedDataFolder, Start);
    return 0;
}
