/*
 * Pins the JSON text of a level plan from both directions. One text constant and one hand-built
 * plan describe the same data, so the writer is compared to exact bytes and the reader to the
 * built value. A parameterised suite then feeds malformed texts to the reader, which must return
 * no plan and fill in a reason.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/level_properties.h"

namespace {

// The writer test compares this byte for byte, so member order and the lack of spaces are part of
// the format.
const char* const kTwelveHeadings =
    R"({"directions":[0,0,1,1,1,0,0,0,0,0,0,0],"tightZones":[],"perfectZones":[0],"gaps":[3]})";

// Leaves tightZones at its default, which has to come out as an empty list and not be dropped.
LevelProperties TwelveHeadings() {
    LevelProperties plan;
    plan.directions = {0, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    plan.perfectZones = {0};
    plan.gaps = {3};
    return plan;
}

TEST(LevelPropertiesJson, WritesTheStoredFormByteForByte) {
    EXPECT_EQ(TwelveHeadings().ToJson(), kTwelveHeadings);
    EXPECT_EQ(LevelProperties().ToJson(),
              R"({"directions":[],"tightZones":[],"perfectZones":[],"gaps":[]})");
}

TEST(LevelPropertiesJson, ReadsBackWhatItWrites) {
    auto plan = LevelProperties::FromJson(kTwelveHeadings);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(*plan, TwelveHeadings());
    // Spacing is irrelevant to the reader; only the shape counts.
    auto spaced = LevelProperties::FromJson(
        R"({ "gaps": [3], "perfectZones": [0], "tightZones": [ ], "directions": [0,0,1,1,1,0,0,0,0,0,0,0] })");
    ASSERT_TRUE(spaced.has_value());
    EXPECT_EQ(*spaced, TwelveHeadings());
}

struct BadText {
    const char* name;
    const char* text;
};

class LevelPropertiesRejects : public ::testing::TestWithParam<BadText> {};

TEST_P(LevelPropertiesRejects, TextOfTheWrongShape) {
    std::string why;
    EXPECT_FALSE(LevelProperties::FromJson(GetParam().text, &why).has_value());
    EXPECT_FALSE(why.empty());
}

// Each row breaks one rule of the shape: 4294967296 is 2^32, one past what 32 unsigned bits hold,
// and "}x" follows a complete object with a stray byte.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LevelPropertiesRejects,
    ::testing::Values(
        BadText{"Empty", ""}, BadText{"Torn", R"({"directions":[0,0,1)"}, BadText{"Array", "[0,0]"},
        BadText{"Number", "7"},
        BadText{"MissingGaps", R"({"directions":[],"tightZones":[],"perfectZones":[]})"},
        BadText{"ExtraMember",
                R"({"directions":[],"tightZones":[],"perfectZones":[],"gaps":[],"x":[]})"},
        BadText{"StringInList",
                R"({"directions":["0"],"tightZones":[],"perfectZones":[],"gaps":[]})"},
        BadText{"Fraction", R"({"directions":[0.5],"tightZones":[],"perfectZones":[],"gaps":[]})"},
        BadText{"OutOfIntRange",
                R"({"directions":[4294967296],"tightZones":[],"perfectZones":[],"gaps":[]})"},
        BadText{"NullList", R"({"directions":null,"tightZones":[],"perfectZones":[],"gaps":[]})"},
        BadText{"TrailingBytes",
                R"({"directions":[],"tightZones":[],"perfectZones":[],"gaps":[]}x)"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
