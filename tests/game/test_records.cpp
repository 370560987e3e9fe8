// Personal records: strict "greater than" submissions, loading stored bests, one keeper per app
// and storing only on quit.
#include <gtest/gtest.h>

#include <functional>

#include "game/records.h"
#include "platform/preferences.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Gives the record tests a headless world that starts with no keeper of records. A test adds one
// through AddRecords and then works on it from two sides: it reads and writes the fields through
// the returned pointer, and it submits through the static Submit methods, which take no keeper and
// find the current one themselves. A result that shows up in the fields therefore proves that the
// static route reached this keeper.
class RecordsTest : public testing_support::HeadlessTest {
  protected:
    // Steps the world once, so on return the keeper is registered and its stored bests are loaded.
    // A preference meant to be loaded has to be set before this call. The world's object holds the
    // component; the pointer is borrowed.
    Records* AddRecords(const char* name = "Records") {
        Records* r = world().CreateObject(name).Add<Records>();
        Step();
        return r;
    }
};

struct SubmitCase {
    const char* name;
    std::function<void(Records&)> seed;  // the record before the submission
    std::function<bool()> submit;
    bool expected;
    std::function<bool(const Records&)> holds;  // what the record must be afterwards
};

TEST_F(RecordsTest, SubmissionsMustBeStrictlyGreater) {
    // With a best of 40, a distance of 41 is taken and becomes the best. An equal value is
    // refused, which is also why 0 fails on a fresh record, whose best is 0.
    const SubmitCase cases[] = {
        {"length equal", [](Records& r) { r.maxLength = 3.0f; },
         [] { return Records::SubmitMaxLength(3.0f); }, false,
         [](const Records& r) { return r.maxLength == 3.0f; }},
        {"length greater", [](Records& r) { r.maxLength = 3.0f; },
         [] { return Records::SubmitMaxLength(3.01f); }, true,
         [](const Records& r) { return r.maxLength == 3.01f; }},
        {"length smaller", [](Records& r) { r.maxLength = 3.0f; },
         [] { return Records::SubmitMaxLength(2.5f); }, false,
         [](const Records& r) { return r.maxLength == 3.0f; }},
        {"distance 0 on a fresh record", [](Records&) {},
         [] { return Records::SubmitMaxDistance(0); }, false,
         [](const Records& r) { return r.maxDistance == 0; }},
        {"distance greater", [](Records& r) { r.maxDistance = 40; },
         [] { return Records::SubmitMaxDistance(41); }, true,
         [](const Records& r) { return r.maxDistance == 41; }},
        {"negative distance", [](Records&) {}, [] { return Records::SubmitMaxDistance(-5); }, false,
         [](const Records& r) { return r.maxDistance == 0; }},
        {"multiplier equal", [](Records& r) { r.maxMultiplier = 7; },
         [] { return Records::SubmitMaxMultiplier(7); }, false,
         [](const Records& r) { return r.maxMultiplier == 7; }},
        {"multiplier greater", [](Records& r) { r.maxMultiplier = 7; },
         [] { return Records::SubmitMaxMultiplier(8); }, true,
         [](const Records& r) { return r.maxMultiplier == 8; }},
    };
    Records* records = AddRecords();
    ASSERT_EQ(game().parts.records.get(), records);
    for (const SubmitCase& c : cases) {
        // The rows share one keeper, and some seed nothing. "distance greater" leaves 41 behind,
        // and "negative distance" right after it expects 0.
        records->maxLength = 0;  // a blank record before each case
        records->maxDistance = 0;
        records->maxMultiplier = 0;
        c.seed(*records);
        EXPECT_EQ(c.submit(), c.expected) << c.name;
        EXPECT_TRUE(c.holds(*records)) << c.name;
    }
}

