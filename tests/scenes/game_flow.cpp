/*
 * Steps the game frame by frame through launch, menu, run and game over, acting on it with pointer
 * and key events and reading back its texts and values. Launch or Relaunch has to bring up the
 * menu first; PressPlay then leads to the game scene, which PlayRun expects to find along with its
 * HUD. Waits go through StepUntil with a bound in frames, so a change of scene that never comes
 * fails the test instead of hanging it.
 */
#include "scenes/game_flow.h"

#include <memory>
#include <utility>

#include "bot/autoplay.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "platform/input.h"
#include "platform/rewarded_video.h"
#include "play/hud.h"
#include "scenes/scenes.h"
#include "support/engine_doubles.h"

using namespace engine;

namespace testing_support {

namespace {

// Bounds in frames, generous: a run of the built-in player ends within a minute or so of game
// time, and start-up and a scene change within a few seconds.
constexpr int kRunFrames = 60 * 60 * 3;
constexpr int kSceneFrames = 60 * 10;
// Long enough for the last count of the display, the backdrop's fade and a doubled balance.
constexpr int kCardFrames = 60 * 3;

// Only a change from the last entry is added: 5, 5, 6, 5 is kept as 5, 6, 5.
void Note(std::vector<std::string>& seen, const Ref<Text>& text) {
    if (!text) return;
    if (seen.empty() || seen.back() != text->text) seen.push_back(text->text);
}

std::string TextOf(const char* name) {
    Object* o = World::Current().Find(name);
    Text* text = o ? o->Get<Text>() : nullptr;
    return text ? text->text : std::string();
}

}  // namespace

void GameFlow::SetUp() {
    HeadlessTest::SetUp();
    auto fake = std::make_unique<FakeRewardedVideo>();
    // The raw pointer is taken before ownership moves to the service; afterwards the local one is
    // null.
    ads = fake.get();
    RewardedVideoService::Install(std::move(fake));
}

void GameFlow::Launch() {
    RegisterScenes(world());
    world().LoadSceneNow(scene::kStartup);
    ASSERT_TRUE(StepUntil([this] { return world().CurrentScene() == scene::kMenu; }, kSceneFrames))
        << "the start-up hands over to the menu";
    Step(1);  // the menu's start
}

void GameFlow::Relaunch() {
    // The quit notice does the saving, so it must come while the old engine and its world still
    // exist.
    world().NotifyAppQuitting();
    engine_.reset();
    // Nothing of the last launch is left but what it wrote to the folder.
    FreshPreferences().Open(dataFolder + "/preferences.json");
    ResetInstalledServices();
    engine_ = std::make_unique<Engine>();
    FreshGame();
    auto fake = std::make_unique<FakeRewardedVideo>();
    // Points ads at the new launch's fake; a copy kept from before the relaunch does not follow.
    ads = fake.get();
    RewardedVideoService::Install(std::move(fake));
    Launch();
}

RunSeen GameFlow::PlayRun(int missAt) {
    RunSeen seen;
    HUD* hud = game().parts.hud.get();
    EXPECT_EQ(world().CurrentScene(), scene::kGame);
    EXPECT_NE(hud, nullptr);
    if (!hud) return seen;
    seen.travelledAtStart = TwirlixGame::Travelled();
    seen.balanceAtStart = TwirlixGame::Crystals();
    seen.highscoreBefore = TwirlixGame::Highscore();
    auto note = [&] {
        Note(seen.scores, hud->scoreText);
        Note(seen.distances, hud->travelledText);
        Note(seen.balances, hud->crystalsText);
    };
    // Records the starting texts before the first frame can change them.
    note();
    Autoplay player(missAt);
    for (int i = 0; i < kRunFrames && TwirlixGame::GameState() == 0; ++i) {
        player.Tick(eng().ui);
        Step(1, kFrame);
        // The frame that ends the run is left out, because the score and crystals texts also serve
        // the game-over card.
        if (TwirlixGame::GameState() == 0) note();
    }
    // Stays false if the 10,800 frames run out with the state still 0.
    seen.ended = TwirlixGame::GameState() == 1;
    // The game's values are read before the card's three seconds run, so nothing that happens
    // during the card gets into them.
    seen.scoreAtEnd = TwirlixGame::Score();
    seen.travelledAtEnd = TwirlixGame::Travelled();
    seen.balanceAtEnd = TwirlixGame::Crystals();
    Step(kCardFrames, kFrame);
    if (hud->scoreText) seen.scoreCard = hud->scoreText->text;
    if (hud->collectedCrystalsText) seen.collectedCard = hud->collectedCrystalsText->text;
    if (hud->highScoreText) seen.highscoreCard = hud->highScoreText->text;
    if (hud->crystalsText) seen.balanceCard = hud->crystalsText->text;
    return seen;
}

void GameFlow::PressPlay() {
    const int loads = world().SceneLoadCount();
    // A failed ASSERT returns from this method only, so the calling test continues unless it
    // checks for it.
    ASSERT_TRUE(PressButton("PlayButton"));
    ASSERT_TRUE(StepUntil(
        [&] { return world().SceneLoadCount() > loads && world().CurrentScene() == scene::kGame; },
        kSceneFrames));
    Step(1);  // the run's start
}

void GameFlow::PressRestart() {
    // The current scene is already the game scene at a game over, so its name alone would end the
    // wait at once. The load count has to rise as well.
    const int loads = world().SceneLoadCount();
    ASSERT_TRUE(PressButton("restart"));
    ASSERT_TRUE(StepUntil(
        [&] { return world().SceneLoadCount() > loads && world().CurrentScene() == scene::kGame; },
        kSceneFrames));
    Step(1);
}

void GameFlow::BackToMenu() {
    PressKey(Key::Escape);
    ASSERT_TRUE(StepUntil([this] { return world().CurrentScene() == scene::kMenu; }, kSceneFrames));
    Step(1);
}

MenuSeen GameFlow::ReadMenu() {
    MenuSeen seen;
    seen.level = TextOf("LevelNumber");
    seen.highscore = TextOf("HighscoreText");
    // A missing text and an empty one both read as an empty string, so presence is recorded
    // separately.
    seen.distanceShown = world().Find("TravelledText") != nullptr;
    seen.distance = TextOf("TravelledText");
    seen.balance = TextOf("CrystalsText");
    return seen;
}

bool GameFlow::PressButton(const std::string& name) {
    // The condition does the pressing itself. It looks the button up again each frame, since it
    // may not exist yet, and once it has pressed it returns true, which ends the wait after a
    // single press.
    return StepUntil(
        [&] {
            Object* button = world().Find(name);
            RectTransform* rect = button ? button->Get<RectTransform>() : nullptr;
            const auto corners = rect ? rect->ScreenCorners() : std::nullopt;
            if (!corners) return false;
            // Corners 0 and 2 are opposite, so their mean is the centre: (100, 40) and (300, 100)
            // give (200, 70).
            const Vec2 centre = ((*corners)[0] + (*corners)[2]) * 0.5f;
            // While something else receives the pointer there, a press would go to that instead,
            // so the wait goes on.
            if (eng().ui.ReceiverAt(centre) != button) return false;
            eng().ui.QueuePointer(PointerEvent::Kind::Down, 1, centre);
            eng().ui.QueuePointer(PointerEvent::Kind::Up, 1, centre);
            // Both events are queued for this one frame, so the press has been handled by the time
            // the method returns.
            Step(1, kFrame);
            return true;
        },
        kSceneFrames);
}

void GameFlow::PressKey(Key key) {
    Input::NewFrame();
    Input::KeyEvent(key, true);
    Step(1, kFrame);
    // A new input frame keeps the release apart from the press.
    Input::NewFrame();
    Input::KeyEvent(key, false);
    Step(1, kFrame);
}

std::vector<std::string> GameFlow::Watch(const Text& text, int frames) {
    // Starting with the current text also means back() always has an entry to compare with.
    std::vector<std::string> seen{text.text};
    for (int i = 0; i < frames; ++i) {
        Step(1, kFrame);
        if (seen.back() != text.text) seen.push_back(text.text);
    }
    return seen;
}

bool GameFlow::StepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        Step(1, kFrame);
    }
    // The last step may be the one that fulfils the condition, so it is checked once more: up to
    // `frames` steps, but `frames` + 1 checks.
    return done();
}

}  // namespace testing_support
