#pragma once
// The free-sets screen: how many free paint sets the player has earned by reaching levels, a
// roll for one of them over the designers' sets and random ones, or a skip to the shop.
#include "game/designer_sets.h"
#include "game/scene_numbers.h"
#include "model/rod_paint_set.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui.h"

class FreeSetsScene : public engine::Component {
  public:
    static constexpr int kScene = scene::kFreeSets;
    /// Candidates a free-set roll draws from: the designers' sets, topped up with random ones.
    static constexpr int kPoolSize = 24;
    /// The designers' sets, under the app's own data folder.
    static constexpr const char* kDesignerFile = designer_sets::kFile;
    /// The designers' sets a free-set roll starts its pool with; none when the file is missing,
    /// and none (with one diagnostic) when it is unusable.
    static PaintSetList DesignerSets();

    engine::Ref<engine::Text> setsText;  ///< scene data

    void OnStart() override;
    /// Button: the free-set roll.
    void Open();
    /// Button: on to the shop.
    void Skip();
};
