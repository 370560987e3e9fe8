// SHARE CLIP on the game-over card: shown only when the run just ended can be drawn again, the
// clip made by the real binary while the card stays live and handed to the share sheet; a
// missing record or a helper that fails or is killed says so in one notice, and the player's
// data folder stays as it was, byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bot/autoplay.h"
#include "game/run_records.h"
#include "game/twirlix_game.h"
#include "platform/animation_file.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/save_writer.h"
#include "platform/share_sheet.h"
#include "platform/ui.h"
#include "play/clip_maker.h"
#include "scenes/scenes.h"
#include "support/headless_test.h"
#include "support/log_capture.h"
#include "support/processes.h"
#include "support/recording_share_sheet.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

std::map<std::string, std::string> FilesUnder(const std::string& folder) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
        if (entry.is_regular_file())
            files[entry.path().string()] = ReadWholeFile(entry.path().string()).value_or("?");
    return files;
}

class ClipMakerTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Prepare();
    }
    /// The scenes, a share sheet that records, and a run played on a fixed delta, so that its
    /// record replays exactly: again after a new engine or a new game.
    void Prepare() {
        RegisterScenes(world());
        auto sheet = std::make_unique<testing_support::RecordingShareSheet>();
        shared = sheet.get();
        ShareSheet::Install(std::move(sheet));
        game().frameDelta = kFrame;
    }
    /// The player's folder once the game over's save has landed.
    std::map<std::string, std::string> SettledFiles() {
        EXPECT_TRUE(Saves().Finish());
        return FilesUnder(dataFolder);
    }
    void TearDown() override {
        HeadlessTest::TearDown();
        testing_support::RemoveFolder(helpers);
    }

    /// A run played by the built-in player to its game over and the card shown.
    void PlayToTheCard() {
        Random::Seed(5);
        TwirlixGame::LoadData();
        world().LoadSceneNow(2);
        Autoplay player(12);
        for (int frame = 0; frame < 4000 && TwirlixGame::GameState() == 0; ++frame) {
            player.Tick(eng().ui);
            Step(1, kFrame);
        }
        ASSERT_EQ(TwirlixGame::GameState(), 1);
        Step(150, kFrame);  // past the card's entrance
        ASSERT_TRUE(Saves().Finish()) << "the run's record was not written";
        maker = world().FindFirst<ClipMaker>();
        ASSERT_NE(maker, nullptr);
    }

    /// Steps frames until the clip is made or has failed, in real time.
    void WaitForTheClip() {
        const bool done = testing_support::WaitFor(240, [&] {
            Step(1, kFrame);
            return !maker->Making();
        });
        ASSERT_TRUE(done) << "the clip's helper did not end";
    }

    /// A helper standing in for the game's program: a shell script of `body`.
    std::string Helper(const std::string& body) {
        std::string path = helpers + "/helper-" + std::to_string(++helpersMade) + ".sh";
        EXPECT_TRUE(WriteFileAtomic(path, "#!/bin/sh\n" + body + "\n"));
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    testing_support::RecordingShareSheet* shared = nullptr;
    ClipMaker* maker = nullptr;
    std::string helpers = testing_support::MakeTempFolder();
    int helpersMade = 0;
};

TEST_F(ClipMakerTest, TheButtonIsOnTheCardOnlyWhenTheRunCanBeDrawnAgain) {
    struct Case {
        const char* name;
        bool program;
        bool replay;
        bool shown;
    };
    const RunRecord someRecord;
    for (const Case& c :
         std::vector<Case>{{"a program and a record", true, false, true},
                           {"no program to draw it", false, false, false},
                           {"a replay, which keeps no record", true, true, false}}) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Prepare();
        game().clipProgram = c.program ? TWIRLIX_BINARY : "";
        ASSERT_NO_FATAL_FAILURE(PlayToTheCard());
        // A replay keeps no record of its own; the file there is another run's.
        if (c.replay) game().replay = &someRecord;
        if (!c.replay) {
            EXPECT_EQ(maker->button->ActiveSelf(), c.shown);
        }
        EXPECT_EQ(maker->CanMake(), c.shown);
        game().replay = nullptr;
    }
}

