#pragma once
// The roll screen, where a paint set is won. A bought roll spins the wheel over fresh random sets
// and the winner joins the player's rolled sets; a free-set roll spins it over designer and
// random sets the player does not own yet and the winner joins the preset sets, using up one
// free set. The price is taken and the set stored the moment the wheel stops; then the winner is
// presented enlarged with its rarity, and the player selects it or just goes on.
#include <optional>

#include "game/scene_numbers.h"
#include "model/rod_paint_set.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

class RodSeeker;

/// What the roll screen is opened with; it travels with the load. The roll screen loaded
/// without one rolls fresh random sets at no price and returns to the shop.
struct RollRequest {
    /// Price of the roll in crystals; 0 or less is a free-set roll.
    int cost = 0;
    /// The candidates of a free-set roll; absent (or empty) for a bought roll over fresh random
    /// sets.
    std::optional<PaintSetList> pool;
    /// Scene loaded when the player leaves.
    int returnTo = scene::kShop;
};

class RollScene : public engine::Component {
  public:
    static constexpr int kScene = scene::kRoll;
    /// Seconds of the fades into the roll screen and out of it.
    static constexpr float kOpenFade = scene::kFade;
    static constexpr float kLeaveFade = scene::kQuickFade;
    /// Degrees per second the presented winner turns.
    static constexpr float kWinnerTurn = 60;

    // Scene data.
    engine::Ref<engine::RectTransform> root;        ///< the winner's label moves here
    engine::Ref<engine::RectTransform> selected;    ///< the winner's picture; set once known
    engine::Ref<engine::RectTransform> zoomedRoot;  ///< the winning slot grows into this
    engine::Ref<RodSeeker> seeker;                  ///< the wheel, never interactive here
    engine::Ref<engine::Button> selectButton;
    engine::Ref<engine::Button> proceedButton;
    /// The purchase is confirmed; the buttons work from then on.
    bool canProceed = false;
    /// The purchase was refused because the player's paint file cannot hold another set.
    bool collectionFull = false;
    /// The roll being run, from the load's request; its pool loses the sets the player owns
    /// when the roll opens.
    RollRequest request;
    /// The current roll is a free-set roll: the winner goes to the preset sets.
    bool presetRoll = false;

    /// Fades to the roll screen, which runs `roll`.
    static void StartRoll(RollRequest roll);

    /// Button: makes the new set the current one, then leaves as Proceed does.
    void Select();
    /// Button: leaves for the request's returnTo once the purchase is confirmed.
    void Proceed();
    /// Takes the roll (TwirlixGame::TakeRoll: pays or uses a free set, keeps a copy of the
    /// winner, saves), then shows the buttons. Buys nothing when the crystals no longer cover
    /// the price, or when the paint file could not hold the winner (collectionFull).
    void ConfirmBuy();

    void OnStart() override;
    void OnFrame() override;

  private:
    engine::Routine Opening();
    engine::Routine Finish();
    void OnWheelStopped();
    engine::RoutineId opening_;
};
