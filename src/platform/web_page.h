#pragma once
// The page around the game in a browser: the saved-data folder kept in the browser's IndexedDB,
// the tab being hidden and shown, sound that browsers keep suspended until the player first
// touches the page, the browser's share sheet and rewarded-video stand-in, and a few facts about
// the page. Only the browser build has these (backend/web/).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/image.h"
#include "platform/rewarded_video.h"
#include "platform/share_sheet.h"

namespace engine::web {

/// Mounts `folder` on IndexedDB and fills it with what earlier visits kept, then calls
/// `ready(true)`. Where the browser keeps nothing (storage blocked, private windows of some
/// browsers) the folder lives in memory for this visit and `ready(false)` is called.
void MountSavedData(const std::string& folder, std::function<void(bool kept)> ready);

/// Starts copying the saved-data folder to IndexedDB. One copy runs at a time; calls made while
/// one runs are folded into one more copy after it, so the last state always reaches storage.
void PersistSavedData();

/// Calls `taken()` once another page of the site (a tab opened later, the installed app) has
/// taken over storing the saved data: one page stores it at a time, the one opened last, and
/// this one stores nothing more this visit. Calls `failed()` when a copy to IndexedDB failed,
/// once for a run of failures (each later save tries again).
void OnSavedDataEvents(std::function<void()> taken, std::function<void()> failed);

/// Calls `listener(true)` when the tab is hidden or the page is being left, and
/// `listener(false)` when it is shown again; repeated reports of the same state are dropped.
void OnVisibilityChange(std::function<void(bool hidden)> listener);

/// Resumes the sound output at the player's first tap, click or key, which browsers require.
void UnlockAudioOnFirstInput();

/// Tells the page that something happened ("first-frame", "scene-1", ...): it raises the
/// window event "<name>:<what>" and notes the time of the first one of each in
/// `Module.<name>Marks` (milliseconds since navigation), <name> being ThisApp().name. Every
/// name the page sees starts so: `Module.<name>SavedDataSettled()` (a promise of the copies
/// to IndexedDB asked for so far), `Module.<name>Shares` (what was shared), the video's
/// element ids "<name>-video" and "<name>-video-skip", the localStorage keys
/// "<name>-journal:<path>".
void NotifyPage(const std::string& what);

/// The browser's own share sheet (the Web Share API) with the attached picture and the text;
/// where the browser cannot share files, the picture is downloaded and the text copied to the
/// clipboard, and a short note on the page says so.
std::unique_ptr<ShareSheet> MakeBrowserShareSheet();

/// The rewarded-video stand-in: the page shows it over the game, as an ad network's web player
/// would, for five seconds with a SKIP button. Ready for `placements` once initialised with a
/// game identifier of digits, like the desktop's local service; every report reaches the
/// listeners inside a frame.
std::unique_ptr<RewardedVideoService> MakeBrowserRewardedVideo(std::vector<std::string> placements);

/// A run's clip made by the page's clip worker: a second build of the game in a Web Worker
/// (the engine is one per page, so the clip cannot be drawn beside the game), fetched the first
/// time a clip is asked for. The game's frames go on while it works; the owner asks each frame
/// whether it is done, as of a child process on the desktop.
class ClipWorkerJob {
  public:
    ClipWorkerJob() = default;
    ~ClipWorkerJob() { Stop(); }
    ClipWorkerJob(const ClipWorkerJob&) = delete;
    ClipWorkerJob& operator=(const ClipWorkerJob&) = delete;

    /// Hands the worker the record at `recordPath` (with the font and the shipped data) for a
    /// clip of `width` x `height`. Once done, the clip is at `clipPath` with its still beside it
    /// (StillPathOf), or what the worker said is at `logPath`.
    Outcome<void> Start(const std::string& recordPath, int width, int height,
                        const std::string& clipPath, const std::string& logPath);
    bool Started() const { return id_ != 0; }
    /// nullopt while the worker runs; then whether it made the clip (and Started() is false).
    std::optional<bool> Poll();
    /// Ends the worker at once, if one runs.
    void Stop();

  private:
    int id_ = 0;
};

/// A clip's still for the share panel, kept beside the clip by the worker, which alone can
/// decode it: the frame the panel shows and the clip's length.
struct ClipStill {
    std::shared_ptr<Image> image;
    int frames = 0;
    int durationMillis = 0;
};
std::string StillPathOf(const std::string& clipPath);
Outcome<void> WriteClipStill(const std::string& path, const Image& image, int frames,
                             int durationMillis);
/// Refused with the reason when missing, torn or of an impossible size.
Outcome<ClipStill> ReadClipStill(const std::string& path);

}  // namespace engine::web
