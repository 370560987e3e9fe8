// The game scene going on while the disk holds a save: the game over's save does not hold the
// frame, the save lands once the disk answers, and its line comes on the game's thread then.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "game/twirlix_game.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/save_writer.h"
#include "scenes/scenes.h"
#include "support/headless_test.h"
#include "support/sim_disk.h"

using namespace engine;
using testing_support::FaultyFiles;

namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game writes through `files` while it lives; however the test ends, the writer is let go
// and done with them before they go.
class HeldDisk {
  public:
    explicit HeldDisk(FaultyFiles& files) : files_(files) { UseFileSystem(&files_); }
    ~HeldDisk() {
        files_.Release();
        Saves().Finish();
        UseFileSystem(nullptr);
    }
    HeldDisk(const HeldDisk&) = delete;
    HeldDisk& operator=(const HeldDisk&) = delete;

  private:
    FaultyFiles& files_;
};

class SavesDuringPlay : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        RegisterScenes(world());
        TwirlixGame::LoadData();
        world().LoadSceneNow(2);
        Step(2);
        ASSERT_TRUE(Saves().Finish());  // the level start's save
    }
};

TEST_F(SavesDuringPlay, FramesGoOnWhileTheDiskHoldsTheGameOversSave) {
    struct Line {
        std::string text;
        std::thread::id thread;
    };
    std::mutex linesMutex;  // a line from the writer's thread would race with this one
    std::vector<Line> lines;
    const LogSink before = SetDebugLogSink([&](std::string_view line) {
        std::lock_guard lock(linesMutex);
        lines.push_back({std::string(line), std::this_thread::get_id()});
    });
    const auto saidSoFar = [&] {
        std::lock_guard lock(linesMutex);
        return lines.size();
    };
    FaultyFiles files(RealFileSystem());
    const HeldDisk held(files);
    // Long enough for any loaded machine; a game over that waited for the disk would meet it
    // and fail below instead of hanging.
    files.HoldAt(FaultyFiles::Op::Sync, "preferences.json", std::chrono::seconds(20));
    const std::string prefsPath = dataFolder + "/preferences.json";
    const std::string stored = FileText(prefsPath);

    TwirlixGame::SetScore(37);
    TwirlixGame::GameOver();
    ASSERT_TRUE(files.WaitUntilHeld());
    const std::uint64_t frame = world().Time().frame;
    Step(120);
    // A value written meanwhile waits for the writer instead of holding a frame.
    Prefs().SetInt("records_maxdistance", 9);
    Step(2);
    EXPECT_EQ(world().Time().frame, frame + 122);
    EXPECT_EQ(saidSoFar(), 0u) << "no line before the save is written";
    EXPECT_EQ(FileText(prefsPath), stored) << "the store lands only when the disk answers";
    EXPECT_TRUE(Saves().Busy());

    files.Release();
    ASSERT_TRUE(Saves().Finish());
    EXPECT_FALSE(files.HoldTimedOut());
    {
        std::lock_guard lock(linesMutex);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, "Data Saved");
        EXPECT_EQ(lines[0].thread, std::this_thread::get_id());
    }
    EXPECT_NE(FileText(prefsPath).find("\"highscore\":37"), std::string::npos);
    EXPECT_EQ(FileText(prefsPath).find("records_maxdistance"), std::string::npos);
    Step(1);  // the end of the frame hands over what changed after the save
    ASSERT_TRUE(Saves().Finish());
    EXPECT_NE(FileText(prefsPath).find("\"records_maxdistance\":9"), std::string::npos);

    SetDebugLogSink(before);
}

// The run's record is kept after the progress's save, by the same writer: the game over's frame
// does not wait for it either, and it lands once the disk answers.
TEST_F(SavesDuringPlay, TheRunsRecordIsKeptWithoutHoldingAFrame) {
    FaultyFiles files(RealFileSystem());
    const HeldDisk held(files);
    files.HoldAt(FaultyFiles::Op::Sync, "LastRun", std::chrono::seconds(20));
    const std::string lastRun = dataFolder + "/LastRun";
    ASSERT_FALSE(std::filesystem::exists(lastRun));

    TwirlixGame::SetScore(12);
    TwirlixGame::GameOver();
    ASSERT_TRUE(files.WaitUntilHeld());
    const std::uint64_t frame = world().Time().frame;
    Step(60);
    EXPECT_EQ(world().Time().frame, frame + 60);
    EXPECT_FALSE(std::filesystem::exists(lastRun));

    files.Release();
    ASSERT_TRUE(Saves().Finish());
    EXPECT_FALSE(files.HoldTimedOut()) << "the game over waited for the record's write";
    EXPECT_NE(FileText(lastRun).find("\"score\":12"), std::string::npos);
    EXPECT_NE(FileText(dataFolder + "/BestRun").find("\"score\":12"), std::string::npos);
}

// The process may not live past a pause (a phone reclaims an app in the background) or a quit:
// both return only once the save handed over before them, and what the store holds after it,
// are on the disk.
TEST_F(SavesDuringPlay, PauseAndQuitReturnOnlyOnceTheSaveAndTheStoreAreWritten) {
    const std::string prefsPath = dataFolder + "/preferences.json";
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "pause");
        const int highscore = quit ? 61 : 60;
        TwirlixGame::SetHighscore(highscore);
        TwirlixGame::SaveData(quit ? SaveReason::Quit : SaveReason::Pause);
        Prefs().SetInt("records_maxdistance", highscore);  // changed after the save
        if (quit) {
            world().NotifyAppQuitting();
        } else {
            world().NotifyAppPaused(true);
        }
        EXPECT_FALSE(Saves().Busy());
        const std::string text = FileText(prefsPath);
        EXPECT_NE(text.find("\"highscore\":" + std::to_string(highscore)), std::string::npos)
            << text;
        EXPECT_NE(text.find("\"records_maxdistance\":" + std::to_string(highscore)),
                  std::string::npos)
            << text;
        if (!quit) world().NotifyAppPaused(false);
    }
}

}  // namespace
