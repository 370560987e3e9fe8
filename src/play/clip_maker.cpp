#include "play/clip_maker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string_view>
#include <vector>

#include "game/game_context.h"
#include "game/run_records.h"
#include "platform/animation_file.h"
#include "platform/camera.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/save_writer.h"
#include "platform/share_sheet.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "shop/share_panel.h"

using namespace engine;

namespace {

constexpr std::string_view kLinePrefix = "twirlix: ";
// A phone's portrait, 360 x 640, at least; and no side beyond a few phone screens.
constexpr int kShortSide = 360;
constexpr int kLongestSide = 2400;

// The helper's own words for why it failed: the last line it said as the game, else its last.
std::string LastWords(const std::string& logPath) {
    const std::string log = ReadWholeFile(logPath).value_or("");
    std::string last, said;
    std::size_t start = 0;
    while (start < log.size()) {
        std::size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        const std::string_view line(log.data() + start, end - start);
        if (!line.empty()) last = line;
        if (line.substr(0, kLinePrefix.size()) == kLinePrefix)
            said = line.substr(kLinePrefix.size());
        start = end + 1;
    }
    return Printable(said.empty() ? last : said, 160);
}

}  // namespace

ClipMaker::Size ClipMaker::ClipSizeFor(int width, int height) {
    if (width <= 0 || height <= 0) return {kShortSide, kShortSide * 16 / 9};
    const int common = std::gcd(width, height);
    const int w = width / common, h = height / common;
    const int times = (kShortSide + std::min(w, h) - 1) / std::min(w, h);
    // A shape with no small multiple (a window dragged to any size) is drawn at its own size.
    if (std::max(w, h) * times > kLongestSide) return {width, height};
    return {w * times, h * times};
}

bool ClipMaker::CanMake() const {
    const GameContext& game = world().Context<GameContext>();
    return !game.clipProgram.empty() && !game.replay && !game.run.record.plans.empty();
}

void ClipMaker::Make() {
    if (Making()) return;
    if (!clip_.empty() && FileExists(clip_)) return Share();
    problem_.clear();
    if (!CanMake()) return Fail("this run cannot be drawn again");
    // The record is written by the save writer behind the game over's save.
    waiting_ = true;
    waited_ = 0;
    SetCaption(kMakingCaption);
}

void ClipMaker::Start() {
    SetCaption(kCaption);
    const GameContext& game = world().Context<GameContext>();
    // The record must be the run just ended: one that could not be kept leaves an older one.
    const std::string record = run_records::PathOf(run_records::kLastRun);
    const Outcome<RunRecord> kept = run_records::Read(record);
    if (!kept) return Fail("the run's record cannot be read (" + kept.Reason() + ")");
    if (kept->result != game.run.record.result || kept->tapSteps != game.run.record.tapSteps)
        return Fail("the run's record was not kept, so there is nothing to draw it from");
    if (folder_.empty()) folder_ = MakeTemporaryDataFolder();
    if (folder_.empty()) return Fail("no folder could be made for it");
    // The shape the run was played on, which its route was laid for (the window may have
    // changed since).
    const Vec2 screen = Camera::ScreenSize();
    const Size size = kept->screenWidth > 0 ? ClipSizeFor(kept->screenWidth, kept->screenHeight)
                                            : ClipSizeFor(static_cast<int>(std::lround(screen.x)),
                                                          static_cast<int>(std::lround(screen.y)));
#ifdef __EMSCRIPTEN__
    // Named as the desktop names a saved clip: the browser's download keeps the file's name.
    const std::string clip = folder_ + "/" + SharePanel::kPictureStem + kAnimationExtension;
    const Outcome<void> started =
        worker_.Start(record, size.width, size.height, clip, folder_ + "/clip.log");
#else
    const std::string clip = folder_ + "/" + kClipStem + kAnimationExtension;
    const Outcome<void> started =
        child_.Start({game.clipProgram, "--clip", clip, "--replay", record, "--size",
                      std::to_string(size.width) + "x" + std::to_string(size.height)},
                     folder_ + "/clip.log");
#endif
    if (!started) return Fail(started.Reason());
    clip_ = clip;
    SetCaption(kMakingCaption);
}

void ClipMaker::OnFrame() {
    if (waiting_) {
        waited_ += world().Time().unscaledDelta;
        if (Saves().Busy() && waited_ < kRecordWaitSeconds) return;
        waiting_ = false;
        if (Saves().Busy()) {
            SetCaption(kCaption);
            return Fail("the run's record is still being written");
        }
        Start();
    }
    PollWorker();
    if (!child_.Started()) return;
    if (const std::optional<ChildProcess::Ending> ending = child_.Poll()) Finished(*ending);
}

void ClipMaker::Finished(const ChildProcess::Ending& ending) {
    SetCaption(kCaption);
    if (ending.exitCode == 0 && FileExists(clip_)) return Share();
    const std::string said = LastWords(folder_ + "/clip.log");
    if (ending.signal != 0)
        Fail("its maker was stopped (signal " + std::to_string(ending.signal) + ")");
    else
        Fail(said.empty() ? "its maker ended with status " + std::to_string(ending.exitCode)
                          : said);
    clip_.clear();
}

bool ClipMaker::WorkerStarted() const {
#ifdef __EMSCRIPTEN__
    return worker_.Started();
#else
    return false;
#endif
}

void ClipMaker::PollWorker() {
#ifdef __EMSCRIPTEN__
    if (!worker_.Started()) return;
    const std::optional<bool> made = worker_.Poll();
    if (!made) return;
    Finished({.exitCode = *made && FileExists(clip_) ? 0 : 1});
#endif
}

void ClipMaker::Share() {
#ifdef __EMSCRIPTEN__
    // The browser's sheet opens at once and shows no picture: the game's panel shows the clip
    // first, from the still its worker kept, and its SHARE hands the file on.
    SharePanel* shown = panel.get();
    const Outcome<web::ClipStill> still = web::ReadClipStill(web::StillPathOf(clip_));
    if (shown) {
        const ShareRequest request{.filePath = clip_, .title = kShareTitle, .text = kShareText};
        if (still)
            shown->PresentClip(request, still->image, still->durationMillis / 1000.0, "");
        else
            shown->PresentClip(request, nullptr, 0, still.Reason());
        return;
    }
#endif
    ShareSheet& sheet = ShareSheet::Get();
    sheet.AttachFile(clip_);
    sheet.SetTitle(kShareTitle);
    sheet.SetText(kShareText);
    sheet.Share();
}

void ClipMaker::Fail(const std::string& why) {
    problem_ = "Could not make the clip: " + why;
    Notice(problem_);
}

void ClipMaker::SetCaption(const char* text) {
    if (Text* t = caption.get()) t->text = text;
}

void ClipMaker::OnDestroyed() {
    child_.Kill();
#ifdef __EMSCRIPTEN__
    worker_.Stop();
#endif
    if (!folder_.empty() && !RemoveTemporaryDataFolder(folder_))
        Diagnostic("could not remove the clip's folder " + folder_);
}
