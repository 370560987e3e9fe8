#pragma once
// A player's launches of the game, played headless on one data folder: every scene from the
// start-up on, the runs played by the built-in player through the pointer path, and the ways a
// player takes out of a game over (RESTART, or the menu and PLAY). Each run records what the
// HUD showed while it counted and what its game-over card said, so a test can hold every run of
// a launch, and every launch on the folder, to what the game itself holds.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"
#include "support/fake_rewarded_video.h"
#include "support/headless_test.h"

namespace testing_support {

/// What one run's HUD showed, and the game's own values at its game over.
struct RunSeen {
    // Each new text of the counters while the run was played, in order.
    std::vector<std::string> scores, distances, balances;
    int scoreAtEnd = 0, travelledAtStart = 0, travelledAtEnd = 0;
    int balanceAtStart = 0, balanceAtEnd = 0, highscoreBefore = 0;
    bool ended = false;  ///< the run reached its game over within the frames it was given
    // The game-over card once it has settled.
    std::string scoreCard, collectedCard, highscoreCard, balanceCard;
};

/// The menu's standing as the player reads it.
struct MenuSeen {
    std::string level, highscore, distance, balance;
    bool distanceShown = false;
};

class GameFlow : public HeadlessTest {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override;

    /// Starts the game as a launch does, from the start-up scene, and waits for the menu.
    void Launch();
    /// Quits as the app does (which saves), then launches again on the same data folder with
    /// nothing kept in memory.
    void Relaunch();

    /// Plays the run of the game scene until the player's tap number `missAt`, made on purpose
    /// where no tile is, ends it; then lets the game-over card settle.
    RunSeen PlayRun(int missAt);
    /// From the menu: PLAY, until the new run's first frame.
    void PressPlay();
    /// At a game over: RESTART, until the new run's first frame.
    void PressRestart();
    /// At a game over: Escape, until the menu stands.
    void BackToMenu();
    /// What the menu shows.
    MenuSeen ReadMenu();

    /// Presses the named button through the pointer path once it takes the pointer (screens
    /// fade in first); false if it never did within a few seconds of frames.
    bool PressButton(const std::string& name);
    /// A key press as the keyboard makes it: down for one frame, up the next.
    void PressKey(engine::Key key);
    /// Each new text `text` shows over `frames` frames, starting with the one it shows now.
    std::vector<std::string> Watch(const engine::Text& text, int frames);
    /// Steps frames until `done` holds; false if it did not within `frames`.
    bool StepUntil(const std::function<bool()>& done, int frames);

    FakeRewardedVideo* ads = nullptr;
};

}  // namespace testing_support
