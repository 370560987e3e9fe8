/*
 * Plays the player's recorded best run back by feeding its taps to the game at the steps they were
 * made on. OnRunStep counts the taps due at each step and GiveTaps hands them over, while
 * OnAfterFrame compares the run with the record. Watching ends when the two differ, some time
 * after the run is over, or on a skip; each way goes through Leave, whose leaving_ flag makes the
 * exit happen once. AddBestRunWatch builds the overlay that carries the component.
 */
#include "play/best_run_watch.h"

#include "content/art.h"
#include "game/game_context.h"
#include "game/scene_numbers.h"
#include "game/twirlix_game.h"
#include "game/watching.h"
#include "kit/screen_fader.h"
#include "kit/screen_kit.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

using namespace engine;

namespace {

// Over the HUD, under the pause panel, so a pause still covers it.
constexpr int kWatchSortOrder = 15;
constexpr kit::ButtonStyle kSkipButton{.fill = kit::kSecondary, .fontSize = 64};
// At the foot of the screen's right side, on either shape: clear of the counters at the top.
constexpr Vec2 kBottomRight{1, 0};
constexpr Color kPlate = Color::Bytes(10, 16, 34, 120);
// Beside SKIP, clear of the first-run hint above it.
constexpr kit::TextStyle kWatchCaption{
    .fontSize = 44, .color = kit::kGold, .align = TextAlign::MiddleRight};

}  // namespace

void BestRunWatch::OnStart() {
    GameContext& game = world().Context<GameContext>();
    game.onRunStep.AddListener([this](long long step) { OnRunStep(step); }, this);
    world().AddSystem(&giver_);
    // OnDestroyed can run on a component that was created but not started, so this remembers
    // whether there is a system to remove.
    added_ = true;
}

void BestRunWatch::OnDestroyed() {
    // The world holds a bare pointer to giver_, a member of this component, so it must be taken
    // off before the component is freed.
    if (added_) world().RemoveSystem(&giver_);
    added_ = false;
    // The game scene is going: the player's own progress comes back before the next scene is
    // built.
    watching::End(world().Context<GameContext>());
}

// nextTap_ only moves forward, so tapSteps must be in ascending order. With taps at 12, 12 and 30,
// step 12 makes two due and leaves the cursor on 30. Entries below the current step are passed
// over without being given.
void BestRunWatch::OnRunStep(long long step) {
    const Watching* w = world().Context<GameContext>().watching.get();
    if (!w || leaving_) return;
    const std::vector<long long>& taps = w->record.tapSteps;
    while (nextTap_ < taps.size() && taps[nextTap_] <= step) {
        if (taps[nextTap_] == step) ++tapsDue_;
        ++nextTap_;
    }
}

void BestRunWatch::GiveTaps() {
    TwirlixGame* game = world().Context<GameContext>().game.get();
    // The count is drained even without a game, so old taps do not pile up for a later call.
    for (; tapsDue_ > 0; --tapsDue_)
        if (game) game->RecordedTap();
}

void BestRunWatch::OnFrame() {
    if (Input::KeyDown(Key::Escape)) Skip();
}

void BestRunWatch::OnAfterFrame() {
    GameContext& game = world().Context<GameContext>();
    const Watching* w = game.watching.get();
    if (!w || leaving_) return;
    const bool ended = game.run.state != 0;
    // An empty text means the run still agrees with the record; otherwise it says where they part,
    // and watching stops at once.
    if (const std::string parting = RunRecordParting(w->record, game.run.record, ended, checked_);
        !parting.empty()) {
        Diagnostic("stopped watching the best run, which went another way than recorded: " +
                   parting);
        Leave();
        return;
    }
    if (!ended) return;
    // A negative value means the end has not been seen yet: the first frame after it sets 0, later
    // ones add real time, so the time scale does not stretch the hold.
    endedFor_ = endedFor_ < 0 ? 0 : endedFor_ + world().Time().unscaledDelta;
    if (endedFor_ >= kEndHold) Leave();
}

void BestRunWatch::Skip() {
    Leave();
}

// Later calls do nothing, so pressing SKIP again during the fade does not ask for a second load.
// The flag also halts tap counting and the comparison.
void BestRunWatch::Leave() {
    if (leaving_) return;
    leaving_ = true;
    const Watching* w = world().Context<GameContext>().watching.get();
    // Goes back to the scene named by the watch data, or to the menu if that data is gone.
    ScreenFader::LoadScene(w ? w->returnTo : scene::kMenu, scene::kFade);
}

void AddBestRunWatch(World& world) {
    Object& root = kit::AddScreenCanvas(world, "Watch", kWatchSortOrder);
    auto* watch = root.Add<BestRunWatch>();
    kit::ButtonParts skip = kit::AddButton(root,
                                           {.name = "skip",
                                            .caption = "SKIP",
                                            .anchor = kBottomRight,
                                            .position = {-200, 110},
                                            .size = {320, 120}},
                                           kSkipButton);
    // The button and the Escape key both end up in Skip.
    skip.button->onClick.AddListener([watch] { watch->Skip(); }, watch);
    // On a plate like the counters', so it reads over a tile as well.
    kit::AddImage(root, {.name = "watching plate",
                         .picture = content::Art(content::Pic::Panel),
                         .color = kPlate,
                         .anchor = kBottomRight,
                         .position = {-590, 110},
                         .size = {420, 84},
                         .keepAspect = false});
    kit::AddLabel(root,
                  {.name = "watching",
                   .text = "YOUR BEST RUN",
                   .anchor = kBottomRight,
                   .position = {-600, 110},
                   .size = {370, 60}},
                  kWatchCaption);
}
