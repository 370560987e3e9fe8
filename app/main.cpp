// twirlix: the game in a window, or headless for tests, benchmarks and demos.
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "command_line.h"
#include "core/autoplay.h"
#include "core/twirlix_game.h"
#include "platform/app_control.h"
#include "platform/audio.h"
#include "platform/data_folders.h"
#include "platform/engine.h"
#include "platform/frame_stats.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/player_data.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/render_device.h"
#include "scenes/scenes.h"

namespace {

std::atomic<bool> gSignalQuit{false};
void OnSignal(int) { gSignalQuit = true; }

long PeakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void FeedEvents(engine::RenderDevice& device, engine::UiSystem& ui, bool& paused, bool& quit) {
    using engine::InputEvent;
    using engine::Key;
    std::vector<InputEvent> events;
    device.PollEvents(events);
    for (const InputEvent& e : events) {
        switch (e.type) {
            case InputEvent::Type::PointerDown:
                ui.QueuePointer(engine::PointerEvent::Kind::Down, e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerUp:
                ui.QueuePointer(engine::PointerEvent::Kind::Up, e.pointerId, e.position);
                break;
            case InputEvent::Type::PointerMove:
                ui.QueuePointer(engine::PointerEvent::Kind::Move, e.pointerId, e.position);
                break;
            case InputEvent::Type::KeyDown:
                if (e.key == Key::F11 && !e.repeat) device.ToggleFullscreen();
                if (!e.repeat) engine::Input::KeyEvent(e.key, true);
                break;
            case InputEvent::Type::KeyUp: engine::Input::KeyEvent(e.key, false); break;
            case InputEvent::Type::Quit: quit = true; break;
            case InputEvent::Type::FocusLost:
            case InputEvent::Type::Minimized: paused = true; break;
            case InputEvent::Type::FocusGained:
            case InputEvent::Type::Restored: paused = false; break;
            default: break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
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

    // A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) end the game like any other request.
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) std::signal(sig, OnSignal);

    if (opt.seed) engine::Random::Seed(*opt.seed);
    if (!opt.dataDir.empty()) engine::SetPersistentDataFolderOverride(opt.dataDir);
    engine::OpenPlayerData();

    std::unique_ptr<engine::RenderDevice> device;
    if (!opt.headless) {
        engine::WindowOptions wo;
        wo.width = opt.width;
        wo.height = opt.height;
        std::string why;
        device = engine::RenderDevice::CreateWindow(wo, &why);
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
        int w = opt.width > 0 ? opt.width : 1080;
        int h = opt.height > 0 ? opt.height : 1920;
        device = engine::RenderDevice::CreateOffscreen(w, h);
    }

    engine::EngineOptions eo;
    eo.device = device.get();
    eo.audio = engine::AudioDevice::Open(!opt.headless);
    engine::Engine eng(std::move(eo));

    RegisterScenes(eng.world);
    int startScene = 0;
    if (!opt.scene.empty()) {
        long long n = 0;
        bool numeric = !opt.scene.empty() &&
                       opt.scene.find_first_not_of("0123456789") == std::string::npos;
        if (numeric) n = std::stoll(opt.scene);
        std::optional<int> byName = eng.world.SceneIndexByName(opt.scene);
        if (numeric && eng.world.HasScene(static_cast<int>(n))) {
            startScene = static_cast<int>(n);
        } else if (byName) {
            startScene = *byName;
        } else {
            std::fprintf(stderr, "twirlix: unknown scene \"%s\"\n%s", opt.scene.c_str(),
                         UsageText());
            return 2;
        }
        if (startScene != 0) TwirlixGame::LoadData();  // start-up is skipped: load progress here
    }
    eng.world.LoadSceneNow(startScene);

    Autoplay autoplay(opt.autoplayMiss);
    engine::FrameStats frameStats;
    bool paused = false, wasPaused = false, quit = false;
    long long frame = 0;
    auto last = std::chrono::steady_clock::now();
    const double pace = 1.0 / 60.0;

    while (!quit) {
        engine::Input::NewFrame();
        FeedEvents(*device, eng.ui, paused, quit);
        if (gSignalQuit || engine::AppControl::QuitRequested()) quit = true;
        if (quit) break;
        if (paused != wasPaused) {
            eng.world.NotifyAppPaused(paused);
            wasPaused = paused;
        }
        if (paused) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            last = std::chrono::steady_clock::now();
            continue;
        }
        auto now = std::chrono::steady_clock::now();
        double delta = opt.fixedDelta > 0 ? opt.fixedDelta
                                          : std::chrono::duration<double>(now - last).count();
        last = now;
        if (opt.autoplay) autoplay.Tick(eng.ui);

        auto t0 = std::chrono::steady_clock::now();
        eng.world.Frame(delta);
        ++frame;
        bool lastFrame = opt.frames > 0 && frame >= opt.frames;
        if (lastFrame && !opt.screenshot.empty()) {
            if (!eng.draw.CapturePng(opt.screenshot, 1))
                engine::Diagnostic("could not write the screenshot " + opt.screenshot);
        }
        eng.draw.Present();
        auto t1 = std::chrono::steady_clock::now();
        frameStats.Add(std::chrono::duration<double, std::micro>(t1 - t0).count(),
                       eng.world.Time().delta);
        if (lastFrame) break;
        if (opt.headless && opt.fixedDelta <= 0) {
            // Pace a headless run like a window would be paced by vsync.
            auto spent = std::chrono::steady_clock::now() - now;
            auto target = std::chrono::duration<double>(pace);
            if (spent < target) std::this_thread::sleep_for(target - spent);
        }
    }

    eng.world.NotifyAppQuitting();
    // What the quit changed after the last save (the records) must reach the disk as well.
    const bool progressKept = engine::Prefs().Flush() && !TwirlixGame::LastSaveFailed();

    if (opt.headless) {
        std::printf(
            "{\"level\":%d,\"score\":%d,\"distance\":%d,\"crystals\":%d,\"taps\":%d,"
            "\"perfectTaps\":%d,\"misses\":%d,\"frames\":%lld,\"gameSeconds\":%.2f,"
            "\"medianFrameMicros\":%.1f,\"worstFrameMicros\":%.1f,\"firstMinuteMedianMicros\":%.1f,"
            "\"lastMinuteMedianMicros\":%.1f,\"peakMemoryKiB\":%ld}\n",
            TwirlixGame::CurrentLevel(), TwirlixGame::Score(), TwirlixGame::Travelled(),
            TwirlixGame::Crystals(), autoplay.Taps(), autoplay.PerfectTaps(), autoplay.Misses(),
            frame, eng.world.Time().time, frameStats.Median(), frameStats.Worst(),
            frameStats.FirstMinuteMedian(), frameStats.LastMinuteMedian(), PeakMemoryKiB());
        // Scripts and tests must see that progress was not kept.
        if (!progressKept) return 1;
    }
    return 0;
}
