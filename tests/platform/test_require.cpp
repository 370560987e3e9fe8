// Require: a reference the scene must set stops a test or a debug build, naming what is missing,
// instead of the step being skipped without a word.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/require.h"
#include "platform/world.h"

using namespace engine;

namespace {

// Tries Require on a live reference and a raw pointer, on three ways a reference can be missing,
// and with stopping switched off. The missing cases form a table run as death tests, each making
// its empty reference inside the process that is meant to die. Those tests need the misuse switch
// on, so the last test, which turns it off, turns it on again before it ends.
struct Part : Component {};

TEST(RequireTest, GivesTheReferentWhileItLives) {
    World world;
    Part* part = world.CreateObject("holder").Add<Part>();
    const Ref<Part> ref(part);
    EXPECT_EQ(Require(ref, "the part"), part);
    EXPECT_EQ(Require(part, "the part"), part);
}

// The name becomes part of the test's name, so it must be unique in the table and hold no spaces.
struct MissingCase {
    std::string name;
    std::function<void(World&)> require;
};

class RequireDeathTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(RequireDeathTest, StopsNamingWhatIsMissing) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_TRUE(MisuseStops());
    // The world is made inside the statement, so it exists only in the dying process. The expected
    // text is the label given to Require followed by "is missing".
    EXPECT_DEATH(
        {
            World world;
            GetParam().require(world);
        },
        "the rod's hinge is missing");
}

INSTANTIATE_TEST_SUITE_P(
    Require, RequireDeathTest,
    ::testing::Values(MissingCase{"NeverSet",
                                  [](World&) { Require(Ref<Part>(), "the rod's hinge"); }},
                      MissingCase{"DestroyedWithItsObject",
                                  [](World& world) {
                                      Object& holder = world.CreateObject("holder");
                                      const Ref<Part> ref(holder.Add<Part>());
                                      world.Destroy(&holder);
                                      // The reference was bound while the part lived; this frame
                                      // lets the destruction take effect without any time passing.
                                      world.Frame(0);
                                      Require(ref, "the rod's hinge");
                                  }},
                      MissingCase{"NullPointer",
                                  [](World& world) {
                                      Require(world.CreateObject("holder").Get<Part>(),
                                              "the rod's hinge");
                                  }}),
    [](const ::testing::TestParamInfo<MissingCase>& c) { return c.param.name; });

// A player's build goes on where a test stops: the step is skipped and nothing is said.
TEST(RequireTest, WithoutStoppingGivesNothingAndSaysNothing) {
    StopOnMisuse(false);
    const bool stops = MisuseStops();
    if (!stops) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Require(Ref<Part>(), "the rod's hinge"), nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    }
    // Put back before the skip below, since GTEST_SKIP returns from the test at once.
    StopOnMisuse(true);
    if (stops) GTEST_SKIP() << "this build stops on misuse whatever the switch says";
}

}  // namespace
