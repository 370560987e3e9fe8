// A run's record: what is written reads back as the same record, and anything damaged,
// hand-edited out of shape or too large is refused with a reason instead of being played.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/run_record.h"

namespace {

// The baseline record that each test here starts from and then damages or alters. Edited searches
// its written text for exact pieces, so changing a value here means changing the matching literals
// in the refusal cases: the first random word, 0x12345678, is searched for there as 305419896.
RunRecord Sample() {
    RunRecord r;
    r.build = 7;
    // The second word is the largest a 32-bit number can hold and the third is zero. A single zero
    // word is therefore acceptable; only four zeros together are refused.
    r.random = {0x12345678u, 0xFFFFFFFFu, 0, 42};
    r.stepPhase = 0.013333333333333;
    r.frameDelta = 1.0 / 60.0;
    r.screenWidth = 1920;
    r.screenHeight = 1080;
    r.startLevel = 3;
    r.startCrystals = 120;
    r.startHighscore = 88;
    r.startTravelled = 400;
    r.startTutorialLandings = 5;
    r.firstPlanStored = true;
    r.plans = {{3, R"({"directions":[0,1]})"}, {4, "{}"}};
    // Step 40 occurs twice on purpose: taps may share a step, so the order kept is "not smaller
    // than the one before", and 40 followed by 39 breaks it.
    r.tapSteps = {12, 40, 40, 97};
    // Poses come in fours, two points each, and are written as one flat list of numbers. The first
    // track thus gives eight numbers, and dropping one leaves seven, which cannot be split into
    // pairs of points.
    r.tracks = {{.level = 3, .poses = {{0, 0, 125, -40}, {0, 0, -30, 130}}},
                {.level = 4, .poses = {{-5, 10, 90, 90}}}};
    r.result = {
        .level = 4, .score = 77, .distance = 460, .crystals = 141, .taps = 4, .perfectTaps = 1};
    return r;
}

// Replaces the first `from` in the sample's text by `to`.
std::string Edited(const std::string& from, const std::string& to) {
    std::string text = RunRecordToJson(Sample());
    const auto at = text.find(from);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string. A piece that isn't found fails the test here, instead of
    // leaving a case that damages nothing.
    EXPECT_NE(at, std::string::npos) << from;
    // The guard matters because replace throws when given npos as its position.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(RunRecord, ReadsBackExactlyWhatWasWritten) {
    const RunRecord r = Sample();
    std::string why;
    const auto back = RunRecordFromJson(RunRecordToJson(r), &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);
    // Comparing the texts as well catches a written field that is lost on reading but that the
    // record's equality does not look at.
    EXPECT_EQ(RunRecordToJson(*back), RunRecordToJson(r));
}

TEST(RunRecord, ARecordOfAnEarlierBuildIsReadWithNoTracksAndNoScreen) {
    RunRecord r = Sample();
    r.tracks.clear();
    // A zero size stands for a screen that was not noted. The writer then leaves the key out
    // altogether, as it does for an empty list of tracks, and the reader must fill in the same
    // zeros and empty list.
    r.screenWidth = r.screenHeight = 0;
    const std::string text = RunRecordToJson(r);
    EXPECT_EQ(text.find("tracks"), std::string::npos);
    EXPECT_EQ(text.find("screen"), std::string::npos);
    std::string why;
    const auto back = RunRecordFromJson(text, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(*back, r);
}

TEST(RunRecord, RefusesWhatCannotBeTrusted) {
    const std::string whole = RunRecordToJson(Sample());
    struct Case {
        const char* name;
        std::string text;
        const char* reason;  // part of the reason given
    };
    // Each case spoils one thing in an otherwise good record, so the reason can only come from
    // that. Some need care: "enormous" adds only spaces, which JSON allows, so the size limit
    // alone refuses it; 4294967296 is one more than a 32-bit word holds; 18446744073709551615
    // would turn into -1 if it were cast to a signed 64-bit number before its range was checked;
    // and the "x" key keeps the text well formed once "tracks" is a number.
    const std::vector<Case> cases = {
        {"empty", "", "not a run record"},
        {"truncated", whole.substr(0, whole.size() / 2), "not a run record"},
        {"a list", "[1,2]", "not a run record"},
        {"no result", Edited(R"("result")", R"("outcome")"), "\"result\" is missing"},
        {"score as text", Edited(R"("score":77)", R"("score":"77")"), "\"score\""},
        {"negative score", Edited(R"("score":77)", R"("score":-5)"), "\"score\""},
        {"huge crystals", Edited(R"("crystals":141)", R"("crystals":99999999999999999999)"),
         "\"crystals\""},
        {"level 0", Edited(R"("startLevel":3)", R"("startLevel":0)"), "\"startLevel\""},
        {"taps out of order", Edited("[12,40,40,97]", "[12,40,39,97]"), "out of order"},
        {"negative tap", Edited("[12,40,40,97]", "[-1,40,40,97]"), "out of order"},
        {"fractional tap", Edited("[12,40,40,97]", "[12.5,40,40,97]"), "whole number"},
        {"three random words", Edited(",42]", "]"), "four words"},
        {"random word too big", Edited(",42]", ",4294967296]"), "four words"},
        {"random all zero", Edited(R"([305419896,4294967295,0,42])", "[0,0,0,0]"), "all zero"},
        {"phase not a number", Edited(R"("stepPhase":0.013333333333333)", R"("stepPhase":null)"),
         "\"stepPhase\""},
        {"plan without text", Edited(R"("plan":"{}")", R"("plan":5)"), "no text"},
        {"stored flag as number", Edited(R"("firstPlanStored":true)", R"("firstPlanStored":1)"),
         "\"firstPlanStored\""},
        {"enormous", whole + std::string(RunRecord::kMaxBytes, ' '), "larger"},
        {"tracks not a list", Edited(R"("tracks":[)", R"("tracks":7,"x":[)"), "not a list"},
        {"a track's poses not whole", Edited("[0,0,125,-40,", "[0,0,125,"), "pairs of points"},
        {"a track's point as text", Edited("[0,0,125,-40,", R"([0,0,"125",-40,)"), "out of range"},
        {"a track's point beyond any screen", Edited("[0,0,125,-40,", "[0,0,125,-4000000000,"),
         "out of range"},
        {"a track's point past any whole number",
         Edited("[0,0,125,-40,", "[0,0,18446744073709551615,-40,"), "out of range"},
        {"a screen of one side", Edited("[1920,1080]", "[1920]"), "a width and a height"},
        {"a screen of no width", Edited("[1920,1080]", "[0,1080]"), "a width and a height"},
        {"a screen past any size", Edited("[1920,1080]", "[1920,99999999999]"),
         "a width and a height"},
        {"a track of level 0", Edited(R"({"level":3,"poses")", R"({"level":0,"poses")"),
         "\"level\""},
    };
    for (const Case& c : cases) {
        // A fresh string for each case, so a reason left by the case before cannot satisfy the
        // search.
        std::string why;
        EXPECT_FALSE(RunRecordFromJson(c.text, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

// The route is laid as far as the view shows, so only a screen of the run's own shape plays it.
TEST(RunRecord, PlaysAgainOnlyOnAScreenOfItsOwnShape) {
    struct Case {
        int recordedWidth, recordedHeight, width, height;
        bool fits;
    };
    // Shape means the ratio of the sides, not their size. 1920x1080 fits 640x360 because 1920 *
    // 360 and 640 * 1080 are both 691200, while a taller screen of equal width, 1080x2400 against
    // 1080x1920, does not fit.
    const Case cases[] = {
        {1920, 1080, 1920, 1080, true},  {1920, 1080, 640, 360, true},
        {1080, 1920, 360, 640, true},    {1920, 1080, 1080, 1920, false},
        {1080, 1920, 1080, 2400, false}, {0, 0, 1080, 2400, true},  // not noted: as before
    };
    for (const Case& c : cases) {
        RunRecord r = Sample();
        r.screenWidth = c.recordedWidth;
        r.screenHeight = c.recordedHeight;
        // An empty answer means the record fits; otherwise the text is the reason it is refused.
        const std::string refused = RunRecordFitsScreen(r, c.width, c.height);
        EXPECT_EQ(refused.empty(), c.fits) << c.recordedWidth << "x" << c.recordedHeight << " on "
                                           << c.width << "x" << c.height << ": " << refused;
    }
    RunRecord r = Sample();
    EXPECT_EQ(RunRecordFitsScreen(r, 1080, 1920),
              "it was played on a 1920x1080 screen, whose route lies otherwise than on this "
              "1080x1920 one");
}

TEST(RunRecord, OnlyThisFormatAndBuildArePlayed) {
    struct Case {
        const char* name;
        int format, build;
        bool withPlans;
        const char* reason;  // "" = playable
    };
    const Case cases[] = {
        {"this build", RunRecord::kFormat, 7, true, ""},
        {"another build", RunRecord::kFormat, 6, true, "build 6, this is build 7"},
        {"a later format", RunRecord::kFormat + 1, 7, true, "record format"},
        {"no level met", RunRecord::kFormat, 7, false, "no level"},
    };
    for (const Case& c : cases) {
        RunRecord r = Sample();
        r.format = c.format;
        r.build = c.build;
        if (!c.withPlans) r.plans.clear();
        // The 7 is the build doing the playing and equals the build in Sample, so a case is
        // refused only for the field it changes.
        const std::string why = RunRecordPlayable(r, 7);
        // The empty reason needs its own branch: searching for "" succeeds in any text, so the
        // other branch would accept a refusal where none is wanted.
        if (*c.reason == 0)
            EXPECT_EQ(why, "") << c.name;
        else
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

}  // namespace