TEST(ClipSize, IsAPhonesSizeOfTheScreensOwnShape) {
    struct Case {
        int width, height;
        ClipMaker::Size clip;
    };
    for (const Case& c : std::vector<Case>{{1080, 1920, {360, 640}},
                                           {720, 1280, {360, 640}},
                                           {1920, 1080, {640, 360}},
                                           {1080, 2400, {360, 800}},
                                           {1280, 1024, {450, 360}},
                                           {480, 480, {360, 360}},
                                           {270, 480, {360, 640}},
                                           // No smaller size of the same shape: its own.
                                           {1013, 771, {1013, 771}}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const ClipMaker::Size size = ClipMaker::ClipSizeFor(c.width, c.height);
        EXPECT_EQ(size.width, c.clip.width);
        EXPECT_EQ(size.height, c.clip.height);
        // To the pixel the screen's shape, which is what the route is laid by.
        EXPECT_EQ(static_cast<long long>(size.width) * c.height,
                  static_cast<long long>(size.height) * c.width);
    }
}

struct Screen {
    const char* name;
    int width, height;  ///< 0: the fixture's default, without drawing
    int clipWidth, clipHeight;
};

class ClipMakerOnScreens : public ClipMakerTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(ClipMakerOnScreens, TheClipIsMadeBesideTheCardAndHandedToTheShareSheet) {
    if (GetParam().width > 0) {
        EnableDrawing(GetParam().width, GetParam().height);
        Prepare();
    }
    game().clipProgram = TWIRLIX_BINARY;
    ASSERT_NO_FATAL_FAILURE(PlayToTheCard());
    const std::map<std::string, std::string> before = SettledFiles();
    maker->button->Get<Button>()->Click();
    EXPECT_TRUE(maker->Making()) << "the frame does not wait for the clip";
    EXPECT_EQ(maker->caption->text, ClipMaker::kMakingCaption);
    ASSERT_NO_FATAL_FAILURE(WaitForTheClip());
    EXPECT_EQ(maker->Problem(), "");
    EXPECT_EQ(maker->caption->text, ClipMaker::kCaption);
    ASSERT_EQ(shared->Shared().size(), 1u);
    const ShareRequest request = shared->Shared().front();
    EXPECT_EQ(request.filePath, maker->ClipPath());
    EXPECT_EQ(request.title, ClipMaker::kShareTitle);
    EXPECT_EQ(fs::path(request.filePath).extension(), kAnimationExtension);
    EXPECT_EQ(request.filePath.rfind(dataFolder, 0), std::string::npos)
        << "the clip is not the player's to keep until they save it";
    const Outcome<Animation> clip = ReadAnimation(request.filePath, {});
    ASSERT_TRUE(clip) << clip.Reason();
    EXPECT_EQ(clip->width, GetParam().clipWidth);
    EXPECT_EQ(clip->height, GetParam().clipHeight);
    EXPECT_GT(clip->frameCount, 30);
    EXPECT_EQ(SettledFiles(), before) << "making the clip wrote the player's folder";

    // Pressed again, the same clip is shared again; leaving the scene takes its folder away.
    maker->button->Get<Button>()->Click();
    EXPECT_FALSE(maker->Making());
    EXPECT_EQ(shared->Shared().size(), 2u);
    const std::string made = request.filePath;
    ASSERT_TRUE(fs::exists(made));
    world().LoadSceneNow(1);
    Step(1, kFrame);
    EXPECT_FALSE(fs::exists(made));
}

// A landscape run lays its route as a landscape view shows it, so its clip is drawn landscape.
INSTANTIATE_TEST_SUITE_P(Screens, ClipMakerOnScreens,
                         ::testing::Values(Screen{"Portrait", 0, 0, 360, 640},
                                           Screen{"Landscape", 320, 180, 640, 360}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(ClipMakerTest, AClipThatCannotBeMadeSaysSoOnceAndLeavesProgressAlone) {
    struct Case {
        const char* name;
        std::string body;  ///< the helper's script; "" removes the record instead
        const char* said;
    };
    const std::vector<Case> cases = {
        {"no record", "",
         "Could not make the clip: the run's record cannot be read (there is no file "},
        {"the helper fails", "echo 'twirlix: this build has no animation encoder' >&2; exit 1",
         "Could not make the clip: this build has no animation encoder"},
        {"the helper is killed", "kill -KILL $$",
         "Could not make the clip: its maker was stopped (signal 9)"},
        {"the helper says nothing", "exit 3",
         "Could not make the clip: its maker ended with status 3"},
        {"the helper writes no clip", "exit 0",
         "Could not make the clip: its maker ended with status 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshGame();
        Prepare();
        game().clipProgram = c.body.empty() ? TWIRLIX_BINARY : Helper(c.body);
        ASSERT_NO_FATAL_FAILURE(PlayToTheCard());
        if (c.body.empty()) std::remove(run_records::PathOf(run_records::kLastRun).c_str());
        const std::map<std::string, std::string> before = SettledFiles();
        const Progress progress = game().progress;
        auto same = [&](const Progress& p) {
            return p.crystals == progress.crystals && p.highscore == progress.highscore &&
                   p.level == progress.level && p.travelled == progress.travelled;
        };
        testing_support::LogCapture log;
        maker->Make();
        ASSERT_NO_FATAL_FAILURE(WaitForTheClip());
        EXPECT_EQ(maker->Problem().rfind(c.said, 0), 0u) << maker->Problem();
        ASSERT_EQ(log.notices.size(), 1u);
        EXPECT_EQ(log.notices.front(), maker->Problem());
        EXPECT_TRUE(shared->Shared().empty());
        EXPECT_EQ(maker->caption->text, ClipMaker::kCaption);
        EXPECT_EQ(SettledFiles(), before);
        EXPECT_TRUE(same(game().progress));
    }
}

}  // namespace
