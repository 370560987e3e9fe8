#include <emscripten.h>

#include "platform/web_page.h"

// Implemented in web_page.js.
extern "C" {
int page_clip_start(const char* record, int width, int height, const char* clip, const char* log,
                    const char* font);
int page_clip_poll(int id);
void page_clip_stop(int id);
}

namespace engine::web {

namespace {

// What page_clip_poll answers.
constexpr int kRunning = 0;
constexpr int kMade = 1;

}  // namespace

Outcome<void> ClipWorkerJob::Start(const std::string& recordPath, int width, int height,
                                   const std::string& clipPath, const std::string& logPath) {
    Stop();
    // The worker draws with the page's own font and shipped data, handed over from its files.
    id_ = page_clip_start(recordPath.c_str(), width, height, clipPath.c_str(), logPath.c_str(),
                          UI_FONT_PATH);
    if (id_ == 0) return Failure{"this browser cannot run the clip's worker"};
    return {};
}

std::optional<bool> ClipWorkerJob::Poll() {
    if (id_ == 0) return false;
    const int state = page_clip_poll(id_);
    if (state == kRunning) return std::nullopt;
    id_ = 0;
    return state == kMade;
}

void ClipWorkerJob::Stop() {
    if (id_ != 0) page_clip_stop(id_);
    id_ = 0;
}

}  // namespace engine::web
