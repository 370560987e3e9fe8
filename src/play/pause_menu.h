#pragma once
// Pausing a run. Escape, or the window losing focus, stops game time and shows a small panel
// with Resume and Menu; Escape again resumes. Menu ends the run as a miss would (highscore,
// free sets, save) and then fades to the menu. The panel's backdrop covers the whole screen, so
// no press, and no tap key, reaches the rod while it shows. Once a run is over Escape goes
// straight back to the menu. A touch player has the on-screen pause button, shown only while a
// run is played, which opens the same panel.
#include "platform/object.h"
#include "platform/ref.h"

class PauseMenu : public engine::Component {
  public:
    /// Scene data: the panel's root, inactive until a pause.
    engine::Ref<engine::Object> panel;
    /// Scene data: the on-screen pause button, whose click calls Pause; hidden once the run is
    /// over.
    engine::Ref<engine::Object> button;

    bool IsPaused() const { return paused_; }
    /// Stops game time and shows the panel; only while a run is being played.
    void Pause();
    /// Bound to the Resume button: hides the panel and lets game time run again.
    void Resume();
    /// Bound to the Menu button: ends the run through the game over, then fades to the menu.
    void GoToMenu();

    void OnFrame() override;
    void OnAppPaused(bool paused) override;
    void OnDestroyed() override;

  private:
    bool paused_ = false;
    float timeScale_ = 1;  ///< the scale to go back to
};
