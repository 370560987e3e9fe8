#include "scenes/warm_up.h"

#include <chrono>
#include <utility>

#include "content/art.h"
#include "content/picture_atlas.h"
#include "content/sounds.h"
#include "platform/draw_system.h"
#include "platform/font.h"
#include "platform/render_device.h"

using namespace engine;

namespace {

void PrepareDrawing(const Image& image) {
    if (DrawSystem* draw = DrawSystem::Current())
        if (RenderDevice* device = draw->Device()) device->Prepare(image);
}

}  // namespace

void WarmUp::OnStart() {
    jobs_.push_back({.run = [] { Font::Default(); }});
    for (const content::PictureEntry& entry : content::Catalogue()) {
        const content::Pic pic = entry.pic;
        // A picture whose atlas is still being read waits for it a frame, not in the frame.
        jobs_.push_back({.run = [pic] { content::Art(pic); },
                         .ready = [pic] { return content::PictureReady(pic); }});
        // The copy the screen draws from, too: made in the menu's first frame, the menu's
        // pictures alone took longer than a frame at 2160x3840. The other screens' pictures
        // would only hold memory until one of them opens.
        if (!content::OnlyOnOtherScreens(pic))
            jobs_.push_back({.run = [pic] { PrepareDrawing(*content::Art(pic)); },
                             .ready = [pic] { return content::PictureReady(pic); }});
    }
    PrepareSoundsFrom(0);
    StartRoutine(Run());
}

void WarmUp::PrepareSoundsFrom(int clip) {
    jobs_.push_back({.run = [this, clip] {
        if (content::PrepareSound(clip)) PrepareSoundsFrom(clip + 1);
    }});
}

Routine WarmUp::Run() {
    using Clock = std::chrono::steady_clock;
    // The logo's first frame is shown first: the process's start to its first frame stays short.
    co_await NextFrame{};
    // So is the next, the logo's first drawn frame, which makes the copies the logo is drawn
    // from (at 2160x3840 most of a frame's budget).
    co_await NextFrame{};
    // Then the other atlases are decoded beside the frames, so that no frame waits for one (at
    // 2160x3840 one takes longer than a frame); started earlier, they would slow the first.
    content::ReadAtlasesAhead();
    while (next_ < jobs_.size()) {
        const Clock::time_point start = Clock::now();
        while (next_ < jobs_.size() &&
               std::chrono::duration<double, std::micro>(Clock::now() - start).count() <
                   kBudgetMicros) {
            // A job that must wait lets the next ready one go first (the sounds need no
            // atlas); when none is ready, the frame is over.
            std::size_t ready = next_;
            while (ready < jobs_.size() && jobs_[ready].ready && !jobs_[ready].ready()) ++ready;
            if (ready == jobs_.size()) break;
            std::swap(jobs_[next_], jobs_[ready]);
            // A job may add another.
            const std::function<void()> job = std::move(jobs_[next_++].run);
            job();
        }
        co_await NextFrame{};
    }
}