TEST_F(RecordsTest, StoredBestsLoadAtStart) {
    Prefs().SetInt("records_maxmultiplier", 7);
    Prefs().SetInt("records_maxdistance", 120);
    Prefs().SetFloat("records_maxlength", 4.25f);
    Records* records = AddRecords();
    EXPECT_EQ(records->maxMultiplier, 7);
    EXPECT_EQ(records->maxDistance, 120);
    EXPECT_FLOAT_EQ(records->maxLength, 4.25f);
    // 6 would beat a fresh 0, so this refusal shows that the loaded 7 is what submissions are
    // compared with.
    EXPECT_FALSE(Records::SubmitMaxMultiplier(6));
    EXPECT_EQ(records->maxMultiplier, 7);
}

TEST_F(RecordsTest, MissingKeysLeaveZeros) {
    Records* records = AddRecords();
    EXPECT_EQ(records->maxMultiplier, 0);
    EXPECT_EQ(records->maxDistance, 0);
    EXPECT_FLOAT_EQ(records->maxLength, 0.0f);
}

TEST_F(RecordsTest, SecondRecordsRemovesItselfAndTheFirstKeepsServing) {
    Records* first = AddRecords();
    Records::SubmitMaxDistance(30);
    // The second keeper sits on its own object, which outlives the component: it is still asked
    // for one after the step.
    Object& second = world().CreateObject("More Records");
    second.Add<Records>();
    Step();
    EXPECT_EQ(game().parts.records.get(), first);
    EXPECT_EQ(second.Get<Records>(), nullptr) << "the second component is gone";
    EXPECT_EQ(first->maxDistance, 30);
    EXPECT_TRUE(Records::SubmitMaxDistance(31));
    EXPECT_EQ(first->maxDistance, 31);
}

TEST_F(RecordsTest, SurvivesSceneLoads) {
    // The scene builds nothing and 5 was never stored, so a 5 found after the load can only have
    // been carried over.
    world().RegisterScene(1, "Other", [](World&) {});
    Records* records = AddRecords();
    records->maxMultiplier = 5;
    world().LoadSceneNow(1);
    Step();
    ASSERT_TRUE(game().parts.records);
    EXPECT_EQ(game().parts.records->maxMultiplier, 5);
}

TEST_F(RecordsTest, QuitStoresTheThreeKeysAndPauseStoresNothing) {
    AddRecords();
    Records::SubmitMaxLength(3.5f);
    Records::SubmitMaxDistance(77);
    Records::SubmitMaxMultiplier(9);

    // The pause has to come before the quit: once the quit has stored the keys, HasKey could no
    // longer tell what the pause did.
    world().NotifyAppPaused(true);
    EXPECT_FALSE(Prefs().HasKey("records_maxlength"));
    EXPECT_FALSE(Prefs().HasKey("records_maxdistance"));
    EXPECT_FALSE(Prefs().HasKey("records_maxmultiplier"));

    world().NotifyAppQuitting();
    EXPECT_FLOAT_EQ(Prefs().GetFloat("records_maxlength"), 3.5f);
    EXPECT_EQ(Prefs().GetInt("records_maxdistance"), 77);
    EXPECT_EQ(Prefs().GetInt("records_maxmultiplier"), 9);

    // Reopening the store reads what the quit flushed to disk.
    testing_support::FreshPreferences();
    // The preferences in memory were just replaced, so 77 can only come from the file.
    Prefs().Open(dataFolder + "/preferences.json");
    EXPECT_EQ(Prefs().GetInt("records_maxdistance"), 77);
}

TEST_F(RecordsTest, WithoutRecordsEverySubmissionFails) {
    // 10 would beat an empty record, so the refusal comes from the missing keeper alone.
    EXPECT_FALSE(Records::SubmitMaxLength(10.0f));
    EXPECT_FALSE(Records::SubmitMaxDistance(10));
    EXPECT_FALSE(Records::SubmitMaxMultiplier(10));

    // A keeper destroyed with its scene counts as missing too.
    Records* records = AddRecords();
    // The step carries the destruction out; `records` must not be used after it.
    world().Destroy(&records->object());
    Step();
    EXPECT_FALSE(Records::SubmitMaxDistance(10));
    world().NotifyAppQuitting();
    EXPECT_FALSE(Prefs().HasKey("records_maxdistance"));
}

}  // namespace
