// The command line as the app parses it: every option that takes a value refuses values that
// cannot be meant (empty, out of range, not a number) with a message naming the option, and
// --scene names only the scenes there are.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line.h"
#include "platform/world.h"
#include "scenes/scenes.h"
#include "support/case_names.h"

namespace {

// Feeds argument lists to ParseCommandLine and scene texts to ResolveScene, and checks both the
// parsed values and the exact wording of refusals. Both functions return an optional and explain a
// refusal through an error string passed in by the caller. The table of RefusedCase rows drives
// one parameterized test, where each row becomes a test of its own. Two plain tests then cover the
// accepting side: numbers at the ends of their ranges, and scenes given by number or by name.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    // The whole message, not a fragment: rewording an option's refusal means changing its rows
    // here too.
    const char* error;
};

class RefusedOption : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedOption, IsAUsageErrorNamingTheOption) {
    const RefusedCase& c = GetParam();
    std::string error;
    // The parse has to come first, since it fills the error that the next check compares.
    EXPECT_FALSE(ParseCommandLine(c.args, error));
    EXPECT_EQ(error, c.error);
}

// Several rows are picked for how a careless conversion would take them. 4294967312 is 2^32 + 16,
// so cut to 32 bits it would pass as 16, the smallest width allowed; 4294967297 would likewise
// become a planned miss of 1. 1e-400 is too small for a double and reads as 0, and nan makes every
// ordered comparison false, so a check written as "refuse if below or above" would let it through.
// In the escape rows the argument holds the raw control byte, while the doubled backslash in the
// expected text means the four printable characters \x1b.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedOption,
    ::testing::Values(
        // Empty values, which a shell gives for an unset variable.
        RefusedCase{"empty data folder",
                    {"--data-dir", ""},
                    "option --data-dir needs a value, not an empty one"},
        RefusedCase{"empty screenshot",
                    {"--headless", "--screenshot", ""},
                    "option --screenshot needs a value, not an empty one"},
        RefusedCase{
            "empty input", {"--input", ""}, "option --input needs a value, not an empty one"},
        RefusedCase{
            "empty scene", {"--scene", ""}, "option --scene needs a value, not an empty one"},
        RefusedCase{"empty app data",
                    {"--app-data", ""},
                    "option --app-data needs a value, not an empty one"},
        RefusedCase{
            "empty frames", {"--frames", ""}, "option --frames needs a value, not an empty one"},
        RefusedCase{"missing value", {"--seed"}, "option --seed needs a value"},
        // Numbers beyond every integer type, beyond the option's range, signed, spaced, or not
        // whole.
        RefusedCase{"frames beyond 64 bits",
                    {"--frames", "99999999999999999999"},
                    "--frames wants a positive whole number, got \"99999999999999999999\""},
        RefusedCase{
            "no frames", {"--frames", "0"}, "--frames wants a positive whole number, got \"0\""},
        RefusedCase{"frames with a sign",
                    {"--frames", "+5"},
                    "--frames wants a positive whole number, got \"+5\""},
        RefusedCase{"seed beyond 32 bits",
                    {"--seed", "4294967296"},
                    "--seed wants a whole number from 0 to 4294967295, got \"4294967296\""},
        RefusedCase{"negative seed",
                    {"--seed", "-1"},
                    "--seed wants a whole number from 0 to 4294967295, got \"-1\""},
        RefusedCase{"seed with a space",
                    {"--seed", "3 "},
                    "--seed wants a whole number from 0 to 4294967295, got \"3 \""},
        RefusedCase{"size beyond 64 bits",
                    {"--size", "99999999999999999999x100"},
                    "--size wants WxH between 16 and 8192, got \"99999999999999999999x100\""},
        RefusedCase{"size wrapping to a small one",
                    {"--size", "4294967312x100"},
                    "--size wants WxH between 16 and 8192, got \"4294967312x100\""},
        RefusedCase{"size without a height",
                    {"--size", "100x"},
                    "--size wants WxH between 16 and 8192, got \"100x\""},
        RefusedCase{"fixed delta of nothing",
                    {"--fixed-delta", "1e-400"},
                    "--fixed-delta wants seconds above 0 and at most 1, got \"1e-400\""},
        RefusedCase{"fixed delta not a number",
                    {"--fixed-delta", "nan"},
                    "--fixed-delta wants seconds above 0 and at most 1, got \"nan\""},
        RefusedCase{"endless fixed delta",
                    {"--fixed-delta", "inf"},
                    "--fixed-delta wants seconds above 0 and at most 1, got \"inf\""},
        RefusedCase{"planned miss beyond 32 bits",
                    {"--autoplay", "--autoplay-miss", "4294967297"},
                    "--autoplay-miss wants a positive whole number, got \"4294967297\""},
        // What is echoed cannot drive the terminal.
        RefusedCase{"escape sequence as a number",
                    {"--frames", "\x1b[2J"},
                    "--frames wants a positive whole number, got \"\\x1b[2J\""},
        RefusedCase{
            "empty replay", {"--replay", ""}, "option --replay needs a value, not an empty one"},
        // A replay is the recorded run alone, on a folder of its own.
        RefusedCase{"replay with the built-in player",
                    {"--replay", "BestRun", "--autoplay"},
                    "--replay plays the recorded run alone, on a data folder of its own: leave "
                    "out --autoplay"},
        RefusedCase{"replay into the player's folder",
                    {"--data-dir", "/tmp/x", "--replay", "BestRun"},
                    "--replay plays the recorded run alone, on a data folder of its own: leave "
                    "out --data-dir"},
        RefusedCase{"replay with a script",
                    {"--replay", "BestRun", "--input", "taps.txt"},
                    "--replay plays the recorded run alone, on a data folder of its own: leave "
                    "out --input"},
        RefusedCase{"replay on another clock",
                    {"--replay", "BestRun", "--fixed-delta", "0.02"},
                    "--replay plays the recorded run alone, on a data folder of its own: leave "
                    "out --fixed-delta"},
        // A clip is drawn from a recorded run, and only a clip is drawn lossless.
        RefusedCase{"clip without a record",
                    {"--clip", "run.webp"},
                    "--clip draws the last seconds of a recorded run: add --replay FILE"},
        RefusedCase{"lossless without a clip",
                    {"--replay", "BestRun", "--clip-lossless"},
                    "--clip-lossless is how --clip keeps its frames: add --clip FILE"},
        RefusedCase{"empty clip", {"--clip", ""}, "option --clip needs a value, not an empty one"},
        RefusedCase{"escape sequence as an option",
                    {"--\x1b]0;x\x07"},
                    "unknown option \"--\\x1b]0;x\\x07\""}),
    [](const auto& p) { return testing_support::CaseName(p.param.name); });

