// twirlix: the game in a window, or headless for tests, benchmarks and demos.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bot/autoplay.h"
#include "command_line.h"
#include "content/app_identity.h"
#include "content/art.h"
#include "dev_options.h"
#include "frame_loop.h"
#include "game/initialization.h"
#include "game/twirlix_game.h"
#include "memory_report.h"
#include "platform/app_control.h"
#include "platform/audio.h"
#include "platform/data_folders.h"
#include "platform/desktop.h"
#include "platform/engine.h"
#include "platform/event_pump.h"
#include "platform/frame_pacer.h"
#include "platform/frame_stats.h"
#include "platform/input_script.h"
#include "platform/log.h"
#include "platform/player_data.h"
#include "platform/preferences.h"
#include "platform/process_memory.h"
#include "platform/quiet_stderr.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "platform/rewarded_video.h"
#include "platform/save_writer.h"
#include "scenes/scenes.h"

namespace {

std::atomic<bool> gSignalQuit{false};
void OnSignal(int) {
    gSignalQuit = true;
}

bool EnvironmentSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Checked before the run, so a long run does not end in a picture that cannot be kept.
bool CanWriteBeside(const std::string& path) {
    return ::access(FolderOf(path).c_str(), W_OK | X_OK) == 0;
}

// A headless run keeps the pictures it saves (the screenshot key's, the share panel's SAVE)
// under its own folder: the given data folder, else one in the current directory, where the
// pictures of --screenshot land too and which outlives the temporary data folder.
std::string HeadlessPicturesFolder(const std::string& dataDir) {
    if (!dataDir.empty()) return dataDir;
    char here[4096];
    const std::string cwd = ::getcwd(here, sizeof here) ? std::string(here) : std::string(".");
    return (cwd == "/" ? std::string() : cwd) + "/twirlix-pictures";
}

// Removed on every way out of main, after the engine that writes into it is gone.
struct TemporaryDataFolder {
    std::string path;
    ~TemporaryDataFolder() {
        if (!path.empty() && !engine::RemoveTemporaryDataFolder(path))
            engine::Diagnostic("could not remove the temporary data folder " + path);
    }
};

}  // namespace

