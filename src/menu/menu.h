#pragma once
// The main menu: the player's standing (the level the next run starts at, shown on a level-start
// tile, the highscore, the distance travelled, the crystal balance), markers that a paint set
// can be had, and the way into a run or the shop. Escape leaves the app.
#include "platform/object.h"
#include "platform/ref.h"

namespace engine {
class Text;
}
class NewLevelPlatform;

class Menu : public engine::Component {
  public:
    // Scene data.
    engine::Ref<NewLevelPlatform> platform;        ///< decorative tile showing the level reached
    engine::Ref<engine::Text> hsText;              ///< the highscore
    engine::Ref<engine::Text> travelledText;       ///< the distance travelled, in route steps
    engine::Ref<engine::Text> levelShopIndicator;  ///< free sets are waiting; inactive until shown
    engine::Ref<engine::Text> rollShopIndicator;  ///< the balance pays a roll; inactive until shown
    engine::Ref<engine::Text> crystalsText;       ///< the crystal balance
    engine::Ref<engine::Object> watchBestButton;  ///< shown while a best run can be played

    void OnStart() override;
    void OnFrame() override;

    /// Button handler: into the game scene.
    void Play();
    /// Button handler: the free-sets screen while free sets wait, else the shop.
    void GoToShop();
    /// Button handler: plays the best run back in the game scene, then comes back here.
    void WatchBest();
    /// The balance changed while the menu shows (a rewarded video finished after the player
    /// left its game over): counts the wallet up to the new balance.
    void OnBalanceRaised();

  private:
    engine::Routine CountBalance();
    /// Shows the roll marker when the balance pays for a roll.
    void ShowRollMarker();

    int shownCrystals_ = 0;  ///< what crystalsText shows
    bool counting_ = false;  ///< CountBalance is running
};