// The counterpart of the refusals: a range check that is off by one at these ends would turn away
// a value that the messages promise to take.
TEST(CommandLine, TheLimitsOfEachNumberAreTaken) {
    std::string error;
    const auto o = ParseCommandLine(
        {"--frames", "9223372036854775807", "--seed", "4294967295", "--size", "8192x16",
         "--fixed-delta", "1", "--autoplay", "--autoplay-miss", "1000000000"},
        error);
    // Stops the test on a refusal, because the checks below dereference the optional; the parser's
    // message is printed as the reason.
    ASSERT_TRUE(o) << error;
    // 2^63 - 1, the largest signed 64-bit value, so a frame count held in fewer bits would fail
    // here.
    EXPECT_EQ(o->frames, 9223372036854775807LL);
    EXPECT_EQ(o->seed, 4294967295u);
    // One argument covers both ends of the size range: 8192 as the width and 16 as the height.
    EXPECT_EQ(o->width, 8192);
    EXPECT_EQ(o->height, 16);
    // Exact comparison is sound here because 1 has an exact binary representation.
    EXPECT_EQ(o->fixedDelta, 1.0);
    EXPECT_EQ(o->autoplayMiss, 1000000000);
}

TEST(CommandLine, ASceneIsNamedByItsNumberOrItsNameAndNoOther) {
    engine::World world;
    // Must run before ResolveScene is given the world, so that the cases meet the app's own scenes
    // rather than a list made up for the test.
    RegisterScenes(world);
    struct Case {
        const char* scene;
        int index;  ///< -1: refused
    };
    // Leading zeros are accepted ("002" is 2), but names must match in case and a trailing space
    // is refused. "8" is one past the last scene, 7, so adding a scene makes that row out of date.
    const Case cases[] = {
        {"2", 2},
        {"0", 0},
        {"Shop", 3},
        {"Showcase", 6},
        {"002", 2},
        {"8", -1},
        // Beyond an int, and 2^32 + 2, which a 64-bit read cut to an int would take as 2.
        {"99999999999999999999", -1},
        {"4294967298", -1},
        {"-1", -1},
        {"shop", -1},
        {"2 ", -1},
    };
    // Every refusal lists all scenes with their numbers, so adding, renaming or reordering one
    // changes this text.
    const std::string scenes =
        "the scenes are 0 (Startup), 1 (Menu), 2 (Game), 3 (Shop), 4 (Roll), 5 (FreeSets), "
        "6 (Showcase), 7 (Editor)";
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by an earlier refusal cannot satisfy a later one.
        std::string error;
        const std::optional<int> index = ResolveScene(c.scene, world, error);
        // Zero counts as accepted, since scene 0 is a real scene; only -1 marks a refusal.
        if (c.index >= 0) {
            // Compares the optional itself: an empty one equals no number, so a wrong refusal
            // fails this check without being dereferenced.
            EXPECT_EQ(index, c.index) << c.scene;
        } else {
            // Tests whether a value is present, not what it is: an optional holding 0 would still
            // count as true and fail here.
            EXPECT_FALSE(index) << c.scene;
            EXPECT_EQ(error, std::string("unknown scene \"") + c.scene + "\"; " + scenes);
        }
    }
}

}  // namespace
