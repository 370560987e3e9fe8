#include "play/hud.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "game/game_context.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "kit/screen_fader.h"
#include "platform/animator.h"
#include "platform/log.h"
#include "platform/require.h"
#include "platform/rewarded_video.h"
#include "platform/save_writer.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "play/clip_maker.h"

using namespace engine;

namespace {

constexpr float kTick = 0.05f;      // real seconds between display steps
constexpr int kMaxScoreLag = 5;     // the shown score never trails the real one by more
constexpr float kBlinkOut = 0.02f;  // seconds a counter dims for before showing a new value
// The level banner: the label fades out, "New Level" fades in and holds, then the new label.
constexpr float kBannerOut = 0.25f;
constexpr float kBannerIn = 1;
const char* const kPlacement = "rewardedVideo";

std::string LevelLabel(int level) {
    return "Level " + std::to_string(level);
}

void Show(const Ref<Object>& o, bool shown = true) {
    if (o) o->SetActive(shown);
}

}  // namespace

void HUD::OnStart() {
    GameContext& game = world().Context<GameContext>();
    game.parts.hud = Ref<HUD>(this);
    animator = object().GetInChildren<Animator>();
    shownScore = 0;
    targetScore_ = game.run.score;
    shownTravelled = targetTravelled_ = game.progress.travelled;
    if (Text* t = Require(travelledText, "the HUD's distance label"))
        t->text = std::to_string(shownTravelled) + "m";
    if (Text* t = Require(levelText, "the HUD's level label"))
        t->text = LevelLabel(game.progress.level);
    shownCrystals = targetCrystals_ = game.progress.crystals;
    if (Text* t = Require(crystalsText, "the HUD's crystals label"))
        t->text = std::to_string(shownCrystals);
    // The game raises these where the values change; each registration ends with the HUD.
    game.onScoreChanged.AddListener(
        [this](int score) {
            targetScore_ = score;
            Count();
        },
        this);
    game.onTravelledChanged.AddListener(
        [this](int steps) {
            targetTravelled_ = steps;
            Count();
        },
        this);
    game.onCrystalsChanged.AddListener(
        [this](int balance) {
            targetCrystals_ = balance;
            Count();
        },
        this);
    game.onRunEnded.AddListener([this](bool) { RunEnded(); }, this);
    Count();
}

void HUD::OnDisabled() {
    // Routines end with an inactive object; the next event starts the count again.
    if (!object().ActiveInHierarchy()) counting_ = false;
}

void HUD::Count() {
    if (counting_ || runOver_) return;
    if (shownScore >= targetScore_ && shownTravelled >= targetTravelled_ &&
        shownCrystals >= targetCrystals_)
        return;
    StartRoutine(Display());
}

Routine HUD::Display() {
    counting_ = true;
    for (;;) {
        co_await RealSeconds{kTick};
        if (runOver_) break;
        if (shownScore < targetScore_ && scoreText) {
            scoreText->CrossFadeAlpha(0, kBlinkOut);
            shownScore = std::clamp(shownScore + 1, targetScore_ - kMaxScoreLag, targetScore_);
            scoreText->text = std::to_string(shownScore);
            scoreText->CrossFadeAlpha(1, 0.15f);
        }
        if (shownTravelled < targetTravelled_ && travelledText) {
            travelledText->CrossFadeAlpha(0, kBlinkOut);
            ++shownTravelled;
            travelledText->text = std::to_string(shownTravelled) + "m";
            travelledText->CrossFadeAlpha(1, 0.2f);
        }
        CountBalance();
        const bool behind = (shownScore < targetScore_ && scoreText) ||
                            (shownTravelled < targetTravelled_ && travelledText) ||
                            (shownCrystals < targetCrystals_ && crystalsText);
        if (!behind) break;
    }
    counting_ = false;
}

void HUD::RunEnded() {
    runOver_ = true;
    if (shownScore < targetScore_ && scoreText) StartRoutine(FinalScore());
}

// The run ended before the count caught up: blink and show the final score at once.
Routine HUD::FinalScore() {
    scoreText->CrossFadeAlpha(0.5f, 0.05f);
    co_await RealSeconds{kTick};
    if (!scoreText) co_return;
    shownScore = targetScore_;
    scoreText->text = std::to_string(shownScore);
    scoreText->CrossFadeAlpha(1, 1.5f);
}

bool HUD::CountBalance() {
    if (shownCrystals >= targetCrystals_ || !crystalsText) return false;
    crystalsText->CrossFadeAlpha(0, kBlinkOut);
    ++shownCrystals;
    crystalsText->text = std::to_string(shownCrystals);
    crystalsText->CrossFadeAlpha(1, 0.5f);
    return true;
}

Routine HUD::BalanceCatchUp() {
    while (CountBalance()) co_await RealSeconds{kTick};
    if (TwirlixGame::Crystals() >= TwirlixGame::RandomPaintCost()) Show(cIndicator);
}

void HUD::NewLevel(int level) {
    StartRoutine(LevelBanner(level));
}

