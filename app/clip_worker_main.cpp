// A run's clip, made in a Web Worker beside the page that plays: the desktop's `--clip OUT
// --replay FILE --size WxH` on the engine's own rasteriser, with no window, no sound and no
// drawing threads. The page's engine is one per page, so the clip cannot be drawn beside the
// game there; this second build of the game runs in the worker (web/clip-worker.js), which
// lays the record, the font and the shipped data into its file system and calls main.
//
// After the clip it keeps a still of it beside the clip for the share panel, since the page's
// build has no WebP decoder.
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_loop.h"
#include "command_line.h"
#include "content/app_identity.h"
#include "content/art.h"
#include "game/run_records.h"
#include "game/scene_numbers.h"
#include "platform/animation_file.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/render_device.h"
#include "platform/web_page.h"
#include "shop/share_panel.h"

namespace {

// The replay's throwaway data folder, in the worker's memory.
constexpr const char* kDataFolder = "/clip-data";
// A record that never ends is not played for ever: half an hour of frames at 60 a second.
constexpr long long kMostFrames = 60LL * 60 * 30;

int Fail(const std::string& why) {
    std::fprintf(stderr, "twirlix: %s\n", why.c_str());
    return 1;
}

// The frame the share panel shows, read back from the clip as the desktop's panel reads it.
engine::Outcome<void> WriteStill(const std::string& clip) {
    engine::Outcome<engine::Animation> info = engine::ReadAnimation(clip, {});
    if (!info) return engine::Failure{info.Reason()};
    if (info->frameCount <= 0) return engine::Failure{"the clip has no frames"};
    const int frames = info->frameCount, millis = info->durationMillis;
    info = engine::ReadAnimation(clip, {SharePanel::StillOf(frames)});
    if (!info) return engine::Failure{info.Reason()};
    if (info->frames.empty() || !info->frames.front())
        return engine::Failure{"the clip's still cannot be read"};
    return engine::web::WriteClipStill(engine::web::StillPathOf(clip), *info->frames.front(),
                                       frames, millis);
}

}  // namespace

int main(int argc, char** argv) {
    engine::SetAppIdentity(content::Identity());
    std::string error;
    std::optional<Options> parsed = ParseCommandLine({argv + 1, argv + argc}, error);
    if (!parsed) return Fail(error);
    Options opt = *parsed;
    if (opt.clip.empty() || opt.replay.empty())
        return Fail("the clip worker wants --clip and --replay");
    opt.headless = true;
    opt.autoplay = false;
    if (opt.width == 0) {
        opt.width = ClipRecorder::kWidth;
        opt.height = ClipRecorder::kHeight;
    }
    engine::Outcome<RunRecord> read = run_records::Read(opt.replay);
    if (!read) return Fail(read.Reason());
    const RunRecord replay = *std::move(read).Value();
    opt.fixedDelta = replay.frameDelta > 0 ? replay.frameDelta : 1.0 / 60.0;
    const std::uint32_t seed = SeedRandom(opt);

    engine::SetPersistentDataFolderOverride(kDataFolder);
    engine::SetAppDataFolderOverride("/app-data");
    std::unique_ptr<engine::RenderDevice> device =
        engine::RenderDevice::CreateOffscreen(opt.width, opt.height);
    if (!device) return Fail("no screen in memory could be made for the clip");
    AppLoop loop({.device = *device,
                  .options = opt,
                  .seed = seed,
                  .sound = false,
                  .pictureScale = content::PictureScaleFor(device->Width(), device->Height()),
                  .replay = &replay});
    run_records::SeedStart(replay);
    loop.LoadFirstScene(StartScene{.number = scene::kGame, .loadProgress = true});
    double now = 0;
    bool over = false;
    while (!over && loop.Frames() < kMostFrames) {
        loop.PumpInput();
        now += opt.fixedDelta;
        over = loop.RunFrame(now);
    }
    loop.Finish();
    if (!loop.ReplayProblem().empty())
        return Fail("the replay is not the recorded run: " + loop.ReplayProblem());
    const engine::Outcome<std::size_t> clip = loop.FinishClip();
    if (!clip) return Fail(clip.Reason());
    if (const engine::Outcome<void> still = WriteStill(opt.clip); !still)
        return Fail("the clip's still could not be kept: " + still.Reason());
    std::string summary = loop.Summary(0, false);
    summary.insert(summary.size() - 1, ",\"clip\":" + loop.ClipSummary());
    std::printf("%s\n", summary.c_str());
    return 0;
}
