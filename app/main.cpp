// twirlix: the game in a window, or headless for tests, benchmarks and demos.
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app_loop.h"
#include "command_line.h"
#include "content/app_identity.h"
#include "content/art.h"
#include "desktop_folders.h"
#include "dev_options.h"
#include "game/run_records.h"
#include "game/scene_numbers.h"
#include "memory_report.h"
#include "platform/animation_file.h"
#include "platform/child_process.h"
#include "platform/frame_pacer.h"
#include "platform/input_script.h"
#include "platform/log.h"
#include "platform/process_memory.h"
#include "platform/quiet_stderr.h"
#include "platform/render_device.h"
#include "platform/rewarded_video.h"
#include "play/clip_maker.h"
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

// A command line that cannot run; 2, as for one that does not parse.
int Refused(const std::string& why) {
    std::fprintf(stderr, "twirlix: %s\n", why.c_str());
    return 2;
}

double SecondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SleepFor(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The window, or the screen in memory of a headless run. Without a display the game still
// plays, headless, unless it is the editor; nullptr (said on stderr) then.
std::unique_ptr<engine::RenderDevice> MakeDevice(Options& opt) {
    if (!opt.headless) {
        engine::WindowOptions wo{.width = opt.width, .height = opt.height, .vsync = !opt.noVsync};
        if (opt.editor && wo.width == 0) {
            // The editor is a landscape desktop tool.
            wo.width = 1280;
            wo.height = 720;
        }
        std::string why;
        if (auto window = engine::RenderDevice::CreateWindow(wo, &why)) return window;
        if (opt.editor) {
            std::fprintf(stderr, "twirlix: cannot open a window (%s); the editor needs a display\n",
                         why.c_str());
            return nullptr;
        }
        std::fprintf(stderr,
                     "twirlix: cannot open a window (%s); running headless with the "
                     "built-in player for a minute of game time instead\n",
                     why.c_str());
        opt.headless = true;
        if (opt.frames < 0) opt.frames = 3600;
        if (opt.fixedDelta <= 0) opt.fixedDelta = 1.0 / 60.0;
        if (opt.screenshot.empty()) opt.screenshot = "twirlix-headless.png";
        opt.autoplay = opt.replay.empty();
    }
    const int w = opt.width > 0 ? opt.width : opt.editor ? 1920 : 1080;
    const int h = opt.height > 0 ? opt.height : opt.editor ? 1080 : 1920;
    return engine::RenderDevice::CreateOffscreen(w, h);
}

// Frames until the player, the system or --frames ends the run. A window shows at most one
// frame a refresh, vsync or not; a headless run on the real clock is paced as a 60 Hz window
// would be; one on a fixed delta runs flat out.
void Play(AppLoop& loop, const Options& opt, engine::RenderDevice& device, MemoryReport& memory) {
    engine::FramePacer pacer;
    const bool paced = !opt.headless || opt.fixedDelta <= 0;
    loop.RestartClock(SecondsNow());
    while (true) {
        const AppLoop::Input input = loop.PumpInput();
        if (input.quit || gSignalQuit) return;
        loop.SetPaused(input.unfocused || input.minimized);
        // A window behind another keeps drawing (the pause panel, the menu), gently; a
        // minimised one has nothing to show.
        if (input.minimized) {
            SleepFor(0.05);
            loop.RestartClock(SecondsNow());
            continue;
        }
        if (input.unfocused) SleepFor(0.03);
        const bool lastFrame = loop.RunFrame(SecondsNow());
        if (opt.memoryReport) memory.Sample();
        if (lastFrame) return;
        if (paced) {
            if (!opt.headless) pacer.SetRefreshRate(device.RefreshRate());
            const double wait = pacer.WaitAfterFrame(SecondsNow());
            if (wait > 0) SleepFor(wait);
        }
    }
}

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
    std::string error;
    std::optional<Options> parsed = ParseCommandLine({argv + 1, argv + argc}, error);
    if (!parsed) {
        std::fprintf(stderr, "twirlix: %s\n%s", error.c_str(), UsageText());
        return 2;
    }
    Options opt = *parsed;
    if (opt.help) {
        std::fputs(UsageText(), stdout);
        return 0;
    }
    // A clip is drawn off screen.
    if (!opt.clip.empty()) opt.headless = true;
    // Before any window or folder is made, so a mistyped scene or script costs nothing.
    const std::optional<StartScene> start = ChooseStartScene(opt, error);
    if (!start) return Refused(error);
    std::optional<engine::InputScript> script;
    if (!opt.inputScript.empty() && !(script = engine::InputScript::Load(opt.inputScript, &error)))
        return Refused(error);
    std::optional<RunRecord> replay;
    if (!opt.replay.empty()) {
        engine::Outcome<RunRecord> read = run_records::Read(opt.replay);
        if (!read) return Refused(read.Reason());
        replay = *std::move(read).Value();
        // The frames must fall as they fell when it was played; a run on the real clock is
        // played again at 60 frames a second, which keeps it only as far as its frames did.
        opt.fixedDelta = replay->frameDelta > 0 ? replay->frameDelta : 1.0 / 60.0;
        // Headless, the screen the run was played on (a clip: at a phone's size of its shape),
        // unless another is asked for.
        if (opt.headless && opt.width == 0 && replay->screenWidth > 0) {
            const ClipMaker::Size size =
                opt.clip.empty()
                    ? ClipMaker::Size{replay->screenWidth, replay->screenHeight}
                    : ClipMaker::ClipSizeFor(replay->screenWidth, replay->screenHeight);
            opt.width = size.width;
            opt.height = size.height;
        }
        if (replay->frameDelta <= 0)
            std::fprintf(stderr,
                         "twirlix: %s was played on the real clock; replayed at 60 frames a "
                         "second, it may part from the recorded run\n",
                         engine::Printable(opt.replay).c_str());
    }

    // A clip without a size is a phone's portrait size (the game asks for the run's own shape).
    if (!opt.clip.empty() && opt.width == 0) {
        opt.width = ClipRecorder::kWidth;
        opt.height = ClipRecorder::kHeight;
    }

    // A closed terminal (SIGHUP) and Ctrl-\ (SIGQUIT) end the game like any other request.
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) std::signal(sig, OnSignal);
    // Every launch draws afresh; the seed is said so that any run can be played again.
    const std::uint32_t seed = SeedRandom(opt);
    // A replay draws from the recorded run's words, whatever this seed.
    if (replay)
        std::fprintf(stderr, "twirlix: replaying the run recorded in %s\n",
                     engine::Printable(opt.replay).c_str());
    else if (!opt.paths)
        std::fprintf(stderr, "twirlix: random seed %u (--seed %u plays this run again)\n", seed,
                     seed);
    if (!ScreenshotWritable(opt)) return 1;
    UseAppDataFolder(opt.appDataDir);
    if (opt.paths) return PrintPathsOfRun(opt) ? 0 : 1;

    std::unique_ptr<engine::RenderDevice> device = MakeDevice(opt);
    if (!device) return 1;
    if (replay) {
        if (std::string refused = RunRecordFitsScreen(*replay, device->Width(), device->Height());
            !refused.empty())
            return Refused(engine::Printable(opt.replay) +
                           " cannot be played again here: " + refused);
    }
    TemporaryDataFolder temporaryData;  // outlives the loop, whose engine writes into it
    UseDataFolders(opt, temporaryData);
    // A replay must never write into the player's own folder.
    if (replay && temporaryData.path.empty())
        return Refused("cannot make a throwaway data folder to replay in");
    AppLoop loop({.device = *device,
                  .options = opt,
                  .seed = seed,
                  .sound = !opt.headless,
                  .pictureScale = content::PictureScaleFor(device->Width(), device->Height()),
                  .atlasesReadAhead = 1,  // the start-up screen's; the others wait for a frame
                  .script = script ? &*script : nullptr,
                  .replay = replay ? &*replay : nullptr});
    engine::RewardedVideoService::Install(engine::MakeLocalRewardedVideo(GameRewardedVideo()));
    // For developers and the window tests: a line for every scene that is loaded.
    if (EnvironmentSet("TWIRLIX_TRACE_SCENES"))
        loop.Engine().world.onSceneLoaded.AddListener(
            [](int scene) { engine::Diagnostic("scene " + std::to_string(scene) + " loaded"); });
    // A run's clip is drawn by this same program, headless, from the run's record.
    if (!replay && engine::AnimationEncoderAvailable())
        loop.Game().clipProgram = engine::OwnExecutable();
    if (replay) run_records::SeedStart(*replay);
    loop.LoadFirstScene(replay ? StartScene{.number = scene::kGame, .loadProgress = true} : *start);
    if (opt.devTools) AddScreenshoterOnce(loop.Engine().world);

    MemoryReport memory(*device);
    Play(loop, opt, *device, memory);
    const bool progressKept = loop.Finish();
    if (!loop.ReplayProblem().empty())
        std::fprintf(stderr, "twirlix: the replay is not the recorded run: %s\n",
                     loop.ReplayProblem().c_str());
    bool clipMade = true;
    if (!opt.clip.empty()) {
        const engine::Outcome<std::size_t> clip = loop.FinishClip();
        clipMade = static_cast<bool>(clip);
        if (!clip)
            std::fprintf(stderr, "twirlix: could not make the clip %s: %s\n",
                         engine::Printable(opt.clip).c_str(), clip.Reason().c_str());
    }
    if (!opt.headless) return loop.ExitStatus();
    std::string summary = loop.Summary(engine::PeakResidentKiB(), true);
    if (!opt.clip.empty()) summary.insert(summary.size() - 1, ",\"clip\":" + loop.ClipSummary());
    if (opt.memoryReport)
        summary.insert(summary.size() - 1, ",\"memory\":" + memory.Json(engine::PeakResidentKiB()));
    std::printf("%s\n", summary.c_str());
    // Scripts and tests must see that progress was not kept.
    return progressKept && clipMade ? loop.ExitStatus() : 1;
}
