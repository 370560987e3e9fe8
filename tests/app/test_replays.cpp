// Runs recorded by the real binary and played again with --replay: the same run, whatever the
// drawing threads, and the same picture at the same size; records that cannot be trusted are
// refused with one message, and nothing of the player's is touched either way.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One finished launch of the game. The output is held as strings, so it outlives the files it was
// read from.
struct Ran {
    // An empty value compares unequal to 0, so a check for exit code 0 fails on it too.
    std::optional<int> exitCode;
    std::string out, err;
};

// What a run's summary says of the game, without the timings.
json GameFields(const std::string& summaryLine) {
    // With exceptions off, text that is not exactly one JSON document gives a discarded value,
    // which is not an object, so the caller gets {} and a failed comparison instead of a throw.
    const json s = json::parse(summaryLine, nullptr, false);
    json fields = json::object();
    if (!s.is_object()) return fields;
    // The contains check has to come first: `s` is const, and operator[] on a const json must not
    // be given a missing key.
    for (const char* key : {"level", "score", "distance", "crystals", "taps", "perfectTaps"})
        if (s.contains(key)) fields[key] = s[key];
    return fields;
}

// Maps each regular file's path to its bytes, so comparing two of these maps shows a file added,
// removed or changed. Directories alone leave no entry, and a folder that does not exist gives an
// empty map.
std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    if (!fs::exists(folder, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files[entry.path().string()] =
                engine::ReadWholeFile(entry.path().string()).value_or("<unreadable>");
    return files;
}

// The search resumes one character after each hit, so overlapping matches count: "aa" is found
// twice in "aaa".
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class Replays : public ::testing::Test {
  protected:
    void SetUp() override { folder = testing_support::MakeTempFolder(); }
    void TearDown() override { testing_support::RemoveFolder(folder); }

    // Runs the binary to its end with its home, data, config and temporary folders pointed inside
    // the test's own folder. Every launch of a test uses the same out.txt and err.txt, so both are
    // read into the result before another launch can begin.
    Ran Launch(std::vector<std::string> args, std::vector<std::string> env = {}) {
        args.insert(args.begin(), TWIRLIX_BINARY);
        testing_support::Child game;
        const std::string out = folder + "/out.txt", err = folder + "/err.txt";
        env.push_back("XDG_DATA_HOME=" + folder + "/xdg");
        env.push_back("TMPDIR=" + folder);
        env.push_back("HOME=" + folder + "/home");
        env.push_back("XDG_CONFIG_HOME=" + folder + "/home/.config");
        env.push_back("XDG_PICTURES_DIR=");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(game.Start(args, env, out, err, ""));
        Ran run;
        // Bounded for a machine loaded three times over.
        run.exitCode = game.Wait(240);
        run.out = engine::ReadWholeFile(out).value_or("");
        run.err = engine::ReadWholeFile(err).value_or("");
        return run;
    }

    /// Plays one run with the built-in player, missing on purpose at tap `missAt`, and returns
    /// its summary's game fields; the run's record is left in `Record()`.
    json RecordRun(unsigned seed, int missAt, const std::string& size = "360x640") {
        const std::string data = folder + "/recorded";
        fs::create_directories(data);
        // Allows 60 frames of about a sixtieth of a second for each tap up to the miss: missAt 40
        // gives 2400 frames, or 40 seconds of play. The tests that need the record check that the
        // run ended within them.
        const Ran run =
            Launch({"--headless", "--size", size, "--seed", std::to_string(seed), "--fixed-delta",
                    "0.0166667", "--autoplay", "--autoplay-miss", std::to_string(missAt),
                    "--frames", std::to_string(missAt * 60), "--data-dir", data});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // Kept whole because only the game fields are returned, and a test may also need what the
        // recording run wrote to stderr.
        recording = run;
        return GameFields(run.out);
    }
    std::string Record() const { return folder + "/recorded/LastRun"; }

    // Plays `file` again without a seed, autoplay or data folder on the command line, so the run
    // has to come from the record. The thread count travels in the environment, and a screenshot
    // is asked for only when a path is given.
    Ran Replay(const std::string& file, const std::string& size, int threads,
               const std::string& screenshot = "") {
        std::vector<std::string> args = {"--headless", "--size", size, "--replay", file};
        if (!screenshot.empty()) args.insert(args.end(), {"--screenshot", screenshot});
        return Launch(args, {"TWIRLIX_DRAW_THREADS=" + std::to_string(threads)});
    }

    std::string folder;
    Ran recording;  ///< the last RecordRun's
};

struct RecordedRun {
    unsigned seed;
    int missAt;
};

class TenRecordedRuns : public Replays, public ::testing::WithParamInterface<RecordedRun> {};

// Checks the record against the summary of the run that wrote it, then plays it once on a single
// drawing thread and expects the same game fields. The existence check is fatal because the next
// line dereferences the file's contents.
TEST_P(TenRecordedRuns, ReplayToTheSummaryOfTheRunPlayed) {
    const json played = RecordRun(GetParam().seed, GetParam().missAt);
    ASSERT_TRUE(fs::exists(Record())) << "the run did not end within its frames";
    const json record = json::parse(*engine::ReadWholeFile(Record()), nullptr, false);
    ASSERT_TRUE(record.is_object());
    EXPECT_GE(record["plans"].size(), 2u) << "the run should meet several levels";
    EXPECT_EQ(record["result"]["taps"], played["taps"]);

    const Ran again = Replay(Record(), "360x640", 1);
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(GameFields(again.out), played);
}

// The misses range from tap 35 to tap 65, so the recordings are allowed from 2100 to 3900 frames.
INSTANTIATE_TEST_SUITE_P(Seeds, TenRecordedRuns,
                         ::testing::Values(RecordedRun{7, 40}, RecordedRun{11, 55},
                                           RecordedRun{23, 35}, RecordedRun{42, 60},
                                           RecordedRun{99, 45}, RecordedRun{123, 50},
                                           RecordedRun{2024, 38}, RecordedRun{31337, 65},
                                           RecordedRun{5, 42}, RecordedRun{77777, 48}));

class AnyThreadsAndSize : public Replays, public ::testing::WithParamInterface<RecordedRun> {};

// Each record is played six times, at two sizes with three thread counts. Both sizes are 9:16, the
// shape the run was recorded in.
TEST_P(AnyThreadsAndSize, GiveTheSameRunAndTheSameFinalFrameForTheSameSize) {
    const json played = RecordRun(GetParam().seed, GetParam().missAt);
    ASSERT_TRUE(fs::exists(Record()));
    for (const std::string size : {"360x640", "540x960"}) {
        // Starts empty for each size, since pictures are only compared within one size; the
        // single-threaded frame becomes the reference for 3 and 8 threads.
        std::optional<std::string> firstFrame;
        for (int threads : {1, 3, 8}) {
            SCOPED_TRACE(size + " with " + std::to_string(threads) + " drawing threads");
            // Size and thread count are both in the name, so a screenshot left by an earlier
            // replay cannot stand in for one that was not written.
            const std::string shot = folder + "/" + size + "-" + std::to_string(threads) + ".png";
            const Ran again = Replay(Record(), size, threads, shot);
            ASSERT_EQ(again.exitCode, 0) << again.err;
            EXPECT_EQ(GameFields(again.out), played);
            const std::optional<std::string> frame = engine::ReadWholeFile(shot);
            ASSERT_TRUE(frame);
            if (!firstFrame)
                firstFrame = frame;
            else
                EXPECT_TRUE(*frame == *firstFrame) << "the final frame differs";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AnyThreadsAndSize,
                         ::testing::Values(RecordedRun{7, 40}, RecordedRun{42, 60},
                                           RecordedRun{2024, 38}));

// The route is laid as far as the view shows: a landscape run is played again on a landscape
// screen, the one it noted unless another of its shape is asked for, and refused on another.
TEST_F(Replays, ALandscapeRunPlaysAgainOnItsOwnShapeAndIsRefusedOnAnother) {
    const json played = RecordRun(42, 60, "640x360");
    ASSERT_TRUE(fs::exists(Record()));

    // Launched directly because Replay always passes --size, and here the size must come from the
    // record.
    const Ran noted = Launch({"--headless", "--replay", Record()});
    EXPECT_EQ(noted.exitCode, 0) << noted.err;
    EXPECT_EQ(GameFields(noted.out), played);

    // 1280x720 is 640x360 doubled, so the shape is the same 16:9.
    const Ran larger = Replay(Record(), "1280x720", 1);
    EXPECT_EQ(larger.exitCode, 0) << larger.err;
    EXPECT_EQ(GameFields(larger.out), played);

    const Ran portrait = Replay(Record(), "360x640", 1);
    EXPECT_NE(portrait.exitCode, 0);
    EXPECT_EQ(CountOf(portrait.err, "whose route lies otherwise than on this 360x640 one"), 1)
        << portrait.err;
    EXPECT_EQ(portrait.out, "") << "nothing is played";
}

TEST_F(Replays, RecordsThatCannotBeTrustedAreRefusedOnceAndTouchNothing) {
    RecordRun(7, 30);
    const std::string text = *engine::ReadWholeFile(Record());
    const json good = json::parse(text);
    // Every edit starts from a fresh copy of the good record, so a case differs from it only by
    // its own change.
    auto edited = [&](auto change) {
        json doc = good;
        change(doc);
        return doc.dump();
    };
    struct Case {
        const char* name;
        std::string content;  // "" = no file at all
        const char* message;
    };
    // The plan is itself a string inside the record. One digit changes and the length stays the
    // same; if "[0,0," were not there, replace would throw on the npos position.
    std::string plan = good["plans"][0]["plan"];
    plan.replace(plan.find("[0,0,"), 5, "[0,1,");
    // Most edits leave valid JSON, so it is the content that must be refused. The enormous case
    // adds 5 MiB of spaces, which JSON permits after a document, leaving size as the only ground
    // for refusal.
    const std::vector<Case> cases = {
        {"missing", "", "there is no file"},
        {"truncated", text.substr(0, text.size() - 40), "not a run's record that can be trusted"},
        {"hand-edited score", edited([](json& d) { d["result"]["score"] = 99999; }),
         "the replay is not the recorded run: the replay ended with"},
        {"another build", edited([](json& d) { d["build"] = 6; }), "played on build 6"},
        {"another format", edited([](json& d) { d["format"] = 2; }), "record format 2"},
        {"a plan that no longer matches", edited([&](json& d) { d["plans"][0]["plan"] = plan; }),
         "no longer matches"},
        {"enormous", text + std::string(5u << 20, ' '), "larger than a run's record can be"},
    };
    // This is the data folder Launch gives the game. A preferences file is put there first, so the
    // snapshot has something that a refused replay could alter or delete.
    const std::string player = folder + "/xdg";
    fs::create_directories(player + "/twirlix");
    ASSERT_TRUE(engine::WriteFileAtomic(player + "/twirlix/preferences.json", R"({"level":3})"));
    const auto before = FilesUnder(player);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lies beside the player's folder and not in it, so writing the case's file does not
        // disturb the comparison with `before`.
        const std::string file = folder + "/bad-record";
        fs::remove(file);
        if (!c.content.empty()) {
            ASSERT_TRUE(engine::WriteFileAtomic(file, c.content));
        }
        const Ran run = Replay(file, "360x640", 1);
        EXPECT_NE(run.exitCode, 0);
        EXPECT_EQ(CountOf(run.err, c.message), 1) << run.err;
        EXPECT_EQ(FilesUnder(player), before) << "the player's folder was touched";
    }
}

TEST_F(Replays, ADamagedBestRunIsMovedAsideSaidOnceAndReplaced) {
    const std::string data = folder + "/recorded";
    fs::create_directories(data);
    // The torn record must be in place before RecordRun, which uses this same data folder, so that
    // the recording run is the one to meet it.
    ASSERT_TRUE(engine::WriteFileAtomic(data + "/BestRun", "{\"format\":1,\"bui"));
    RecordRun(7, 30);
    EXPECT_EQ(CountOf(recording.err, "the best run's record"), 1) << recording.err;
    // A replay that exits with 0 shows that BestRun now holds a whole record in place of the torn
    // one.
    const Ran first = Launch({"--headless", "--size", "360x640", "--replay", data + "/BestRun"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    int asides = 0;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("BestRun.corrupt-")) ++asides;
    EXPECT_EQ(asides, 1);
}

}  // namespace
