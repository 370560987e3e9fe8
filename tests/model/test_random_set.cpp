// The random paint-set generator: the rarity roll at its thresholds, each recipe's draws in
// order, the hexcone conversion without clamping, and the odds over many rolls.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "model/rod_paint_set.h"
#include "platform/math.h"
#include "platform/random.h"
#include "support/engine_doubles.h"

using engine::Color;
using engine::HsvColor;
using engine::Random;

namespace {

/// Feeds the shared random source the given values in order, then 0.5 forever.
class ScriptedRandom {
  public:
    // Takes the list by value and moves it in, since drawing uses it up. A test keeps the object
    // alive for as long as it wants scripted draws.
    explicit ScriptedRandom(std::deque<float> values) : values_(std::move(values)) {}
    // Zero means that the whole script was drawn. It does not bound the draws from above, because
    // an exhausted script goes on answering 0.5.
    size_t Left() const { return values_.size(); }

  private:
    // Declared before script_, whose callback reads it: members are built in declaration order and
    // destroyed in reverse, so the list exists for the callback's whole life.
    std::deque<float> values_;
    // The callback captures this, so a ScriptedRandom has to stay where it was built; a copy or a
    // move would leave the callback pointing at the old object.
    testing_support::RandomScript script_{[this] {
        if (values_.empty()) return 0.5f;
        const float v = values_.front();
        values_.pop_front();
        return v;
    }};
};

// The three colour channels come out of float arithmetic and get a tolerance of 1e-5; alpha is not
// computed from the hue and must match exactly.
void ExpectColor(const Color& actual, Color expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_EQ(actual.a, expected.a) << what;
}

// Converts back from RGB and keeps the hue alone, so two colours of different saturation or value
// can be compared by hue.
float Hue(const Color& c) {
    float h, s, v;
    engine::ColorToHsv(c, h, s, v);
    return h;
}

// The other tests here build their expected colours with HsvColor, so its own results are pinned
// against literal channels first.
TEST(HsvColorTest, HexconeSectorsGreysAndNoClamping) {
    struct Case {
        const char* name;
        float h, s, v;
        Color expected;
    };
    // The negative hue shows the sector arithmetic: -0.05 * 6 = -0.3 lies 0.7 of the way through
    // the sector that ends at red, so blue has fallen to 1 - 0.7 = 0.3. In the last row the value
    // 1.05 stays as it is, and half saturation gives 1.05 * 0.5 = 0.525.
    const Case cases[] = {
        {"grey without saturation", 0.3f, 0, 0.5f, {0.5f, 0.5f, 0.5f, 1}},
        {"black without value", 0.3f, 1, 0, {0, 0, 0, 1}},
        {"red", 0, 1, 1, {1, 0, 0, 1}},
        {"yellow", 1 / 6.0f, 1, 1, {1, 1, 0, 1}},
        {"green", 1 / 3.0f, 1, 1, {0, 1, 0, 1}},
        {"cyan", 0.5f, 1, 1, {0, 1, 1, 1}},
        {"blue", 2 / 3.0f, 1, 1, {0, 0, 1, 1}},
        {"magenta", 5 / 6.0f, 1, 1, {1, 0, 1, 1}},
        {"hue 1 converts like 0", 1, 1, 1, {1, 0, 0, 1}},
        {"a hue just below 0 is the sector before red", -0.05f, 1, 1, {1, 0, 0.3f, 1}},
        {"half-saturated dark red", 0, 0.5f, 0.5f, {0.5f, 0.25f, 0.25f, 1}},
        {"a value above 1 gives components above 1", 0, 0.5f, 1.05f, {1.05f, 0.525f, 0.525f, 1}},
    };
    for (const Case& c : cases) ExpectColor(HsvColor(c.h, c.s, c.v), c.expected, c.name);
}

// A roll on the boundary belongs to the upper band: 0.5 is already uncommon and 0.8 already rare.
// The literals are floats, so what counts is the stored number; 0.999f is stored slightly above
// 0.999 and reaches legendary.
TEST(RandomSetTest, RarityThresholdsGiveTheHigherRarityWhereTwoMeet) {
    struct Case {
        float roll;
        PaintSetRarity expected;
    };
    const Case cases[] = {
        {0.0f, PaintSetRarity::common},
        {0.4999f, PaintSetRarity::common},
        {0.5f, PaintSetRarity::uncommon},
        {0.7999f, PaintSetRarity::uncommon},
        {0.8f, PaintSetRarity::rare},
        {0.95f, PaintSetRarity::rare},
        // The float nearest 0.96 lies just below it: still rare.
        {0.96f, PaintSetRarity::rare},
        {0.9601f, PaintSetRarity::ultrarare},
        {0.9989f, PaintSetRarity::ultrarare},
        {0.999f, PaintSetRarity::legendary},
        {1.0f, PaintSetRarity::legendary},
    };
    for (const Case& c : cases) {
        // The rarity roll is the first draw, so one scripted value decides the case and the recipe
        // behind it runs on 0.5. With a floor of 0 the roll is used unchanged.
        ScriptedRandom script({c.roll});
        EXPECT_EQ(RodPaintSet::RandomSet(0)->Rarity(), c.expected) << c.roll;
    }
}

TEST(RandomSetTest, CommonRecipeDrawsHueSaturationValueInThatOrder) {
    // Rarity 0.1; hue 0 (red); saturation U(0.5, 0.75) at 0 -> 0.5; value U(0.5, 0.8) at 0 -> 0.5.
    ScriptedRandom script({0.1f, 0, 0, 0});
    // Four values are scripted and all four must be gone afterwards: one for the rarity and three
    // for the recipe.
    const auto set = RodPaintSet::RandomSet(0);
    EXPECT_EQ(script.Left(), 0u);
    ASSERT_EQ(set->Rarity(), PaintSetRarity::common);
    ASSERT_EQ(set->ColorsCount(), 11);
    const Color outline{0.15f, 0.15f, 0.15f, 1};
    // Hue 0 at saturation 0.5 and value 0.5 keeps red at 0.5 and lowers the other two channels to
    // 0.5 * (1 - 0.5) = 0.25.
    const Color main{0.5f, 0.25f, 0.25f, 1};
    // Same saturation with the value at 0.3, which is 0.2 under the main colour: 0.3 * 0.5 = 0.15.
    const Color shade{0.3f, 0.15f, 0.15f, 1};
    // The highlight is brighter and paler, with value 0.6 and saturation 0.43, so green and blue
    // are 0.6 * 0.57 = 0.342.
    const Color highlight{0.6f, 0.6f * (1 - 0.43f), 0.6f * (1 - 0.43f), 1};
    // The slots run in groups: outlines 0 to 2, main colours 3 to 5, shadows 6 to 8, each as ball
    // 0, ball 1, rod. The highlights at 9 and 10 belong to the balls; the rod has none.
    for (int i : {0, 1, 2}) ExpectColor(set->Colors()[i], outline, "outline");
    for (int i : {3, 4, 5}) ExpectColor(set->Colors()[i], main, "main");
    for (int i : {6, 7, 8}) ExpectColor(set->Colors()[i], shade, "shadow");
    for (int i : {9, 10}) ExpectColor(set->Colors()[i], highlight, "highlight");
}

TEST(RandomSetTest, UncommonGivesTheRodItsOwnHue) {
    // Rarity 0.6; ball hue 1/3 (green); rod hue 2/3 (blue); vBall, sBall, sRod at their tops
    // (0.8); vRod at its top (0.8).
    ScriptedRandom script({0.6f, 1 / 3.0f, 2 / 3.0f, 1, 1, 1, 1});
    // The last four scripted values are all 1, so this case fixes the top of each range and not
    // the order of those four draws.
    const auto set = RodPaintSet::RandomSet(0);
    EXPECT_EQ(script.Left(), 0u);
    ASSERT_EQ(set->Rarity(), PaintSetRarity::uncommon);
    ExpectColor(set->Ball_0_Main(), HsvColor(1 / 3.0f, 0.8f, 0.8f), "ball main");
    ExpectColor(set->Rod_Main(), HsvColor(2 / 3.0f, 0.8f, 0.8f), "rod main");
    // The shadow keeps the hue and saturation of the main colour and drops the value from 0.8 to
    // 0.6, the same step of 0.2 as in the common recipe.
    ExpectColor(set->Rod_Shadow(), HsvColor(2 / 3.0f, 0.8f, 0.6f), "rod shadow");
    ExpectColor(set->Rod_Outline(), HsvColor(1 / 3.0f, 0.7f, 0.35f), "outline in the ball hue");
    // One ball hue serves both balls, so their slots have to match each other and not merely come
    // close to an expected colour.
    EXPECT_EQ(set->Ball_0_Main(), set->Ball_1_Main());
    EXPECT_EQ(set->Ball_0_Highlight(), set->Ball_1_Highlight());
}

TEST(RandomSetTest, UltrarareOutlinesMayPassOneAndAreKept) {
    // Rarity 0.97; base hue 0.2, offset U(0.1, 0.25) at 1 -> 0.25 so ball 0 sits at hue -0.05,
    // which wraps to 0.95 (red with a little blue); sB 0.9 (at 1); sR; vB 0.8 (at 1).
    ScriptedRandom script({0.97f, 0.2f, 1, 1, 0.5f, 1, 0.5f, 0.5f});
    const auto set = RodPaintSet::RandomSet(0);
    EXPECT_EQ(script.Left(), 0u);
    ASSERT_EQ(set->Rarity(), PaintSetRarity::ultrarare);
    // Outline value vB + 0.25 = 1.05.
    EXPECT_NEAR(set->Ball_0_Outline().r, 1.05f, 1e-5f);
    // States the point of the case apart from the tolerance above: a component over 1 survives
    // into the stored set. Clamping it anywhere on the way would fail here.
    EXPECT_GT(set->Ball_0_Outline().r, 1.0f);
    ExpectColor(set->Ball_0_Outline(), HsvColor(0.95f, 0.8f, 1.05f), "ball 0 outline");
    // Ball 1 lies on the other side of the base hue, at 0.2 + 0.25 = 0.45, while the rod keeps the
    // base hue 0.2 itself.
    ExpectColor(set->Ball_1_Outline(), HsvColor(0.45f, 0.8f, 1.05f), "ball 1 outline");
    ExpectColor(set->Rod_Outline(), HsvColor(0.2f, 0.8f, 1.05f), "rod outline");
}

TEST(RandomSetTest, LegendaryHighlightsSwapHuesAtFullStrength) {
    // The roll 0.9995 is past the legendary threshold; the next two draws, 0.1 and 0.6, become the
    // hues of ball 0 and ball 1.
    ScriptedRandom script({0.9995f, 0.1f, 0.6f, 0.35f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f});
    const auto set = RodPaintSet::RandomSet(0);
    ASSERT_EQ(set->Rarity(), PaintSetRarity::legendary);
    ExpectColor(set->Ball_0_Highlight(), HsvColor(0.6f, 1, 1), "ball 0 highlight in ball 1's hue");
    ExpectColor(set->Ball_1_Highlight(), HsvColor(0.1f, 1, 1), "ball 1 highlight in ball 0's hue");
    // Checks the swap against the set's own main colours, without relying on the scripted hues.
    // The tolerance is wider because the hue is recovered from RGB channels.
    EXPECT_NEAR(Hue(set->Ball_0_Highlight()), Hue(set->Ball_1_Main()), 1e-4f);
    EXPECT_NEAR(Hue(set->Ball_1_Highlight()), Hue(set->Ball_0_Main()), 1e-4f);
    // White-bright outlines.
    EXPECT_NEAR(
        std::max({set->Ball_0_Outline().r, set->Ball_0_Outline().g, set->Ball_0_Outline().b}), 1.0f,
        1e-6f);
}

TEST(RandomSetTest, LegendaryHueOfExactlyOneConvertsLikeRed) {
    // Every hue at exactly 1: the slots that take it unwrapped convert like red, as the wrapped
    // shadows do.
    ScriptedRandom script({1, 1, 1, 1, 0, 0, 1, 1, 0.5f});
    const auto set = RodPaintSet::RandomSet(0);
    ASSERT_EQ(set->Rarity(), PaintSetRarity::legendary);
    // At a red hue green and blue are equal and red is at least as large. A hue that landed a
    // little to either side would raise one of the two and break the equality.
    for (int i = 0; i < 11; ++i) {
        const Color c = set->Colors()[i];
        EXPECT_GE(c.r, c.g) << i;
        EXPECT_FLOAT_EQ(c.g, c.b) << i;
    }
}

TEST(RandomSetTest, EverySetHasElevenOpaqueColoursAndTheOddsFollowTheFloor) {
    struct Case {
        float minRarity;
        std::map<PaintSetRarity, double> share;  // expected share of each rarity
    };
    // Legendary is listed just for the last floor. In the other rows its share is at most 0.001 /
    // 0.25 = 0.004, smaller than the tolerance, so checking it there would prove nothing.
    const Case cases[] = {
        {0,
         {{PaintSetRarity::common, 0.5},
          {PaintSetRarity::uncommon, 0.3},
          {PaintSetRarity::rare, 0.16},
          {PaintSetRarity::ultrarare, 0.039}}},
        {0.5f,
         {{PaintSetRarity::common, 0},
          {PaintSetRarity::uncommon, 0.6},
          {PaintSetRarity::rare, 0.32},
          {PaintSetRarity::ultrarare, 0.078}}},
        {0.75f,
         {{PaintSetRarity::common, 0},
          {PaintSetRarity::uncommon, 0.2},
          {PaintSetRarity::rare, 0.64},
          {PaintSetRarity::ultrarare, 0.156}}},
        {0.999f,
         {{PaintSetRarity::common, 0},
          {PaintSetRarity::uncommon, 0},
          {PaintSetRarity::rare, 0},
          {PaintSetRarity::ultrarare, 0},
          {PaintSetRarity::legendary, 1}}},
    };
    // At 20000 rolls the standard error of a share of one half is about 0.0035, so the tolerance
    // of 0.015 is more than four times that.
    constexpr int kRolls = 20000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minRarity);
        // Seeding again for each floor keeps the cases independent: adding or reordering rows does
        // not change the rolls of the others.
        Random::Seed(7);
        std::map<PaintSetRarity, int> seen;
        for (int i = 0; i < kRolls; ++i) {
            const auto set = RodPaintSet::RandomSet(c.minRarity);
            ++seen[set->Rarity()];
            ASSERT_EQ(set->ColorsCount(), 11);
            for (const Color& colour : set->Colors()) ASSERT_EQ(colour.a, 1.0f);
            // Custom marks sets that do not come from a roll, so it must not turn up at any floor.
            ASSERT_NE(set->Rarity(), PaintSetRarity::custom);
        }
        // Indexing seen adds a zero for a rarity that was not rolled, which is what the rows with
        // an expected share of 0 rely on.
        for (const auto& [rarity, share] : c.share)
            EXPECT_NEAR(seen[rarity] / double(kRolls), share, 0.015)
                << RodPaintSet::GetRarityLabelText(rarity);
    }
}

TEST(RandomSetTest, CommonSetsShareOneHueAndHaveDarkGreyOutlines) {
    Random::Seed(11);
    int checked = 0;
    // Half of the rolls are common, so 400 tries yield about 200 and the loop normally ends at its
    // fiftieth common set.
    for (int i = 0; i < 400 && checked < 50; ++i) {
        const auto set = RodPaintSet::RandomSet(0);
        if (set->Rarity() != PaintSetRarity::common) continue;
        ++checked;
        for (int slot : {0, 1, 2}) EXPECT_EQ(set->Colors()[slot], Color(0.15f, 0.15f, 0.15f, 1));
        EXPECT_EQ(set->Colors()[3], set->Colors()[4]);
        EXPECT_EQ(set->Colors()[4], set->Colors()[5]);
    }
    // Without this the test would pass even if no common set had turned up and nothing had been
    // compared.
    EXPECT_EQ(checked, 50);
}

}  // namespace
