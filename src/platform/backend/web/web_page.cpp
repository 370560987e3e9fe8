#include "platform/backend/web/web_page.h"

#include <emscripten.h>

#include <utility>

namespace {

std::function<void(bool)>& ReadyListener() {
    static std::function<void(bool)> listener;
    return listener;
}

std::function<void(bool)>& VisibilityListener() {
    static std::function<void(bool)> listener;
    return listener;
}

}  // namespace

// The page's JavaScript (web_page.js) calls these back.
extern "C" {

EMSCRIPTEN_KEEPALIVE void twirlix_saved_data_ready(int kept) {
    // Taken out first: the listener may mount again or start the game, which sets new ones.
    auto listener = std::exchange(ReadyListener(), nullptr);
    if (listener) listener(kept != 0);
}

EMSCRIPTEN_KEEPALIVE void twirlix_page_visibility(int hidden) {
    static int last = 0;
    if (hidden == last) return;
    last = hidden;
    if (VisibilityListener()) VisibilityListener()(hidden != 0);
}

// Implemented in web_page.js.
void twirlix_mount_saved_data(const char* folder);
void twirlix_persist_saved_data();
void twirlix_watch_visibility();
void twirlix_unlock_audio_on_first_input();
void twirlix_notify_page(const char* what);
void twirlix_share(const char* path, const char* title, const char* text);

}  // extern "C"

namespace engine::web {

namespace {

class BrowserShareSheet final : public ShareSheet {
  public:
    void Share() override {
        const ShareRequest r = TakeRequest();
        twirlix_share(r.filePath.c_str(), r.title.c_str(), r.text.c_str());
    }
};

}  // namespace

std::unique_ptr<ShareSheet> MakeBrowserShareSheet() {
    return std::make_unique<BrowserShareSheet>();
}

void MountSavedData(const std::string& folder, std::function<void(bool kept)> ready) {
    ReadyListener() = std::move(ready);
    twirlix_mount_saved_data(folder.c_str());
}

void PersistSavedData() {
    twirlix_persist_saved_data();
}

void OnVisibilityChange(std::function<void(bool hidden)> listener) {
    const bool first = !VisibilityListener();
    VisibilityListener() = std::move(listener);
    if (first) twirlix_watch_visibility();
}

void UnlockAudioOnFirstInput() {
    twirlix_unlock_audio_on_first_input();
}

void NotifyPage(const std::string& what) {
    twirlix_notify_page(what.c_str());
}

}  // namespace engine::web