Routine HUD::LevelBanner(int level) {
    const std::string label = LevelLabel(level);
    if (!levelText || levelText->text == label) co_return;
    levelText->CrossFadeAlpha(0, kBannerOut);
    co_await RealSeconds{kBannerOut};
    if (!levelText) co_return;
    levelText->text = "New Level";
    levelText->CrossFadeAlpha(1, kBannerIn);
    co_await RealSeconds{kBannerIn};
    if (!levelText) co_return;
    levelText->CrossFadeAlpha(0, kBannerOut);
    co_await RealSeconds{kBannerOut};
    if (!levelText) co_return;
    levelText->text = label;
    levelText->CrossFadeAlpha(1, kBannerIn);
}

void HUD::GameOver(bool newHS) {
    // A watched run ends without its card: the watching goes back where it began.
    if (world().Context<GameContext>().watching) return;
    if (cardDelay > 0)
        StartRoutine(CardEntrance(newHS));
    else
        ShowCard(newHS);
}

void HUD::ShowCard(bool newHS) {
    GameOverScreen(newHS);
    Show(shopButton);
    Show(restartButton);
    Show(homeButton);
    if (ClipMaker* clip = clipMaker.get()) Show(clip->button, clip->CanMake());
    // A run that met a level is kept at its end, as the best when no better one is kept, so
    // there is a best run to watch once its record has landed (WatchBest waits for it).
    const GameContext& game = world().Context<GameContext>();
    Show(watchBestButton, (!game.replay && !game.run.record.plans.empty()) ||
                              watching::PlayableBestRun().has_value());
    if (TwirlixGame::Crystals() >= TwirlixGame::RandomPaintCost()) Show(cIndicator);
    if (TwirlixGame::FreeSetsAvailable() > 0) Show(nlIndicator);
}

// The run's end, the highscore and the save have all happened at the miss; only the card waits,
// so the breaking rod is not hidden behind it.
Routine HUD::CardEntrance(bool newHS) {
    if (breakTimeScale < 1 && !slowed_) {
        slowed_ = true;
        timeScale_ = world().Time().timeScale;
        world().SetTimeScale(timeScale_ * breakTimeScale);
    }
    co_await RealSeconds{cardDelay};
    if (slowed_) {
        slowed_ = false;
        world().SetTimeScale(timeScale_);
    }
    ShowCard(newHS);
}

void HUD::OnDestroyed() {
    // Game time is the world's: a scene left during the slowed break must not keep it slow.
    if (slowed_) world().SetTimeScale(timeScale_);
}

void HUD::GameOverScreen(bool newHS) {
    if (UiImage* backdrop = Require(back, "the game-over backdrop")) {
        backdrop->SetAlpha(0);
        backdrop->object().SetActive(true);
        backdrop->CrossFadeAlpha(1, 1);
    }
    if (Text* t = Require(scoreText, "the HUD's score label")) t->text += "!";
    Show(collectedCrystals);
    if (Text* t = Require(collectedCrystalsText, "the game over's crystals label"))
        t->text = std::to_string(TwirlixGame::CrystalsThisSession());
    if (TwirlixGame::CrystalsThisSession() > 0 && RewardedVideoService::Get().IsReady(kPlacement))
        Show(watchAdsButton);
    if (animator) animator->SetTrigger("hide_indicators");
    // U+00A0 keeps "NEW HIGHSCORE" and "YOUR HIGHSCORE" from breaking apart.
    Text* highscore = Require(highScoreText, "the game over's highscore label");
    if (newHS) {
        if (highscore) highscore->text = "NEW\u00A0HIGHSCORE!";
        if (animator) animator->SetBool("highscore", true);
    } else if (highscore) {
        highscore->text = "YOUR\u00A0HIGHSCORE:\n" + std::to_string(TwirlixGame::Highscore());
    }
    if (highscore) highscore->object().SetActive(true);
}

void HUD::ShowAds() {
    Show(watchAdsButton, false);
    RewardedVideoService::Get().Show(kPlacement);
}

void HUD::OnRewardDouble() {
    if (collectedCrystalsText)
        collectedCrystalsText->text = std::to_string(TwirlixGame::CrystalsThisSession());
    // The display stopped counting with the run, so the balance on the card would keep the
    // number from before the video. A doubling that comes while the run is still counting
    // is counted by the display as well; the two never pass the game's balance.
    StartRoutine(BalanceCatchUp());
}

void HUD::Restart() {
    ScreenFader::LoadScene(scene::kGame, scene::kFade);
}

void HUD::WatchBest() {
    // The run's records may still be on their way to the disk.
    Saves().Finish();
    std::string why;
    std::optional<RunRecord> best = watching::PlayableBestRun(&why);
    if (!best) {
        Diagnostic("cannot watch the best run: " + why);
        Show(watchBestButton, false);
        return;
    }
    ScreenFader::LoadScene(
        scene::kGame, scene::kFade,
        watching::WatchRequest{.record = *std::move(best), .returnTo = scene::kMenu});
}

void HUD::GoToShop() {
    ScreenFader::LoadScene(TwirlixGame::FreeSetsAvailable() > 0 ? scene::kFreeSets : scene::kShop,
                           scene::kFade);
}
