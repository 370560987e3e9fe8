#pragma once
// The collectable skin of the rod: eleven colours for the rod bar and its two balls, and a
// rarity. Records have reference semantics: every list of sets holds shared handles, and a
// record is duplicated only through the copy constructor.
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/math.h"

namespace engine {
class JsonWriter;
class ReadProblems;
}  // namespace engine

enum class PaintSetRarity : std::int32_t {
    common = 0,
    uncommon = 1,
    rare = 2,
    ultrarare = 3,
    legendary = 4,
    custom = 5,
};

class RodPaintSet;
using PaintSetList = std::vector<std::shared_ptr<RodPaintSet>>;

/// Same rarity, same colour count and every colour pair equal (see RodPaintSet::SameColor).
bool operator==(const RodPaintSet& a, const RodPaintSet& b);

class RodPaintSet {
  public:
    /// Slots of `Colors()`, kind-major: outlines, mains, shadows, then the two highlights.
    static constexpr int kSlotCount = 11;

    /// Rarity common and the eleven default greys (the set every new player owns).
    RodPaintSet();
    /// Same rarity and a new list of the same colour values.
    RodPaintSet(const RodPaintSet& other);
    /// A record with exactly these colours (in slot order) and this rarity.
    RodPaintSet(std::vector<engine::Color> colors, PaintSetRarity rarity);
    RodPaintSet& operator=(const RodPaintSet&) = delete;
    virtual ~RodPaintSet() = default;

    /// A new placeholder: rarity common, every colour (0.3, 0.3, 0.3, 1). It marks an empty
    /// place in a list and is recognised by equality, never by identity.
    static std::shared_ptr<RodPaintSet> Locked();
    /// A brand-new random set: a rarity rolled uniformly in [minRarity, 1] (common below 0.5,
    /// uncommon below 0.8, rare below 0.96, ultrarare below 0.999, else legendary), then eleven
    /// colours composed in HSV by that rarity's recipe. Never custom.
    static std::shared_ptr<RodPaintSet> RandomSet(float minRarity);

    /// The record's own list (not a copy).
    std::vector<engine::Color>& Colors() { return colors_; }
    const std::vector<engine::Color>& Colors() const { return colors_; }
    int ColorsCount() const { return static_cast<int>(colors_.size()); }
    PaintSetRarity Rarity() const { return rarity_; }

    /// Colour of slot `index` (0..10), as the named slot properties read it.
    engine::Color SlotColor(int index) const { return Slot(index); }

    // Slot colours. A slot missing from a shorter list (only hand-edited data has one) reads as
    // the default grey of that slot; writing it first pads the list with default greys.
    engine::Color Ball_0_Outline() const { return Slot(0); }
    engine::Color Ball_1_Outline() const { return Slot(1); }
    engine::Color Rod_Outline() const { return Slot(2); }
    engine::Color Ball_0_Main() const { return Slot(3); }
    engine::Color Ball_1_Main() const { return Slot(4); }
    engine::Color Rod_Main() const { return Slot(5); }
    engine::Color Ball_0_Shadow() const { return Slot(6); }
    engine::Color Ball_1_Shadow() const { return Slot(7); }
    engine::Color Rod_Shadow() const { return Slot(8); }
    engine::Color Ball_0_Highlight() const { return Slot(9); }
    engine::Color Ball_1_Highlight() const { return Slot(10); }
    void SetBall_0_Outline(engine::Color c) { SetSlot(0, c); }
    void SetBall_1_Outline(engine::Color c) { SetSlot(1, c); }
    void SetRod_Outline(engine::Color c) { SetSlot(2, c); }
    void SetBall_0_Main(engine::Color c) { SetSlot(3, c); }
    void SetBall_1_Main(engine::Color c) { SetSlot(4, c); }
    void SetRod_Main(engine::Color c) { SetSlot(5, c); }
    void SetBall_0_Shadow(engine::Color c) { SetSlot(6, c); }
    void SetBall_1_Shadow(engine::Color c) { SetSlot(7, c); }
    void SetRod_Shadow(engine::Color c) { SetSlot(8, c); }
    void SetBall_0_Highlight(engine::Color c) { SetSlot(9, c); }
    void SetBall_1_Highlight(engine::Color c) { SetSlot(10, c); }

    /// Label text shown for a rarity ("COMMON" ... "CUSTOM"); values outside the enumeration
    /// read as custom.
    static const std::string& GetRarityLabelText(PaintSetRarity rarity);
    /// Label colour for a rarity (alpha 1); values outside the enumeration read as custom.
    static engine::Color GetRarityLabelColor(PaintSetRarity rarity);

    /// Colours are equal when the squared differences of r, g, b, a sum below 1e-10.
    static bool SameColor(const engine::Color& a, const engine::Color& b);

    /// True only for a record whose run-time type is exactly RodPaintSet and that equals this
    /// one; false for null and for anything else.
    template <class T>
    bool Equals(const T* other) const {
        if constexpr (std::is_base_of_v<RodPaintSet, T>) {
            return other != nullptr && IsExactlyRecord(*other) && *this == *other;
        } else {
            return false;
        }
    }

    /// Appends {"colors":[{"r":..,"g":..,"b":..,"a":..},...],"rarity":n}.
    void WriteJson(engine::JsonWriter& out) const;
    /// The record stored in `j`, read as a field-name serialiser reads it: members are found
    /// by name and unknown ones ignored; a missing member keeps the value of a new record (the
    /// default greys, common; a colour's missing component that of Color{}), and so does a
    /// member of the wrong type, which is added to `problems`. Never null.
    static std::shared_ptr<RodPaintSet> ReadJson(const nlohmann::json& j,
                                                 engine::ReadProblems& problems);

  private:
    static bool IsExactlyRecord(const RodPaintSet& r);
    engine::Color Slot(int index) const;
    void SetSlot(int index, engine::Color c);

    std::vector<engine::Color> colors_;
    PaintSetRarity rarity_ = PaintSetRarity::common;
};

/// Equality of handles: the same record (both null included) is equal, one null differs,
/// otherwise the records are compared.
bool SameSet(const std::shared_ptr<const RodPaintSet>& a,
             const std::shared_ptr<const RodPaintSet>& b);
