/*
 * Holds a paint set as a list of colours by slot plus a rarity, with its defaults, rarity labels,
 * comparison and JSON form. The stored list may be shorter than the full slot count: Slot answers
 * with a default grey for what is absent, and SetSlot grows the list when it writes past the end.
 * Reading JSON notes problems and carries on, so damaged data still yields a set.
 */
#include "model/rod_paint_set.h"

#include <array>
#include <typeinfo>
#include <utility>

#include "platform/json_text.h"

using namespace engine;

namespace {

constexpr Color kOutlineGrey = Color::Bytes(63, 63, 63);
constexpr Color kMainGrey = Color::Bytes(202, 202, 202);
constexpr Color kShadowGrey = Color::Bytes(148, 148, 148);
constexpr Color kHighlightGrey = Color::Bytes(233, 233, 233);

// In slot order: outlines, mains, shadows, highlights. A new set starts as a copy, and short lists
// borrow single entries, so a change here alters those too.
constexpr std::array<Color, RodPaintSet::kSlotCount> kDefaultColors = {
    kOutlineGrey,   kOutlineGrey,   kOutlineGrey,  //
    kMainGrey,      kMainGrey,      kMainGrey,     //
    kShadowGrey,    kShadowGrey,    kShadowGrey,   //
    kHighlightGrey, kHighlightGrey,
};

constexpr Color kLockedGrey{0.3f, 0.3f, 0.3f, 1.0f};

// Indexed by the rarity's integer value; the last entry doubles as the fallback for values
// that only hand-edited data can hold.
constexpr int kLabelCount = 6;

const std::array<std::string, kLabelCount>& LabelNames() {
    static const std::array<std::string, kLabelCount> names = {"COMMON",    "UNCOMMON",  "RARE",
                                                               "ULTRARARE", "LEGENDARY", "CUSTOM"};
    return names;
}

constexpr std::array<Color, kLabelCount> kLabelColors = {
    Color::Bytes(200, 210, 180), Color::Bytes(85, 150, 210), Color::Bytes(5, 220, 205),
    Color::Bytes(225, 60, 205),  Color::Bytes(255, 60, 0),   Color::Bytes(255, 255, 255),
};

// Both label tables are indexed through this: 2 stays 2, while -1 and 6 both become 5, the CUSTOM
// entry.
int LabelIndex(PaintSetRarity rarity) {
    const int v = static_cast<int>(rarity);
    return v >= 0 && v < kLabelCount ? v : kLabelCount - 1;
}

// A colour as a field-name serialiser reads it: each component found by name, missing or
// unusable ones left at the default colour's.
Color ReadColor(const nlohmann::json& j, ReadProblems& problems) {
    Color c;
    if (!j.is_object()) {
        problems.Add("a colour is not an object");
        return c;
    }
    const std::pair<const char*, float*> members[] = {
        {"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}};
    for (const auto& member : members) {
        const auto it = j.find(member.first);
        if (it != j.end() && !ReadFloat(*it, *member.second))
            problems.Add(std::string("colour component \"") + member.first + "\" is not a number");
    }
    return c;
}

}  // namespace

RodPaintSet::RodPaintSet() : colors_(kDefaultColors.begin(), kDefaultColors.end()) {}

RodPaintSet::RodPaintSet(const RodPaintSet& other)
    : colors_(other.colors_), rarity_(other.rarity_) {}

RodPaintSet::RodPaintSet(std::vector<Color> colors, PaintSetRarity rarity)
    : colors_(std::move(colors)), rarity_(rarity) {}

std::shared_ptr<RodPaintSet> RodPaintSet::Locked() {
    auto set = std::make_shared<RodPaintSet>();
    for (Color& c : set->colors_) c = kLockedGrey;
    return set;
}

// Slots run from 0 to 10. With three stored colours, Slot(2) reads the list and Slot(5) gives the
// default main grey.
Color RodPaintSet::Slot(int index) const {
    if (index < ColorsCount()) return colors_[index];
    return kDefaultColors[index];
}

// Gaps are filled with each slot's own default before the write. With three stored colours,
// setting slot 5 appends defaults 3, 4 and 5, then overwrites 5; slots 3 and 4 look as they did
// before.
void RodPaintSet::SetSlot(int index, Color c) {
    while (ColorsCount() <= index) colors_.push_back(kDefaultColors[colors_.size()]);
    colors_[index] = c;
}

const std::string& RodPaintSet::GetRarityLabelText(PaintSetRarity rarity) {
    return LabelNames()[LabelIndex(rarity)];
}

Color RodPaintSet::GetRarityLabelColor(PaintSetRarity rarity) {
    return kLabelColors[LabelIndex(rarity)];
}

// The squared distance over all four components must stay below 1e-10, a distance of 0.00001. Tiny
// rounding differences pass, while one byte step, 1/255 or about 0.004, makes a different colour.
bool RodPaintSet::SameColor(const Color& a, const Color& b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

bool RodPaintSet::IsExactlyRecord(const RodPaintSet& r) {
    return typeid(r) == typeid(RodPaintSet);
}

// Compares the stored lists, not what Slot would return: three colours differ from the same three
// padded with defaults to eleven. Equal counts also keep `i` valid in both lists.
bool operator==(const RodPaintSet& a, const RodPaintSet& b) {
    if (&a == &b) return true;
    if (a.Rarity() != b.Rarity()) return false;
    if (a.ColorsCount() != b.ColorsCount()) return false;
    for (int i = 0; i < a.ColorsCount(); ++i)
        if (!RodPaintSet::SameColor(a.Colors()[i], b.Colors()[i])) return false;
    return true;
}

bool SameSet(const std::shared_ptr<const RodPaintSet>& a,
             const std::shared_ptr<const RodPaintSet>& b) {
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

void RodPaintSet::WriteJson(JsonWriter& out) const {
    out.BeginObject();
    out.Key("colors");
    out.BeginArray();
    for (const Color& c : colors_) {
        out.BeginObject();
        out.Key("r");
        out.Float(c.r);
        out.Key("g");
        out.Float(c.g);
        out.Key("b");
        out.Float(c.b);
        out.Key("a");
        out.Float(c.a);
        out.EndObject();
    }
    out.EndArray();
    out.Key("rarity");
    out.Int(static_cast<int>(rarity_));
    out.EndObject();
}

std::shared_ptr<RodPaintSet> RodPaintSet::ReadJson(const nlohmann::json& j,
                                                   ReadProblems& problems) {
    auto set = std::make_shared<RodPaintSet>();
    if (!j.is_object()) {
        problems.Add("a paint set is not an object");
        return set;
    }
    if (const auto colors = j.find("colors"); colors != j.end()) {
        if (colors->is_array()) {
            // The constructor has already put the defaults in, so they must go before the read
            // colours are appended. An empty array leaves an empty list, and every slot then reads
            // as its default.
            set->colors_.clear();
            set->colors_.reserve(colors->size());
            // An unusable element still appends a colour, which keeps the later ones in their own
            // slots.
            for (const auto& element : *colors)
                set->colors_.push_back(ReadColor(element, problems));
        } else {
            problems.Add("\"colors\" is not an array");
        }
    }
    if (const auto rarity = j.find("rarity"); rarity != j.end()) {
        // Values outside the enumeration are kept: they read as custom wherever a label is shown.
        int value = 0;
        if (ReadInt(*rarity, value)) {
            set->rarity_ = static_cast<PaintSetRarity>(value);
        } else {
            problems.Add("\"rarity\" is not an integer");
        }
    }
    return set;
}
