#pragma once
// The in-game HUD and its game-over screen. During a run it listens to the game's score,
// distance and crystal events and counts its labels up towards the values they carry, one unit
// per tick, and plays the "New Level" banner; when the run ends it shows the backdrop, the
// crystals gained, the highscore line and the buttons; the scene may hold that card back for a
// moment, with game time slowed, so the break is seen first. The HUD registers with the game
// context when it starts.
#include "platform/object.h"
#include "platform/ref.h"

class ClipMaker;
namespace engine {
class Animator;
class Text;
class UiImage;
}  // namespace engine

class HUD : public engine::Component {
  public:
    // Scene data.
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> levelText;  ///< "Level n", and the banner
    engine::Ref<engine::Text> travelledText;
    engine::Ref<engine::Text> crystalsText;
    engine::Ref<engine::Text> highScoreText;  ///< game over; inactive during play
    engine::Ref<engine::Text> collectedCrystalsText;
    engine::Ref<engine::Object> restartButton;      ///< inactive during play
    engine::Ref<engine::Object> shopButton;         ///< inactive during play
    engine::Ref<engine::Object> nlIndicator;        ///< free paint sets are waiting
    engine::Ref<engine::Object> cIndicator;         ///< the balance pays for a roll
    engine::Ref<engine::Object> collectedCrystals;  ///< inactive during play
    engine::Ref<engine::Object> watchAdsButton;     ///< inactive during play
    engine::Ref<engine::UiImage> back;              ///< game-over backdrop; inactive during play
    engine::Ref<engine::Object> homeButton;         ///< back to the menu; inactive during play
    engine::Ref<ClipMaker> clipMaker;  ///< SHARE CLIP, shown when the run can be made a clip
    /// Plays the best run back; shown on the card while a best run can be played.
    engine::Ref<engine::Object> watchBestButton;
    /// Real seconds between the game over and the card coming in; 0 shows it at once.
    float cardDelay = 0;
    /// The game's time scale while the card waits: below 1 the break plays slowed down.
    float breakTimeScale = 1;
    engine::Animator* animator = nullptr;  ///< found among the HUD's children at start

    /// What the labels show: score, distance and crystal balance.
    int shownScore = 0;
    int shownTravelled = 0;
    int shownCrystals = 0;

    /// Plays the banner for reaching level `level`.
    void NewLevel(int level);
    /// Shows the game-over screen, with the new-highscore note when `newHS`.
    void GameOver(bool newHS);

    // Button handlers, bound in the scene data.
    /// Hides the watch-video button and asks for the rewarded video.
    void ShowAds();
    /// Loads the game scene again.
    void Restart();
    /// Plays the best run back in the game scene; the watching ends in the menu.
    void WatchBest();
    /// Loads the free-sets screen while free sets are waiting, otherwise the shop.
    void GoToShop();
    /// After a fully watched video: shows the doubled crystals of the run, and counts the
    /// balance up to its new value.
    void OnRewardDouble();

    void OnStart() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
    void GameOverScreen(bool newHS);
    /// The game-over screen and its buttons and markers.
    void ShowCard(bool newHS);
    engine::Routine CardEntrance(bool newHS);
    bool slowed_ = false;  ///< the break is playing slowed down
    float timeScale_ = 1;  ///< the scale to go back to
    /// Starts the count towards the targets unless it is running already.
    void Count();
    /// Counts the labels up towards the targets, one step per tick, until all have caught up
    /// or the run has ended.
    engine::Routine Display();
    /// The run ended: the count stops, and a score it had not caught up with shows at once.
    void RunEnded();
    engine::Routine FinalScore();
    /// One count of the balance towards the target, with the counters' blink; false when the
    /// shown balance has caught up.
    bool CountBalance();
    /// Counts the balance up after the display has stopped with the run.
    engine::Routine BalanceCatchUp();
    engine::Routine LevelBanner(int level);

    // The values of the game's last events, which the labels count towards.
    int targetScore_ = 0;
    int targetTravelled_ = 0;
    int targetCrystals_ = 0;
    bool counting_ = false;  ///< Display is running
    bool runOver_ = false;   ///< the run has ended; the count is over
};
