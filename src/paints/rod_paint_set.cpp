/*
 * Holds a rod's colours by slot together with a rarity, and turns both into JSON and back. A set
 * may store fewer colours than there are slots: reads fall back to the default greys, and writes
 * first fill the list up with them. Reading JSON is all or nothing, so a caller gets a complete
 * set or null with a reason. Equality goes by value, with a small tolerance on colours.
 */
#include "paints/rod_paint_set.h"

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

// Also the filler for sets that store fewer colours, so the order here decides what a missing slot
// looks like.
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

// Built on the first call and kept until the program ends, so GetRarityLabelText can hand out
// references into it.
const std::array<std::string, kLabelCount>& LabelNames() {
    static const std::array<std::string, kLabelCount> names = {"COMMON",    "UNCOMMON",  "RARE",
                                                               "ULTRARARE", "LEGENDARY", "CUSTOM"};
    return names;
}

constexpr std::array<Color, kLabelCount> kLabelColors = {
    Color::Bytes(200, 210, 180), Color::Bytes(85, 150, 210), Color::Bytes(5, 220, 205),
    Color::Bytes(225, 60, 205),  Color::Bytes(255, 60, 0),   Color::Bytes(255, 255, 255),
};

// Keeps both label tables in range: rarity 2 gives index 2 (RARE), while -1 or 9 gives 5 (CUSTOM,
// white).
int LabelIndex(PaintSetRarity rarity) {
    const int v = static_cast<int>(rarity);
    return v >= 0 && v < kLabelCount ? v : kLabelCount - 1;
}

// Returns false so that a check can report and leave in one statement; a null `whyNot` drops the
// reason.
bool Fail(std::string* whyNot, const char* reason) {
    if (whyNot) *whyNot = reason;
    return false;
}

bool ReadColor(const nlohmann::json& j, Color& out, std::string* whyNot) {
    // Exactly four members, and all four names found below, together rule out any extra member.
    if (!j.is_object() || j.size() != 4)
        return Fail(whyNot, "a colour is not an object of r, g, b and a");
    // Filled apart from `out`, which stays untouched when a later component fails.
    Color c;
    const std::pair<const char*, float*> members[] = {
        {"r", &c.r}, {"g", &c.g}, {"b", &c.b}, {"a", &c.a}};
    for (const auto& [name, field] : members) {
        const auto it = j.find(name);
        if (it == j.end()) return Fail(whyNot, "a colour lacks one of r, g, b and a");
        if (!ReadFloat(*it, *field)) return Fail(whyNot, "a colour component is not a number");
    }
    out = c;
    return true;
}

}  // namespace

RodPaintSet::RodPaintSet() : colors_(kDefaultColors.begin(), kDefaultColors.end()) {}

RodPaintSet::RodPaintSet(const RodPaintSet& other)
    : colors_(other.colors_), rarity_(other.rarity_) {}

RodPaintSet::RodPaintSet(std::vector<Color> colors, PaintSetRarity rarity)
    : colors_(std::move(colors)), rarity_(rarity) {}

// Starts from a default set, so the slot count and rarity stay those of a default set and only the
// colours change.
std::shared_ptr<RodPaintSet> RodPaintSet::Locked() {
    auto set = std::make_shared<RodPaintSet>();
    for (Color& c : set->colors_) c = kLockedGrey;
    return set;
}

Color RodPaintSet::Slot(int index) const {
    if (index < ColorsCount()) return colors_[index];
    return kDefaultColors[index];
}

// With three colours stored, setting slot 5 first appends the defaults of slots 3, 4 and 5, then
// overwrites slot 5.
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

bool RodPaintSet::SameColor(const Color& a, const Color& b) {
    const float dr = a.r - b.r;
    const float dg = a.g - b.g;
    const float db = a.b - b.b;
    const float da = a.a - b.a;
    // Squared distance, so colours match when less than about 0.00001 apart; one byte step (1/255,
    // about 0.004) in a single channel already differs.
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

bool RodPaintSet::IsExactlyRecord(const RodPaintSet& r) {
    return typeid(r) == typeid(RodPaintSet);
}

bool operator==(const RodPaintSet& a, const RodPaintSet& b) {
    if (&a == &b) return true;
    if (a.Rarity() != b.Rarity()) return false;
    // Stored counts must match, so a short set differs from one that spells out the same default
    // colours.
    if (a.ColorsCount() != b.ColorsCount()) return false;
    for (int i = 0; i < a.ColorsCount(); ++i)
        if (!RodPaintSet::SameColor(a.Colors()[i], b.Colors()[i])) return false;
    return true;
}

bool SameSet(const std::shared_ptr<const RodPaintSet>& a,
             const std::shared_ptr<const RodPaintSet>& b) {
    // Also covers two null pointers, which count as the same set.
    if (a == b) return true;
    if (!a || !b) return false;
    return *a == *b;
}

// Member names and nesting must stay in step with ReadJson, which refuses any additional member.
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

std::shared_ptr<RodPaintSet> RodPaintSet::ReadJson(const nlohmann::json& j, std::string* whyNot) {
    // The game writes exactly these two members; anything else means the data was damaged, and
    // half-reading it could hand the player a set they never owned.
    if (!j.is_object() || j.size() != 2) {
        Fail(whyNot, "a paint set is not an object of colors and rarity");
        return nullptr;
    }
    const auto colorsIt = j.find("colors");
    const auto rarityIt = j.find("rarity");
    if (colorsIt == j.end() || rarityIt == j.end()) {
        Fail(whyNot, "a paint set lacks colors or rarity");
        return nullptr;
    }
    if (!colorsIt->is_array()) {
        Fail(whyNot, "colors is not an array");
        return nullptr;
    }
    int rarity = 0;
    if (!ReadInt(*rarityIt, rarity)) {
        Fail(whyNot, "rarity is not an integer");
        return nullptr;
    }
    std::vector<Color> colors;
    colors.reserve(colorsIt->size());
    for (const auto& element : *colorsIt) {
        Color c;
        if (!ReadColor(element, c, whyNot)) return nullptr;
        colors.push_back(c);
    }
    // Any integer is accepted as rarity and the number of colours is not checked; LabelIndex and
    // Slot cover unknown rarities and short lists.
    return std::make_shared<RodPaintSet>(std::move(colors), static_cast<PaintSetRarity>(rarity));
}
