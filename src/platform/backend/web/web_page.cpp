/*
 * Carries events and requests between the engine and the page's JavaScript. The namespace
 * functions store listeners in the engine context or pass strings out, and the exported C
 * functions, which have no object of their own to work on, find those listeners there. The mount
 * listener serves one report, while the others stay until replaced.
 */
#include "platform/web_page.h"

#include <emscripten.h>

#include <utility>

#include "platform/app_identity.h"
#include "platform/backend/engine_context.h"

namespace {

engine::EngineContext::WebPart& Page() {
    return engine::Context().web;
}

std::function<void(bool)>& ReadyListener() {
    return Page().savedDataReady;
}

std::function<void(bool)>& VisibilityListener() {
    return Page().visibility;
}

}  // namespace

// The page's JavaScript (web_page.js) calls these back.
extern "C" {

// The start of every name the page sees: events, Module fields, element ids, stored keys.
EMSCRIPTEN_KEEPALIVE const char* page_app_name() {
    // Points into the app's own name string, so it holds only while that string is left unchanged.
    return engine::ThisApp().name.c_str();
}

EMSCRIPTEN_KEEPALIVE void page_saved_data_ready(int kept) {
    // Taken out first: the listener may mount again or start the game, which sets new ones.
    auto listener = std::exchange(ReadyListener(), nullptr);
    // A second report without a new mount finds no listener and does nothing.
    if (listener) listener(kept != 0);
}

EMSCRIPTEN_KEEPALIVE void page_saved_data_taken() {
    if (Page().savedDataTaken) {
        Page().savedDataTaken();
    } else {
        // A flag, not a count: several reports before a listener exists become one call in
        // OnSavedDataEvents.
        Page().savedDataTakenEarly = true;
    }
}

EMSCRIPTEN_KEEPALIVE void page_saved_data_failed() {
    // Unlike a taken report, a failure that finds no listener is not kept for later.
    if (Page().savedDataFailed) Page().savedDataFailed();
}

EMSCRIPTEN_KEEPALIVE void page_visibility(int hidden) {
    // Only a change goes on to the listener; the same state reported twice is dropped here.
    if (hidden == Page().lastHidden) return;
    Page().lastHidden = hidden;
    if (VisibilityListener()) VisibilityListener()(hidden != 0);
}

// Implemented in web_page.js.
void page_mount_saved_data(const char* folder);
void page_persist_saved_data();
void page_watch_visibility();
void page_unlock_audio_on_first_input();
void page_notify(const char* what);
void page_share(const char* path, const char* title, const char* text);

}  // extern "C"

namespace engine::web {

namespace {

class BrowserShareSheet final : public ShareSheet {
  public:
    void Share() override {
        // Held in a local so that the strings behind the three pointers outlive the call.
        const ShareRequest r = TakeRequest();
        page_share(r.filePath.c_str(), r.title.c_str(), r.text.c_str());
    }
};

}  // namespace

std::unique_ptr<ShareSheet> MakeBrowserShareSheet() {
    return std::make_unique<BrowserShareSheet>();
}

void MountSavedData(const std::string& folder, std::function<void(bool kept)> ready) {
    // Stored before the page is asked, so that a report made during the call would already find
    // it.
    ReadyListener() = std::move(ready);
    page_mount_saved_data(folder.c_str());
}

void PersistSavedData() {
    page_persist_saved_data();
}

void OnSavedDataEvents(std::function<void()> taken, std::function<void()> failed) {
    Page().savedDataTaken = std::move(taken);
    Page().savedDataFailed = std::move(failed);
    // The flag is cleared even when `taken` is empty, and the listeners are in place before the
    // late call is made.
    if (std::exchange(Page().savedDataTakenEarly, false) && Page().savedDataTaken)
        Page().savedDataTaken();
}

void OnVisibilityChange(std::function<void(bool hidden)> listener) {
    // Read before the assignment below, which would hide whether a listener was there; replacing
    // one keeps the watch already asked for.
    const bool first = !VisibilityListener();
    VisibilityListener() = std::move(listener);
    if (first) page_watch_visibility();
}

void UnlockAudioOnFirstInput() {
    page_unlock_audio_on_first_input();
}

void NotifyPage(const std::string& what) {
    page_notify(what.c_str());
}

}  // namespace engine::web