int main(int argc, char** argv) {
#ifdef M_MMAP_THRESHOLD
    // Pictures, atlases and textures are large and come and go with the scenes: each gets its
    // own mapping, given back to the system when freed, instead of holes in the heap that keep
    // the process's memory at its highest.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
    engine::SetAppIdentity(content::Identity());
    // For developers: what the sound and display libraries say while they probe for devices.
    engine::ShowLibraryLogs(EnvironmentSet("TWIRLIX_LIBRARY_LOGS"));
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = ParseCommandLine(args, error);
    if (!parsed) {
        std::fprintf(stderr, "twirlix: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    Options opt = *parsed;
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }

    // Before any window or folder is made, so a mistyped scene costs nothing.
    std::optional<int> namedScene;
    if (!opt.scene.empty()) {
        engine::World names;
        RegisterScenes(names);
        namedScene = ResolveScene(opt.scene, names, error);
        if (!namedScene) {
            std::fprintf(stderr, "twirlix: %s\n", error.c_str());
            return 2;
        }
    }

    std::optional<engine::InputScript> script;
    if (!opt.inputScript.empty()) {
        std::string why;
        script = engine::InputScript::Load(opt.inputScript, &why);
        if (!script) {
            std::fprintf(stderr, "twirlix: %s\n", why.c_str());
            return 2;
        }
    }

    // A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) end the game like any other request.
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) std::signal(sig, OnSignal);

    // Every launch draws afresh; the seed is said so that any run can be played again.
    const std::uint32_t seed = opt.seed ? *opt.seed : engine::Random::EntropySeed();
    engine::Random::Seed(seed);
    if (!opt.paths)
        std::fprintf(stderr, "twirlix: random seed %u (--seed %u plays this run again)\n", seed,
                     seed);
    if (!opt.screenshot.empty() && !CanWriteBeside(opt.screenshot)) {
        std::fprintf(stderr, "twirlix: cannot write the screenshot %s: no writable folder %s\n",
                     opt.screenshot.c_str(), FolderOf(opt.screenshot).c_str());
        return 1;
    }
    UseAppDataFolder(opt.appDataDir);
    if (opt.paths) {
        // The folders of the run these options would make, a headless one included.
        const bool temporary = opt.headless && opt.dataDir.empty();
        if (!opt.dataDir.empty()) engine::SetPersistentDataFolderOverride(opt.dataDir);
        if (temporary)
            engine::SetPersistentDataFolderOverride(engine::TemporaryDataFolderPattern());
        if (opt.headless) engine::SetPicturesFolderOverride(HeadlessPicturesFolder(opt.dataDir));
        return PrintPaths(temporary) ? 0 : 1;
    }

    std::unique_ptr<engine::RenderDevice> device;
    if (!opt.headless) {
        engine::WindowOptions wo;
        wo.width = opt.width;
        wo.height = opt.height;
        wo.vsync = !opt.noVsync;
        std::string why;
        if (opt.editor && wo.width == 0) {
            // The editor is a landscape desktop tool.
            wo.width = 1280;
            wo.height = 720;
        }
        device = engine::RenderDevice::CreateWindow(wo, &why);
        if (!device && opt.editor) {
            std::fprintf(stderr, "twirlix: cannot open a window (%s); the editor needs a display\n",
                         why.c_str());
            return 1;
        }
        if (!device) {
            std::fprintf(stderr,
                         "twirlix: cannot open a window (%s); running headless with the "
                         "built-in player for a minute of game time instead\n",
                         why.c_str());
            opt.headless = true;
            if (opt.frames < 0) opt.frames = 3600;
            if (opt.fixedDelta <= 0) opt.fixedDelta = 1.0 / 60.0;
            if (opt.screenshot.empty()) opt.screenshot = "twirlix-headless.png";
            opt.autoplay = true;
        }
    }
    if (!device) {
        int w = opt.width > 0 ? opt.width : opt.editor ? 1920 : 1080;
        int h = opt.height > 0 ? opt.height : opt.editor ? 1080 : 1920;
        device = engine::RenderDevice::CreateOffscreen(w, h);
    }

    // A headless run is a test, a benchmark or a demo: unless told where, it keeps its progress
    // in a folder of its own, so it neither spoils nor depends on the player's.
    TemporaryDataFolder temporaryData;
    if (!opt.dataDir.empty()) {
        engine::SetPersistentDataFolderOverride(opt.dataDir);
    } else if (opt.headless) {
        temporaryData.path = engine::MakeTemporaryDataFolder();
        if (!temporaryData.path.empty()) {
            engine::SetPersistentDataFolderOverride(temporaryData.path);
            std::fprintf(stderr,
                         "twirlix: headless without --data-dir: progress is kept in %s and "
                         "removed at exit\n",
                         temporaryData.path.c_str());
        }
    }
    if (opt.headless) {
        const std::string pictures = HeadlessPicturesFolder(opt.dataDir);
        engine::SetPicturesFolderOverride(pictures);
        std::fprintf(stderr,
                     "twirlix: headless: pictures saved by the screenshot key or the share "
                     "panel go to %s\n",
                     pictures.c_str());
    }
    engine::OpenPlayerData();
    // The pictures at the screen's scale, from the atlases the build baked.
    content::UsePictures(engine::AppDataFolder() + "/Pictures",
                         content::PictureScaleFor(device->Width(), device->Height()));
    // The start-up screen's atlas is decoded while the engine and the sound device start; the
    // others wait for the first frame (the start-up screen reads them beside its frames).
    content::ReadAtlasesAhead(1);

    engine::EngineOptions eo;
    eo.device = device.get();
    eo.audio = engine::AudioDevice::Open(!opt.headless);
    engine::Engine eng(std::move(eo));
    engine::RewardedVideoService::Install(engine::MakeLocalRewardedVideo(GameRewardedVideo()));

    // For developers and the window tests: a line for every scene that is loaded.
    if (EnvironmentSet("TWIRLIX_TRACE_SCENES"))
        eng.world.onSceneLoaded.AddListener(
            [](int scene) { engine::Diagnostic("scene " + std::to_string(scene) + " loaded"); });
    RegisterScenes(eng.world);
    int startScene = 0;
    if (opt.editor) {
        // The editor works on the designers' file alone; the player's progress is not loaded.
        startScene = kEditorScene;
    } else if (namedScene) {
        startScene = *namedScene;
        if (startScene != 0) TwirlixGame::LoadData();  // start-up is skipped: load progress here
    }
    eng.world.LoadSceneNow(startScene);
    if (opt.devTools) AddScreenshoterOnce(eng.world);

    Autoplay autoplay(opt.autoplayMiss, opt.autoplayAgain);
    engine::FrameStats frameStats;
    MemoryReport memory(*device);
    engine::WorstFrames slowest;  // after the first frame, which builds the first scene
    engine::EventPump pump(*device, eng.ui);
    bool wasPaused = false, quit = false;
    int exitCode = 0;
    long long frame = 0;
    long long scriptFedFrame = -1;
    auto last = std::chrono::steady_clock::now();
    // A window shows at most one frame a refresh, vsync or not; a headless run on the real
    // clock is paced as a 60 Hz window would be; one on a fixed delta runs flat out.
    engine::FramePacer pacer;
    const bool paced = !opt.headless || opt.fixedDelta <= 0;
    auto secondsNow = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };

    while (!quit) {
        // A paused window polls again without running a frame; the script feeds each frame once.
        const engine::InputScript* due = script && frame != scriptFedFrame ? &*script : nullptr;
        scriptFedFrame = frame;
        pump.Pump(due, frame);
        if (pump.QuitRequested() || gSignalQuit || engine::AppControl::QuitRequested()) quit = true;
        if (quit) break;
        const bool paused = pump.Unfocused() || pump.Minimized();
        if (paused != wasPaused) {
            eng.world.NotifyAppPaused(paused);
            wasPaused = paused;
        }
        // A window behind another keeps drawing (the pause panel, the menu), gently; a
        // minimised one has nothing to show.
        if (pump.Minimized()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = std::chrono::steady_clock::now();
            continue;
        }
        if (pump.Unfocused()) std::this_thread::sleep_for(std::chrono::milliseconds(30));
        auto now = std::chrono::steady_clock::now();
        double delta =
            opt.fixedDelta > 0 ? opt.fixedDelta : std::chrono::duration<double>(now - last).count();
        last = now;
        if (opt.autoplay) autoplay.Tick(eng.ui);

        auto t0 = std::chrono::steady_clock::now();
        const int sceneRun = eng.world.CurrentScene();
        const engine::RenderDevice::PictureCopies copiesBefore = device->CopiesMade();
        eng.world.Frame(delta);
        const auto drawn = std::chrono::steady_clock::now();
        ++frame;
        bool lastFrame = opt.frames > 0 && frame >= opt.frames;
        if (script) {
            for (const std::string& path : script->ScreenshotsAt(frame - 1)) {
                if (!eng.draw.CapturePng(path, 1)) {
                    engine::Diagnostic("could not write the screenshot " + engine::Printable(path));
                    exitCode = 1;
                }
            }
        }
        if (lastFrame && !opt.screenshot.empty() && !eng.draw.CapturePng(opt.screenshot, 1)) {
            engine::Diagnostic("could not write the screenshot " + opt.screenshot);
            exitCode = 1;
        }
        eng.draw.Present();
        auto t1 = std::chrono::steady_clock::now();
        if (opt.memoryReport) memory.Sample();
        const double micros = std::chrono::duration<double, std::micro>(t1 - t0).count();
        frameStats.Add(micros, eng.world.Time().delta);
        if (frame > 1 && slowest.Worth(micros)) {
            const engine::FrameCosts& costs = eng.world.LastFrameCosts();
            slowest.Add(
                {.frame = frame - 1,
                 .micros = micros,
                 .scene = eng.world.SceneName(sceneRun),
                 .loaded = costs.loadedScene >= 0 ? eng.world.SceneName(costs.loadedScene)
                                                  : std::string(),
                 .costs = costs,
                 .present = std::chrono::duration<double, std::micro>(t1 - drawn).count(),
                 .picturesMade = static_cast<int>(device->CopiesMade().made - copiesBefore.made),
                 .picturesRemade =
                     static_cast<int>(device->CopiesMade().remade - copiesBefore.remade)});
        }
        if (lastFrame) break;
        if (paced) {
            if (!opt.headless) pacer.SetRefreshRate(device->RefreshRate());
            const double wait = pacer.WaitAfterFrame(secondsNow());
            if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
        }
    }

    // The quit's save, and what it changed after it (the records), are written before the
    // process ends: the world waits for the save writer (bounded, then says so on stderr).
    eng.world.NotifyAppQuitting();
    const bool progressKept =
        engine::Prefs().Flush() && !engine::Saves().Busy() && !TwirlixGame::LastSaveFailed();

    if (opt.headless) {
        std::string summary = RunSummaryJson(frameStats, frame, eng.world.Time().time, seed,
                                             engine::PeakResidentKiB(), &slowest);
        if (opt.memoryReport)
            summary.insert(summary.size() - 1,
                           ",\"memory\":" + memory.Json(engine::PeakResidentKiB()));
        std::printf("%s\n", summary.c_str());
        // Scripts and tests must see that progress was not kept.
        if (!progressKept) exitCode = 1;
    }
    return exitCode;
}
