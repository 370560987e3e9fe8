#pragma once
// The shop: two wheels of owned paint sets (the preset sets unlocked by level progress, and the
// rolled ones), selecting the set at a wheel's selection as the current paint set, the showcase
// for it, a random roll for crystals at a price that rises with every roll of the day, the way to
// the free-sets screen, and a panel telling at which level the next free set comes.
#include "game/scene_numbers.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class RodSeeker;

/// What the shop is opened with; it travels with the load. The shop loaded without one goes
/// back to the menu.
struct ShopRequest {
    int returnTo = scene::kMenu;  ///< the scene Back loads
};

class Shop : public engine::Component {
  public:
    static constexpr int kScene = scene::kShop;

    // Scene data.
    engine::Ref<RodSeeker> levelsRodSeeker;   ///< preset sets
    engine::Ref<RodSeeker> rollingRodSeeker;  ///< rolled sets
    engine::Ref<engine::Text> crystalsText;
    engine::Ref<engine::Text> nextFreeSetLevelText;
    engine::Ref<engine::Text> priceResetTimeText;
    engine::Ref<engine::Text> rollCostText;
    /// Shown on the roll button while the wallet is short of the price; its text says by how
    /// much ("12 MORE").
    engine::Ref<engine::Object> rollMissing;
    engine::Ref<engine::Text> rollMissingText;
    engine::Ref<engine::Button> selectPresetButton;  ///< bound to Select(true)
    engine::Ref<engine::Button> selectRolledButton;  ///< bound to Select(false)
    engine::Ref<engine::Button> presetTabButton;
    engine::Ref<engine::Button> rolledTabButton;  ///< its click switches to the rolled tab
    engine::Ref<engine::Object> nextLevelTable;   ///< holds nextFreeSetLevelText
    /// The preset tab is the one showing (set through SetTabType by the tab buttons).
    bool presetsTab = true;
    /// From the load's request.
    ShopRequest request;

    void OnStart() override;
    void OnFrame() override;

    /// Shows or hides the two select buttons for the encoded set index `index` (preset k >= 0,
    /// rolled ~k < 0); a placeholder on the rolled wheel never shows its select button.
    void UpdateButtons(int index);
    /// Button: the preset wheel's set (true) or the rolled wheel's (false) becomes the current
    /// paint set; a placeholder is never selected.
    void Select(bool preset);
    /// Button: a bought roll at today's price, when the crystals cover it.
    void RollRod();
    /// Button: the free-sets screen, while free sets are waiting.
    void RollFreeSets();
    /// Button: back to the request's returnTo.
    void Back();
    /// Bound to the tab buttons: true for the preset tab, false for the rolled tab.
    void SetTabType(bool presets);
    /// Button: the showcase with the set selected on the tab's wheel.
    void GoToShowcase();
};

/// The scrolling road decoration behind the shop: slides down half the screen a second, wraps
/// to the top, and fades in and out near the screen's ends.
class ShopBackRoadBlock : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> rt;  ///< own rect, found before the first frame
    engine::Ref<engine::UiImage> image;     ///< own image, found before the first frame

    void OnStart() override;
    void OnFrame() override;
};
