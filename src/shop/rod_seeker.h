#pragma once
// The paint-set wheel: a ring of up to eight slots, 45 degrees apart, each showing a small rod
// picture painted with one set and its rarity label. The slot that comes to rest at local angle 0
// (the selection position) is the wheel's selection; 180 degrees is the back of the ring.
//
// Three ways to use it:
//   browse       a list of owned sets, turned by dragging (the shop);
//   random roll  spun for five seconds, every slot that passes the back gets a fresh random set;
//   mixed roll   spun the same way over eight fixed entries, some from a pool, some random.
// Speeds are degrees per frame and smoothing is per frame, so the wheel's feel does not depend on
// the frame's length.
#include <memory>
#include <vector>

#include "model/rod_paint_set.h"
#include "platform/event.h"
#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

namespace engine {
class SoundSource;
}
class RodSeekerItem;

class RodSeeker : public engine::PointerReceiver {
  public:
    /// Slots the ring lays out; further rects in `rodsRTsList` are left alone.
    static constexpr int kSlots = 8;
    static constexpr float kSlotAngle = 45;
    /// Below this |speed| a spinning (random-roll) wheel starts settling on a slot.
    static constexpr float kRandomRestSpeed = 0.25f;
    /// The same for a browse or mixed-roll wheel.
    static constexpr float kRestSpeed = 1;
    /// Speed the roll routine keeps for its five seconds (the update takes a tenth of it).
    static constexpr float kRollSpeed = 20;
    static constexpr float kRollSeconds = 5;
    /// Fastest a drag can turn the ring, either way.
    static constexpr float kMaxDragSpeed = 20;

    // Scene data (then the initialisers).
    bool isRandom = false;     ///< random roll: every slot update makes a new random set
    bool showRarities = true;  ///< slots show their rarity label
    bool isStopped = false;    ///< onStop was raised since the wheel last moved fast
    float minRarity = 0;       ///< lower bound of the rarity roll for random sets
    bool interactable = true;  ///< pointer events are honoured
    int selectedIndex = 0;     ///< into paintsList, wrapped when used
    PaintSetList paintsList;   ///< the wheel's own list; records shared with the caller
    /// The slot rects in ring order; each carries a RodSeekerItem.
    std::vector<engine::Ref<engine::RectTransform>> rodsRTsList;
    /// The tick, found on the wheel's own object before its first frame.
    engine::Ref<engine::SoundSource> audioSource;

    float zRotationCurrent = 0;  ///< degrees, in [0, 360)
    float speed = 0;             ///< degrees per frame; positive turns counter-clockwise
    float zRotTemp = 0;          ///< rotation within the current 45-degree step, [0, 45)
    bool isDragging = false;     ///< a finger is on the wheel

    engine::Event onStop;         ///< the wheel came to rest
    engine::Event onNewSelected;  ///< SelectedIndex changed

    /// Browse mode over `list`: slot k shows entry wrap(selected + k) for k up to 4 and
    /// wrap(selected + k - 8) beyond, so the ring holds eight consecutive entries; rotation kept.
    void Initialize(const PaintSetList& list, int selected, bool turnable);
    /// Random-roll mode: eight default sets that the slots replace by random ones; spins.
    void InitializeRoll(float lowestRarity);
    /// Mixed-roll mode: eight entries, each from the pool (while it lasts and a draw is above
    /// `ownedOdds`, never the same record twice) or a new random set; spins.
    void InitializeRoll(const PaintSetList& owned, float ownedOdds, float lowestRarity);

    bool ShowRarities() const { return showRarities; }
    int SelectedIndex() const { return selectedIndex; }
    /// Stores a new selection (raising onNewSelected when it changed) and ticks, pitched by speed.
    void SetSelectedIndex(int index);
    /// The entry at the selection; a new placeholder when the list is empty.
    std::shared_ptr<RodPaintSet> SelectedSet() const;
    /// The entry at wrap(index); in random mode it is first replaced by a new random set.
    std::shared_ptr<RodPaintSet> GetPaintAt(int index);
    /// The first slot rect within 5 degrees of the selection position, else the first slot.
    engine::RectTransform* GetSelectedRect() const;
    int GetNext(int index) const { return Wrap(Wrap(index) + kSlots); }
    int GetPrev(int index) const { return Wrap(Wrap(index) - kSlots); }

    float ZRotation() const { return zRotationCurrent; }
    /// Stores the rotation brought into [0, 360) and lays the slots out around it.
    void SetZRotation(float degrees);

    void OnStart() override;
    void OnFrame() override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;

  private:
    int Wrap(int index) const;
    void SetUpSlots(bool fromZero, int selected);
    engine::Routine Roll();
};

class RodSeekerItem : public engine::Component {
  public:
    /// Rod-picture images a slot paints: the eleven slot colours, then the rod shadow again.
    static constexpr int kPictureParts = 12;

    int index = 0;                          ///< the list entry shown
    engine::Ref<engine::Text> rarityText;   ///< scene data
    bool isInitialized = false;             ///< reacts to rotation once the wheel set it up
    float lastAngle = 0;                    ///< local angle in the previous frame, degrees
    engine::Ref<engine::RectTransform> rt;  ///< own rect, found before the first frame
    engine::Ref<RodSeeker> seeker;          ///< scene data
    std::vector<engine::Ref<engine::UiImage>> rodParts;  ///< scene data: the twelve images
    std::shared_ptr<RodPaintSet> set;                    ///< the set shown

    int Index() const { return index; }
    /// Shows entry `entry`, then reacts to rotation.
    void Initialize(int entry);
    /// Fetches the set for `index` from the wheel and paints the picture and the label.
    void UpdateSelected();
    /// The slot's local angle in [0, 360).
    float LocalAngle() const;

    void OnStart() override;
    void OnFrame() override;
};
