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

#include "content/app_identity.h"
#include "content/art.h"
#include "game/initialization.h"
#include "game/twirlix_game.h"
#include "platform/app_control.h"
#include "platform/app_identity.h"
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
        std::printf("%s\n",
                    RunSummaryJson(app.frameStats, app.frames, eng.world.Time().time, app.seed,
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
    engine::web::OnSavedDataEvents(SavedElsewhere, [] {
        engine::Notice(
            "progress could not be stored in this browser; it is kept for this visit and "
            "stored again at the next save");
    });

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
    content::UsePictures(engine::AppDataFolder() + "/Pictures", scale);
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
        // Back in an older page: said again, since it was out of sight when it was first said.
        if (!hidden && App().savesElsewhere) engine::Notice(SavedElsewhereText());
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
    // Every visit draws afresh (from the browser's crypto source); the seed is said in the
    // console so that any run can be played again.
    const std::optional<unsigned>& asked = App().options.seed;
    App().seed = asked ? *asked : engine::Random::EntropySeed();
    engine::Random::Seed(App().seed);
    std::fprintf(stderr, "twirlix: random seed %u (?seed=%u plays this run again)\n", App().seed,
                 App().seed);
    engine::web::MountSavedData(kSavedDataFolder, Start);
    return 0;
}
