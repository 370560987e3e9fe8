#include <emscripten.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend/engine_context.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/web_page.h"
#include "platform/world.h"

extern "C" {
// Implemented in web_page.js: shows the clip; its end comes back through page_video_ended.
void page_show_video(const char* placement);
}

namespace engine::web {
namespace {

// Lives on a kept object, so that reports survive scene loads and leave inside a frame.
class VideoReports : public Component {
  public:
    std::vector<std::function<void()>> pending;

    void OnFrame() override {
        // Swapping first lets a report queue further reports: they land in the emptied list for a
        // later frame, and the vector being looped over is not resized.
        std::vector<std::function<void()>> due;
        due.swap(pending);
        for (auto& report : due) report();
    }
};

// The service whose clip is on the page.
RewardedVideoService*& Showing() {
    return Context().web.showingVideo;
}

class BrowserRewardedVideo final : public RewardedVideoService {
  public:
    explicit BrowserRewardedVideo(std::vector<std::string> placements)
        : placements_(std::move(placements)) {}

    ~BrowserRewardedVideo() override {
        if (Showing() == this) Showing() = nullptr;
        if (VideoReports* r = reports_.get()) r->world().Destroy(&r->object());
    }

    void Initialize(const std::string& gameId) override {
        if (initialized_) return;
        // all_of is true for an empty range, so an empty identifier needs its own test. "4021"
        // passes, "40a1" does not; a refusal leaves initialized_ false, so a later call can still
        // succeed.
        const bool digits =
            !gameId.empty() &&
            std::all_of(gameId.begin(), gameId.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) {
            Diagnostic("rewarded video: the game identifier \"" + gameId +
                       "\" is not a number; videos are unavailable");
            Post([this] { NotifyError("no valid game identifier"); });
            return;
        }
        initialized_ = true;
        Post([this] {
            for (const std::string& placement : placements_) NotifyReady(placement);
        });
    }

    bool IsReady(const std::string& placementId) override {
        const bool offers =
            std::find(placements_.begin(), placements_.end(), placementId) != placements_.end();
        return initialized_ && offers && Showing() == nullptr;
    }

    void Show(const std::string& placementId) override {
        if (!IsReady(placementId)) {
            Post([this, placementId] {
                NotifyError("placement \"" + placementId + "\" is not ready");
                NotifyFinished(placementId, ShowResult::Failed);
            });
            return;
        }
        Showing() = this;
        showing_ = placementId;
        Post([this, placementId] { NotifyStarted(placementId); });
        page_show_video(placementId.c_str());
    }

    void Ended(ShowResult result) {
        Showing() = nullptr;
        Post([this, placement = showing_, result] { NotifyFinished(placement, result); });
    }

  private:
    // Reports wait for the next frame on the kept object of the current world (made on first
    // use); without a world they are made at once.
    void Post(std::function<void()> report) {
        VideoReports* r = reports_.get();
        if (!r) {
            if (World* world = World::CurrentOrNull()) {
                Object& o = world->CreateObject("BrowserRewardedVideo");
                o.KeepAcrossLoads();
                r = o.Add<VideoReports>();
                reports_ = Ref<VideoReports>(r);
            }
        }
        if (r) {
            r->pending.push_back(std::move(report));
        } else {
            report();
        }
    }

    std::vector<std::string> placements_;
    bool initialized_ = false;
    std::string showing_;
    Ref<VideoReports> reports_;
};

}  // namespace

std::unique_ptr<RewardedVideoService> MakeBrowserRewardedVideo(
    std::vector<std::string> placements) {
    return std::make_unique<BrowserRewardedVideo>(std::move(placements));
}

}  // namespace engine::web

// result: 0 watched to the end, 1 skipped, anything else failed.
extern "C" EMSCRIPTEN_KEEPALIVE void page_video_ended(int result) {
    using engine::ShowResult;
    engine::RewardedVideoService* showing = engine::web::Showing();
    if (!showing) return;
    // Only the browser's own service ever goes on the page.
    static_cast<engine::web::BrowserRewardedVideo*>(showing)->Ended(
        result == 0   ? ShowResult::Finished
        : result == 1 ? ShowResult::Skipped
                      : ShowResult::Failed);
}
