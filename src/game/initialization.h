#pragma once
// The start-up component of scene 0: loads the progress, sets the master volume, fades the logo
// in and moves it into place, runs the daily date check, starts the rewarded-video service and
// hands over to the menu (onHandOver, which the scene connects to the fader). It stays alive
// for the whole process: it saves the progress when the app goes to the background or quits,
// and turns a fully watched rewarded video into doubled crystals for the run that just ended.
#include <string>

#include "platform/event.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/rewarded_video.h"
#include "platform/routine.h"
#include "platform/ui.h"

class Initialization : public engine::Component, public engine::RewardedVideoListener {
  public:
    /// The only placement the game shows.
    static constexpr const char* kRewardedPlacement = "rewardedVideo";
    /// What watching it to the end gives, said under the desktop's stand-in clip.
    static constexpr const char* kRewardCaption = "Watch to double your crystals";
    /// The advertising service's identifier of this app, fixed when the game is built.
    static std::string GameId();

    /// The logo shown during start-up.
    engine::Ref<engine::UiImage> logo;
    /// Where the logo's lower-left anchor ends, in the parent's normalised coordinates.
    engine::Vec2 targetMin{0.1f, 0.55f};
    /// Where the logo's upper-right anchor ends, likewise.
    engine::Vec2 targetMax{0.9f, 0.7f};
    /// True once start-up has finished; guards the saves on pause and quit.
    bool isInitialized = false;
    /// Scene data: raised once, when start-up has finished; the menu is loaded from there.
    engine::Event onHandOver;

    void OnStart() override;
    void OnAppPaused(bool paused) override;
    void OnAppQuitting() override;

    void OnReady(const std::string& placementId) override;
    void OnError(const std::string& message) override;
    void OnStarted(const std::string& placementId) override;
    void OnFinished(const std::string& placementId, engine::ShowResult result) override;

  private:
    engine::Routine Startup();
};
