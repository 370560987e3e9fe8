#pragma once
// The editing surface of the designers' paint-set editor: a page of the sets as rod pictures,
// the chosen set large with its eleven slots, hue, saturation, value and alpha sliders (dragged
// with the mouse, or typed into the box beside each), the rarity, and buttons that add, copy,
// remove and reorder sets. All edits go through DebugRodEditor, which saves on quit.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/debug_rod_editor.h"
#include "platform/image.h"
#include "platform/ref.h"
#include "platform/ui.h"

/// A horizontal slider: a press or a drag anywhere on its object sets the value from the
/// pointer's place along the track, so a press jumps and a drag past either end clamps.
class ChannelSlider : public engine::PointerReceiver {
  public:
    engine::Ref<engine::RectTransform> track;   ///< scene data: the span of 0 to 1
    engine::Ref<engine::RectTransform> handle;  ///< scene data: a child of the track
    std::function<void(float)> onChange;        ///< the new value, 0..1

    /// Puts the handle at `value` (0..1) without calling onChange.
    void Show(float value);
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;

  private:
    void Follow(engine::Vec2 screenPx);
};

class RodEditorPanel : public engine::Component {
  public:
    /// Sets shown on one page of the grid.
    static constexpr int kCardsPerPage = 16;
    enum Channel { kHue, kSaturation, kValue, kAlpha, kChannels };

    struct Card {
        engine::Ref<engine::Object> root;
        std::vector<engine::Ref<engine::UiImage>> parts;  ///< rod picture, slot order
        engine::Ref<engine::Text> rarity;
        engine::Ref<engine::Text> number;
        engine::Ref<engine::UiImage> frame;  ///< shown around the chosen set
    };
    struct SlotRow {
        engine::Ref<engine::UiImage> swatch;
        engine::Ref<engine::UiImage> highlight;  ///< shown behind the chosen slot
    };
    struct ChannelView {
        engine::Ref<ChannelSlider> slider;
        engine::Ref<engine::UiImage> track;  ///< shows `gradient`
        engine::Ref<engine::Text> value;
        engine::Ref<engine::UiImage> field;  ///< the box behind `value`
        std::shared_ptr<engine::Image> gradient;
    };

    // Scene data.
    engine::Ref<DebugRodEditor> editor;
    std::vector<Card> cards;                            ///< kCardsPerPage of them
    std::vector<engine::Ref<engine::UiImage>> picture;  ///< the chosen set, large
    std::vector<SlotRow> slots;                         ///< RodPaintSet::kSlotCount rows
    std::array<ChannelView, kChannels> channels;
    engine::Ref<engine::Text> slotTitle;  ///< the chosen slot's name and hex colour
    engine::Ref<engine::Text> rarityText;
    engine::Ref<engine::Text> pageText;
    engine::Ref<engine::Text> statusText;

    void OnStart() override;
    /// Typing into a value box: digits and a point, Backspace, Enter sets, Escape cancels.
    /// Escape otherwise quits (the list is saved on the way out).
    void OnFrame() override;

    // Button handlers.
    void SelectCard(int card);
    void SelectSlot(int slot);
    void BeginTyping(int channel);
    void AddSet();
    void CopySet();
    void RemoveSet();
    void MoveSet(int delta);
    void CycleRarity();
    void TurnPage(int delta);
    void SaveNow();
    void Quit();
    /// Slider handler: channel value 0..1.
    void SetChannel(int channel, float value);

    int SelectedSet() const { return selectedSet_; }
    int SelectedSlot() const { return selectedSlot_; }
    /// The value box being typed into, or -1.
    int TypingChannel() const { return typingChannel_; }
    /// "BALL 0 OUTLINE" ... "BALL 1 HIGHLIGHT", by slot.
    static const char* SlotName(int slot);
    /// The channel as the box shows it: hue in degrees, the others in percent.
    static std::string FormatChannel(int channel, float value);

  private:
    RodPaintSet* Current() const;
    void Select(int set);
    void LoadChannels();
    void StoreColor();
    void EndTyping(bool commit);
    void Refresh();
    void RefreshChannels();
    void Status(const std::string& text, bool problem = false);

    int selectedSet_ = 0;
    int selectedSlot_ = 0;
    int page_ = 0;
    std::array<float, kChannels> hsva_{0, 0, 0, 1};
    int typingChannel_ = -1;
    std::string typed_;
};
