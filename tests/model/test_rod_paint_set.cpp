/*
 * Fixes the behaviour of one paint-set record: eleven colour slots and a rarity. The first tests
 * cover the default greys and the named accessors over the colour list, the next ones the several
 * kinds of equality, from single colour channels through whole records to shared handles. The
 * placeholder test builds on that equality, since placeholders are recognised by value. The last
 * two take the record through its JSON form, first as a round trip and then with incomplete or
 * mistyped input, where defaults fill the gaps and a problem list counts what was refused.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/rod_paint_set.h"
#include "platform/json_text.h"

using engine::Color;

namespace {

// The default greys are byte levels divided by 255; 63 / 255 is the 0.24705882 that the JSON test
// expects in the text.
constexpr float kOutline = 63 / 255.0f;
constexpr float kMain = 202 / 255.0f;
constexpr float kShadow = 148 / 255.0f;
constexpr float kHighlight = 233 / 255.0f;

Color Grey(float v) {
    return {v, v, v, 1};
}

// Adds nothing to its base, so a comparison that refuses it can be going by its type alone.
class TintedRecord : public RodPaintSet {};

// The list is written out slot by slot because the order is the contract: the accessors, the JSON
// array and the generator tests all address colours by index.
TEST(RodPaintSetTest, DefaultSetHasTheElevenGreysInSlotOrder) {
    const RodPaintSet set;
    EXPECT_EQ(set.Rarity(), PaintSetRarity::common);
    ASSERT_EQ(set.ColorsCount(), RodPaintSet::kSlotCount);
    const std::vector<Color> expected = {Grey(kOutline),   Grey(kOutline),  Grey(kOutline),
                                         Grey(kMain),      Grey(kMain),     Grey(kMain),
                                         Grey(kShadow),    Grey(kShadow),   Grey(kShadow),
                                         Grey(kHighlight), Grey(kHighlight)};
    EXPECT_EQ(set.Colors(), expected);
}

TEST(RodPaintSetTest, SlotPropertiesAddressTheirIndex) {
    // Ties a getter and a setter, held as member pointers, to the index both must use, so one loop
    // covers all eleven slots.
    struct Slot {
        Color (RodPaintSet::*get)() const;
        void (RodPaintSet::*set)(Color);
        int index;
    };
    const Slot slots[] = {
        {&RodPaintSet::Ball_0_Outline, &RodPaintSet::SetBall_0_Outline, 0},
        {&RodPaintSet::Ball_1_Outline, &RodPaintSet::SetBall_1_Outline, 1},
        {&RodPaintSet::Rod_Outline, &RodPaintSet::SetRod_Outline, 2},
        {&RodPaintSet::Ball_0_Main, &RodPaintSet::SetBall_0_Main, 3},
        {&RodPaintSet::Ball_1_Main, &RodPaintSet::SetBall_1_Main, 4},
        {&RodPaintSet::Rod_Main, &RodPaintSet::SetRod_Main, 5},
        {&RodPaintSet::Ball_0_Shadow, &RodPaintSet::SetBall_0_Shadow, 6},
        {&RodPaintSet::Ball_1_Shadow, &RodPaintSet::SetBall_1_Shadow, 7},
        {&RodPaintSet::Rod_Shadow, &RodPaintSet::SetRod_Shadow, 8},
        {&RodPaintSet::Ball_0_Highlight, &RodPaintSet::SetBall_0_Highlight, 9},
        {&RodPaintSet::Ball_1_Highlight, &RodPaintSet::SetBall_1_Highlight, 10},
    };
    for (const Slot& slot : slots) {
        SCOPED_TRACE(slot.index);
        RodPaintSet set;
        // Red changes with the index, so slots can be told apart, and green at 1.25 shows that a
        // setter stores components above 1 unclamped.
        const Color marker{0.1f * slot.index, 0.5f, 1.25f, 0.75f};
        (set.*slot.set)(marker);
        // Reading through the list and through the getter separates two mistakes: a setter with
        // the wrong index fails the first check, a getter with the wrong index the second.
        EXPECT_EQ(set.Colors()[slot.index], marker);
        EXPECT_EQ((set.*slot.get)(), marker);
        // The other ten slots must still hold their defaults, which catches a setter that writes
        // more than its own slot.
        for (int i = 0; i < set.ColorsCount(); ++i) {
            if (i != slot.index) {
                EXPECT_EQ(set.Colors()[i], RodPaintSet().Colors()[i]) << i;
            }
        }
    }
}

TEST(RodPaintSetTest, ShortColourListReadsDefaultsAndPadsOnWrite) {
    // One stored colour stands for slot 0. Slot 10 is then answered from the defaults, and the
    // count of 1 afterwards shows that reading does not extend the list.
    RodPaintSet set({Color{1, 0, 0, 1}}, PaintSetRarity::custom);
    EXPECT_EQ(set.Ball_0_Outline(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(set.Ball_1_Highlight(), Grey(kHighlight));
    EXPECT_EQ(set.ColorsCount(), 1);
    // Writing slot 5 grows the list to 5 + 1 = 6 and no further. Slots 1 to 4 are filled with the
    // default of their own slot, so slot 4 reads as the main grey and not as the outline grey.
    set.SetRod_Main(Color{0, 1, 0, 1});
    ASSERT_EQ(set.ColorsCount(), 6);
    EXPECT_EQ(set.Ball_1_Main(), Grey(kMain));
    EXPECT_EQ(set.Rod_Main(), (Color{0, 1, 0, 1}));
}

// Differences are judged by squared distance: 1e-6 squared is 1e-12 and counts as equal, 1e-4
// squared is 1e-8 and does not. The threshold lies between those two.
TEST(RodPaintSetTest, ColoursCompareWithinTheSquaredDistanceThreshold) {
    struct Case {
        const char* name;
        float delta;
        bool equal;
    };
    const Case cases[] = {
        {"identical", 0.0f, true},
        {"1e-6 apart", 1e-6f, true},
        {"1e-4 apart", 1e-4f, false},
        {"0.01 apart", 0.01f, false},
    };
    for (const Case& c : cases) {
        // Alpha takes part like the other channels, so two sets that differ only in opacity are
        // unequal.
        for (int component = 0; component < 4; ++component) {
            SCOPED_TRACE(std::string(c.name) + " in component " + std::to_string(component));
            RodPaintSet a;
            RodPaintSet b;
            Color changed = b.Colors()[5];
            // Pointers to the four channels let the loop change one of them by number.
            float* parts[] = {&changed.r, &changed.g, &changed.b, &changed.a};
            *parts[component] += c.delta;
            b.SetRod_Main(changed);
            EXPECT_EQ(a == b, c.equal);
            // Both operators are checked in every case, so they cannot drift apart.
            EXPECT_EQ(a != b, !c.equal);
        }
    }
}

TEST(RodPaintSetTest, CopyIsEqualButIndependent) {
    auto source = std::make_shared<RodPaintSet>(std::vector<Color>(11, Color{0.2f, 0.4f, 0.6f, 1}),
                                                PaintSetRarity::rare);
    // The source holds neither the default colours nor the default rarity, so a copy that fell
    // back to defaults would show.
    RodPaintSet copy(*source);
    EXPECT_TRUE(copy == *source);
    EXPECT_EQ(copy.Rarity(), PaintSetRarity::rare);

    Color c = copy.Ball_1_Shadow();
    // A step of 0.01 is well beyond the equality threshold, so the two sets must compare unequal
    // afterwards.
    c.g += 0.01f;
    copy.SetBall_1_Shadow(c);
    EXPECT_FALSE(copy == *source);
    // The source keeps its colour, which proves that the copy owns its list and does not share it.
    EXPECT_EQ(source->Ball_1_Shadow(), (Color{0.2f, 0.4f, 0.6f, 1}));
}

TEST(RodPaintSetTest, RecordEqualityChecksRarityAndCount) {
    const std::vector<Color> colors(11, Color{0.5f, 0.5f, 0.5f, 1});
    EXPECT_FALSE(RodPaintSet(colors, PaintSetRarity::rare) ==
                 RodPaintSet(colors, PaintSetRarity::legendary));
    std::vector<Color> longer = colors;
    // The first eleven colours agree and the rarity is the same, so the count alone has to make
    // these two unequal.
    longer.push_back(colors[0]);
    EXPECT_FALSE(RodPaintSet(colors, PaintSetRarity::rare) ==
                 RodPaintSet(longer, PaintSetRarity::rare));
}

// SameSet compares what the handles point at, and two empty handles count as equal. With one empty
// handle it answers false in either argument order, so callers may pass a null on either side.
TEST(RodPaintSetTest, HandleEqualityCoversSameAndAbsentRecords) {
    const auto set = std::make_shared<RodPaintSet>();
    const std::shared_ptr<RodPaintSet> none;
    EXPECT_TRUE(SameSet(set, set));
    EXPECT_TRUE(SameSet(none, none));
    EXPECT_FALSE(SameSet(set, none));
    EXPECT_FALSE(SameSet(none, set));
    EXPECT_TRUE(SameSet(set, std::make_shared<RodPaintSet>()));
}

// The derived record has the same colours and rarity as the base and is still refused, both under
// its own type and through a base pointer. The actual type of the object therefore decides, not
// the type of the pointer. Null and a pointer to an unrelated type give false.
TEST(RodPaintSetTest, EqualsAcceptsOnlyExactRecords) {
    const RodPaintSet set;
    const RodPaintSet same;
    const TintedRecord derived;
    const int notARecord = 0;
    EXPECT_TRUE(set.Equals(&set));
    EXPECT_TRUE(set.Equals(&same));
    EXPECT_FALSE(set.Equals(static_cast<const RodPaintSet*>(nullptr)));
    EXPECT_FALSE(set.Equals(&derived));
    EXPECT_FALSE(set.Equals(static_cast<const RodPaintSet*>(&derived)));
    EXPECT_FALSE(set.Equals(&notARecord));
}

TEST(RodPaintSetTest, PlaceholdersAreRecognisedByValue) {
    const auto a = RodPaintSet::Locked();
    const auto b = RodPaintSet::Locked();
    // Compares the handles: every call makes a new record. Code that looks for a placeholder has
    // to use SameSet, since comparing handles would not find it.
    EXPECT_NE(a, b);
    EXPECT_TRUE(SameSet(a, b));
    EXPECT_EQ(a->Rarity(), PaintSetRarity::common);
    EXPECT_EQ(a->Colors(), std::vector<Color>(11, Color(0.3f, 0.3f, 0.3f, 1)));
    // An untouched default set is common and grey too, but its greys differ from the flat 0.3, so
    // it is not mistaken for a placeholder.
    EXPECT_FALSE(SameSet(a, std::make_shared<RodPaintSet>()));
    // Any common record of eleven placeholder greys counts, however it was made.
    EXPECT_TRUE(
        SameSet(a, std::make_shared<RodPaintSet>(std::vector<Color>(11, Color(0.3f, 0.3f, 0.3f, 1)),
                                                 PaintSetRarity::common)));
}

TEST(RodPaintSetTest, RarityLabels) {
    struct Case {
        PaintSetRarity rarity;
        const char* text;
        Color color;
    };
    // The last two rows are values outside the enum. The JSON reader keeps a rarity such as 7 as
    // it stands, so the label functions can be handed one and must fall back to the custom text
    // and white.
    const Case cases[] = {
        {PaintSetRarity::common, "COMMON", {0.78431374f, 0.8235294f, 0.7058824f, 1}},
        {PaintSetRarity::uncommon, "UNCOMMON", {0.33333334f, 0.5882353f, 0.8235294f, 1}},
        {PaintSetRarity::rare, "RARE", {0.019607844f, 0.8627451f, 0.8039216f, 1}},
        {PaintSetRarity::ultrarare, "ULTRARARE", {0.88235295f, 0.23529412f, 0.8039216f, 1}},
        {PaintSetRarity::legendary, "LEGENDARY", {1, 0.23529412f, 0, 1}},
        {PaintSetRarity::custom, "CUSTOM", {1, 1, 1, 1}},
        {static_cast<PaintSetRarity>(9), "CUSTOM", {1, 1, 1, 1}},
        {static_cast<PaintSetRarity>(-1), "CUSTOM", {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.rarity));
        EXPECT_EQ(RodPaintSet::GetRarityLabelText(c.rarity), c.text);
        EXPECT_EQ(RodPaintSet::GetRarityLabelColor(c.rarity), c.color);
    }
}

TEST(RodPaintSetTest, JsonRoundTripKeepsEveryValue) {
    const RodPaintSet defaults;
    engine::JsonWriter out;
    defaults.WriteJson(out);
    // The shortest digits that read back as the same float, and a plain 1 for a whole number. The
    // text depends on the writer's number format as well as on the member order.
    const std::string grey = R"({"r":0.24705882,"g":0.24705882,"b":0.24705882,"a":1})";
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    ASSERT_EQ(out.Text().rfind(R"({"colors":[)" + grey + "," + grey, 0), 0u) << out.Text();
    EXPECT_NE(out.Text().find(R"(],"rarity":0})"), std::string::npos);

    const auto j = engine::ParseJson(out.Text());
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["colors"].size(), 11u);
    engine::ReadProblems problems;
    const auto back = RodPaintSet::ReadJson(*j, problems);
    EXPECT_TRUE(problems.Empty());
    EXPECT_TRUE(*back == defaults);

    // Values above 1 and tiny fractions come back bit for bit.
    std::vector<Color> odd(11, Color{1.0000001f, 1e-7f, 0.1f, 0.333333343f});
    // 1.0000001f is the next float above 1, so a writer that used fewer digits would turn it into
    // 1.
    const RodPaintSet unusual(odd, PaintSetRarity::legendary);
    engine::JsonWriter out2;
    unusual.WriteJson(out2);
    // The same problem list is passed again, so finding it empty afterwards covers both reads.
    const auto back2 = RodPaintSet::ReadJson(*engine::ParseJson(out2.Text()), problems);
    EXPECT_TRUE(problems.Empty());
    EXPECT_EQ(back2->Colors(), odd);
    EXPECT_EQ(back2->Rarity(), PaintSetRarity::legendary);
}

TEST(RodPaintSetTest, JsonReaderFindsMembersByNameAndKeepsDefaultsForTheRest) {
    using engine::Color;
    const RodPaintSet defaults;
    const std::vector<Color>& grey = defaults.Colors();
    // A colour starts out opaque white, and members absent from the text stay at 1: an object with
    // r 0.5 alone reads as 0.5, 1, 1, 1.
    const Color white;
    const Color half{0.5f, 0.5f, 0.5f, 0.5f};
    // An empty colour list is valid and stays empty, while an absent or mistyped one leaves the
    // eleven greys. A whole number may be written 2.0, but 1.5 is refused. 1e39 is past the
    // largest float, about 3.4e38, so that channel keeps its default. A null entry still takes its
    // place in the list, as white, and counts as one problem.
    const struct {
        const char* text;
        std::vector<Color> colors;
        int rarity;
        int problems;
    } cases[] = {
        {R"({"colors":[],"rarity":0})", {}, 0, 0},
        {R"({"rarity":2.0,"colors":[{"a":0.5,"b":0.5,"g":0.5,"r":0.5}]})", {half}, 2, 0},
        {R"({"colors":[{"r":0.5,"g":0.5,"b":0.5,"a":0.5}],"rarity":7})", {half}, 7, 0},
        // Missing and unknown members, as older or newer files have them.
        {R"({"colors":[]})", {}, 0, 0},
        {R"({"rarity":3})", grey, 3, 0},
        {R"({"colors":[],"rarity":1,"name":"x"})", {}, 1, 0},
        {R"({"colors":[{"r":0.5,"g":0.5,"b":0.5}],"rarity":0})", {{0.5f, 0.5f, 0.5f, 1}}, 0, 0},
        {R"({"colors":[{"r":0.5,"x":0}],"rarity":0})", {{0.5f, 1, 1, 1}}, 0, 0},
        {"{}", grey, 0, 0},
        // Members of the wrong type keep their defaults and are reported.
        {"[]", grey, 0, 1},
        {"0", grey, 0, 1},
        {R"({"colors":{},"rarity":4})", grey, 4, 1},
        {R"({"colors":[],"rarity":1.5})", {}, 0, 1},
        {R"({"colors":[],"rarity":"2"})", {}, 0, 1},
        {R"({"colors":[],"rarity":4294967296})", {}, 0, 1},
        {R"({"colors":[{"r":"1","g":0.5,"b":0.5,"a":0.5}],"rarity":0})",
         {{1, 0.5f, 0.5f, 0.5f}},
         0,
         1},
        {R"({"colors":[{"r":1e39,"g":0.5,"b":0.5,"a":0.5}],"rarity":0})",
         {{1, 0.5f, 0.5f, 0.5f}},
         0,
         1},
        {R"({"colors":[{"r":0.5,"g":0.5,"b":0.5,"a":0.5},null],"rarity":0})", {half, white}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto j = engine::ParseJson(c.text);
        ASSERT_TRUE(j);
        // A new list for each case, so the count belongs to this text alone.
        engine::ReadProblems problems;
        const auto set = RodPaintSet::ReadJson(*j, problems);
        // Even a text whose root is an array or a number yields a set, filled with defaults; the
        // reader signals trouble through the problem list and not with a null result.
        ASSERT_TRUE(set);
        EXPECT_EQ(set->Colors(), c.colors);
        EXPECT_EQ(static_cast<int>(set->Rarity()), c.rarity);
        EXPECT_EQ(problems.Count(), c.problems) << problems.Text();
    }
}

}  // namespace
