// A run's clip, drawn by the real binary from the run's record (--clip with --replay): an
// animated picture of the run's last seconds whose frames are the replay's own frames, pixel for
// pixel when kept lossless; drawing it never writes the player's data folder, and a clip that
// cannot be made says so in one line.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/animation_file.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The clip's own numbers, as the game draws it: 15 frames a second over 6 s before the last tap
// and 1.5 s after the run's end, from a replay at 60 frames a second.
constexpr int kFrames = 112;
constexpr int kEvery = 4;
constexpr int kFrameMillis = 67;

struct Ran {
    std::optional<int> exitCode;
    std::string out, err;
};

std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files[entry.path().string()] =
                engine::ReadWholeFile(entry.path().string()).value_or("<unreadable>");
    return files;
}

int LinesSaying(const std::string& text, const std::string& part) {
    int n = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (text.substr(start, end - start).find(part) != std::string::npos) ++n;
        start = end + 1;
    }
    return n;
}

class Clips : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testing_support::MakeTempFolder();
        fs::create_directories(Data());
        fs::create_directories(folder + "/tmp");
    }
    void TearDown() override { testing_support::RemoveFolder(folder); }

    std::string Data() const { return folder + "/player"; }
    std::string Record() const { return Data() + "/LastRun"; }

    Ran Launch(std::vector<std::string> args) {
        args.insert(args.begin(), TWIRLIX_BINARY);
        testing_support::Child game;
        const std::string out = folder + "/out.txt", err = folder + "/err.txt";
        EXPECT_TRUE(game.Start(args,
                               {"XDG_DATA_HOME=" + folder + "/xdg", "TMPDIR=" + folder + "/tmp",
                                "HOME=" + folder + "/home", "XDG_PICTURES_DIR="},
                               out, err, folder));
        Ran run;
        run.exitCode = game.Wait(240);  // bounded for a machine loaded three times over
        run.out = engine::ReadWholeFile(out).value_or("");
        run.err = engine::ReadWholeFile(err).value_or("");
        return run;
    }

    /// A run of about 40 s by the built-in player, which misses at its 40th tap, kept in Data().
    void RecordRun() {
        const Ran run = Launch({"--headless", "--size", "360x640", "--seed", "7", "--fixed-delta",
                                "0.0166667", "--autoplay", "--autoplay-miss", "40", "--frames",
                                "2400", "--data-dir", Data()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_TRUE(fs::exists(Record())) << "the run did not end within its frames";
    }

    /// The clip of the recorded run, and its summary's clip fields.
    json MakeClip(const std::string& path, bool lossless) {
        std::vector<std::string> args = {"--clip", path, "--replay", Record()};
        if (lossless) args.push_back("--clip-lossless");
        const Ran run = Launch(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const json summary = json::parse(run.out, nullptr, false);
        return summary.is_object() && summary.contains("clip") ? summary["clip"] : json();
    }

    /// The replay's own frame `frame` (from 0), as a headless screenshot at the clip's size.
    std::shared_ptr<engine::Image> ReplayFrame(long long frame) {
        const std::string shot = folder + "/frame-" + std::to_string(frame) + ".png";
        const Ran run = Launch({"--headless", "--size", "360x640", "--replay", Record(), "--frames",
                                std::to_string(frame + 1), "--screenshot", shot});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return engine::ReadPngFile(shot);
    }

    std::string folder;
};

TEST_F(Clips, AClipHoldsTheRunsLastSecondsAsTheReplayDrawsThem) {
    RecordRun();
    const std::map<std::string, std::string> before = FilesUnder(Data());
    const std::string path = folder + "/clip.webp";
    const json clip = MakeClip(path, true);
    ASSERT_TRUE(clip.is_object());
    EXPECT_EQ(clip["frames"], kFrames);
    EXPECT_EQ(clip["every"], kEvery);
    EXPECT_EQ(clip["bytes"], fs::file_size(path));
    EXPECT_EQ(FilesUnder(Data()), before) << "the player's folder was written";
    EXPECT_TRUE(fs::is_empty(folder + "/tmp")) << "the clip's throwaway folder was left";

    const std::vector<int> wanted = {0, kFrames / 2, kFrames - 1};
    const engine::Outcome<engine::Animation> read = engine::ReadAnimation(path, wanted);
    ASSERT_TRUE(read) << read.Reason();
    EXPECT_EQ(read->width, 360);
    EXPECT_EQ(read->height, 640);
    EXPECT_EQ(read->frameCount, kFrames);
    EXPECT_EQ(read->durationMillis, kFrames * kFrameMillis);
    ASSERT_EQ(read->frames.size(), wanted.size());
    const long long first = clip["firstFrame"];
    for (size_t k = 0; k < wanted.size(); ++k) {
        SCOPED_TRACE("clip frame " + std::to_string(wanted[k]));
        const std::shared_ptr<engine::Image> drawn = ReplayFrame(first + wanted[k] * kEvery);
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->rgba == read->frames[k]->rgba) << "not the replay's frame";
    }
    // The clip's first and last frames are not the same picture: it moves.
    EXPECT_FALSE(read->frames.front()->rgba == read->frames.back()->rgba);
}

TEST_F(Clips, ALossyClipStaysCloseToTheReplaysFrames) {
    RecordRun();
    const std::string path = folder + "/clip.webp";
    const json clip = MakeClip(path, false);
    ASSERT_TRUE(clip.is_object());
    const int at = kFrames / 3;
    const engine::Outcome<engine::Animation> read = engine::ReadAnimation(path, {at});
    ASSERT_TRUE(read) << read.Reason();
    ASSERT_EQ(read->frames.size(), 1u);
    const long long first = clip["firstFrame"];
    const std::shared_ptr<engine::Image> drawn = ReplayFrame(first + at * kEvery);
    ASSERT_NE(drawn, nullptr);
    ASSERT_EQ(drawn->rgba.size(), read->frames[0]->rgba.size());
    double sum = 0;
    for (size_t i = 0; i < drawn->rgba.size(); ++i)
        sum += std::abs(int(drawn->rgba[i]) - int(read->frames[0]->rgba[i]));
    EXPECT_LT(sum / double(drawn->rgba.size()), 4.0);
    // Lossy is the clip a player shares: a phone's message, not a lossless film.
    EXPECT_LT(fs::file_size(path), 2u << 20);
}

TEST_F(Clips, AClipThatCannotBeMadeSaysSoInOneLine) {
    RecordRun();
    const std::map<std::string, std::string> before = FilesUnder(Data());
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"no record",
         {"--clip", folder + "/a.webp", "--replay", folder + "/none"},
         2,
         "there is no file"},
        {"a damaged record",
         {"--clip", folder + "/a.webp", "--replay", Data() + "/preferences.json"},
         2,
         "is not a run's record that can be trusted"},
        {"nowhere to write it",
         {"--clip", folder + "/no/such/folder/a.webp", "--replay", Record()},
         1,
         "could not make the clip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran run = Launch(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(LinesSaying(run.err, c.line), 1) << run.err;
    }
    EXPECT_EQ(FilesUnder(Data()), before);
    EXPECT_FALSE(fs::exists(folder + "/a.webp"));
}

}  // namespace
