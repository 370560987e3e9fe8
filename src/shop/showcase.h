#pragma once
// The showcase: one paint set shown large on a slowly turning rod picture with its rarity label,
// over a background that changes its colour scheme every few seconds. Share draws the scene as a
// portrait card (the buttons hidden, a caption shown) and hands that picture, a title and a
// message to the share sheet.
#include <memory>
#include <string>
#include <vector>

#include "model/rod_paint_set.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

class SharePanel;

/// What the showcase is opened with; it travels with the load. The showcase loaded without one
/// (or without a set) shows the player's current set.
struct ShowcaseRequest {
    std::shared_ptr<RodPaintSet> set;  ///< the set to show
};

class Showcase : public engine::Component {
  public:
    static constexpr const char* kSceneName = "Showcase";
    static constexpr const char* kExitSceneName = "Shop";
    static constexpr const char* kPictureName = "shared.png";
    static constexpr const char* kShareTitle = "Twirlix Showcase";
    static constexpr const char* kShareText =
        "Watch my brand new #TwirlixPaintSet! Play Twirlix and roll your own one";
    /// The shared picture's size: a phone's portrait screen, whatever the window's shape.
    static constexpr int kPictureWidth = 1080;
    static constexpr int kPictureHeight = 1920;
    /// Degrees per second the rod picture turns.
    static constexpr float kTurn = 60;

    /// The set shown: the load's request's, else the player's current set.
    std::shared_ptr<RodPaintSet> current;

    // Scene data.
    engine::Ref<engine::RectTransform> showedRod;     ///< the rod picture that turns
    std::vector<engine::Ref<engine::Object>> toHide;  ///< hidden while the picture is taken
    std::vector<engine::Ref<engine::Object>> toShow;  ///< shown only while it is taken
    engine::Ref<engine::Text> rarityText;
    std::vector<engine::Ref<engine::UiImage>> rodParts;  ///< the twelve painted parts
    /// Tells the player when there is no picture to share (optional).
    engine::Ref<SharePanel> sharePanel;

    /// Shows `set` in the showcase scene (loaded at once, no fade).
    static void OpenShowcase(std::shared_ptr<RodPaintSet> set);
    /// Button: back to the shop (at once, no fade).
    void Exit();
    /// Button: draws the portrait card and shares it.
    void Share();

    void OnStart() override;
    void OnFrame() override;

    /// Full path of the picture a share captures.
    static std::string PicturePath();

  private:
    engine::Routine Present();
    engine::Routine ShareRoutine();
};
