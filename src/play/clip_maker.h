#pragma once
// SHARE CLIP on the game-over card: a short animated picture of the run just ended, made by a
// helper (this game's own program, started headless on the run's record with a throwaway data
// folder of its own) while the card stays live, then handed to the share sheet. The game never
// waits for the helper; it asks each frame whether it is done. The helper is stopped, and its
// folder removed, when the scene goes. In the browser the helper is the page's clip worker, and
// the clip is shown in the game's share panel, whose SHARE hands it to the browser.
#include <string>

#include "platform/child_process.h"
#include "platform/object.h"
#include "platform/ref.h"
#ifdef __EMSCRIPTEN__
#include "platform/web_page.h"
#endif

class SharePanel;

namespace engine {
class Text;
}

class ClipMaker : public engine::Component {
  public:
    static constexpr const char* kCaption = "SHARE CLIP";
    static constexpr const char* kMakingCaption = "MAKING CLIP...";
    static constexpr const char* kClipStem = "TwirlixClip";
    static constexpr const char* kShareTitle = "My Twirlix run";
    static constexpr const char* kShareText = "The last seconds of my run in Twirlix! #Twirlix";

    // Scene data.
    engine::Ref<engine::Object> button;  ///< SHARE CLIP; shown on the card when a clip can be made
    engine::Ref<engine::Text> caption;   ///< the button's caption
    /// Where the browser shows a clip made (the desktop's panel listens to the share sheet).
    engine::Ref<SharePanel> panel;

    /// The clip's size for a screen of `width` x `height` pixels: a phone's size, with the
    /// screen's own shape to the pixel, since the route is laid as the view shows it, so a run
    /// plays again as it was only on a screen of its shape.
    struct Size {
        int width = 0, height = 0;
        bool operator==(const Size&) const = default;
    };
    static Size ClipSizeFor(int width, int height);

    /// Seconds the clip waits for the run's record to be written before it gives up.
    static constexpr float kRecordWaitSeconds = 10;

    /// The run just ended can be made into a clip: there is a program to make it and the run
    /// is one that is kept as a record (a replay is not; nor a run that met no level).
    bool CanMake() const;
    /// The button: makes the clip of the run just ended (once; later presses share it again).
    /// A record still on its way to the disk is waited for, frame by frame.
    void Make();
    bool Making() const { return waiting_ || child_.Started() || WorkerStarted(); }
    /// The last failure, as said to the player; "" after none.
    const std::string& Problem() const { return problem_; }
    /// The clip made, "" until one is.
    const std::string& ClipPath() const { return clip_; }

    void OnFrame() override;
    void OnDestroyed() override;

  private:
    void Start();
    void Finished(const engine::ChildProcess::Ending& ending);
    void Share();
    void Fail(const std::string& why);
    void SetCaption(const char* text);
    bool WorkerStarted() const;
    void PollWorker();

    engine::ChildProcess child_;
#ifdef __EMSCRIPTEN__
    engine::web::ClipWorkerJob worker_;
#endif
    std::string folder_;  ///< the helper's own, for the clip and its log
    std::string clip_;
    std::string problem_;
    bool waiting_ = false;  ///< for the save writer to write the run's record
    float waited_ = 0;      ///< real seconds
};
