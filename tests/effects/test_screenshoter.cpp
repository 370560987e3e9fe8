// The screenshot key: numbered pictures in the player's data folder at the stored factor, one
// per press, and a clear word when a picture cannot be taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "effects/screenshoter.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "support/headless_test.h"
#include "support/log_capture.h"
#include "support/processes.h"

using namespace engine;
using testing_support::LogCapture;

namespace {

// A test adds the tool to the world and then plays frames in which J goes down or up, and reads
// the resulting picture files back from the test's data folder. The tool takes its factor and
// first number when it starts, so preferences and existing files must be in place before it is
// added. The last test instead launches the real program twice, with scripted key presses, and
// looks at the folder it leaves behind.
class ScreenshoterTest : public testing_support::HeadlessTest {
  protected:
    // Width and height differ, so a picture with its sides swapped would be noticed.
    static constexpr int kWidth = 48, kHeight = 64;
    void SetUp() override {
        HeadlessTest::SetUp();
        EnableDrawing(kWidth, kHeight);
    }
    void TearDown() override {
        // Input state is shared by the whole process, so a key still held at the end of one test
        // would otherwise carry into the next.
        Input::Reset();
        HeadlessTest::TearDown();
    }
    Screenshoter& AddTool() {
        auto* tool = world().CreateObject("Screenshoter").Add<Screenshoter>();
        // One frame lets the tool start, after which its fields can be read.
        Frame();
        return *tool;
    }
    /// One frame as the app runs it: key edges cleared, this frame's key events, the frame.
    void Frame(int jDown = -1) {
        // The order matters: NewFrame after the key event would wipe the press before the tool saw
        // it. For jDown, 1 is a press, 0 a release and -1 no event.
        Input::NewFrame();
        if (jDown >= 0) Input::KeyEvent(Key::J, jDown == 1);
        Step();
    }
    std::string Shot(int n) const { return dataFolder + "/" + Screenshoter::FileName(n); }
};

TEST_F(ScreenshoterTest, EachPressTakesTheNextNumberAndHoldingTakesOne) {
    Screenshoter& tool = AddTool();
    EXPECT_EQ(Prefs().GetInt(Screenshoter::kSuperSizeKey), 1) << "written as 1 when missing";
    EXPECT_TRUE(Prefs().HasKey(Screenshoter::kSuperSizeKey));

    Frame(1);  // press and hold for a while
    // Twenty frames with the key held and no new press.
    for (int i = 0; i < 20; ++i) Frame();
    Frame(0);
    EXPECT_TRUE(FileExists(Shot(0)));
    EXPECT_FALSE(FileExists(Shot(1))) << "holding takes one";
    Frame(1);
    Frame(0);
    EXPECT_TRUE(FileExists(Shot(1)));
    // `current` is the number the next picture will get, so it is 2 after pictures 0 and 1.
    EXPECT_EQ(tool.current, 2);
    auto picture = ReadPngFile(Shot(1));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, kWidth);
    EXPECT_EQ(picture->height, kHeight);
}

TEST_F(ScreenshoterTest, AStoredFactorEnlargesEveryCaptureAndStaysAsStored) {
    struct Case {
        // `stored` is the preference and `factor` the enlargement actually used, which is kept
        // within 1 to 16: 0 gives 1 and 40 gives 16, a picture of 768 x 1024.
        int stored, factor;
    };
    int shot = 0;  // each new tool goes on from the pictures of the one before
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{0, 1}, Case{40, 16}}) {
        SCOPED_TRACE(c.stored);
        // Set before the tool is added, as it reads the factor when it starts.
        Prefs().SetInt(Screenshoter::kSuperSizeKey, c.stored);
        Screenshoter& tool = AddTool();
        // The field holds the stored number unclamped; the limit applies to the picture.
        EXPECT_EQ(tool.supersize, c.stored);
        Frame(1);
        Frame(0);
        auto picture = ReadPngFile(Shot(shot++));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, kWidth * c.factor);
        EXPECT_EQ(picture->height, kHeight * c.factor);
        EXPECT_EQ(Prefs().GetInt(Screenshoter::kSuperSizeKey), c.stored);
        // The old tool is removed, with a frame to let that happen, or it would answer the next
        // key press as well.
        world().Destroy(&tool.object());
        Frame();
    }
}

// The first number of a launch is one above the highest picture already in the folder; other
// files there do not count.
TEST_F(ScreenshoterTest, NumberingGoesOnFromTheHighestPictureInTheFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        int first;
    };
    // `first` is the highest valid number plus one: 0, 3 and 7 give 8. In the last case just
    // Screenshot_5.png has the exact form; the others differ in prefix, letter case, ending or
    // number, and the long one does not fit a 32-bit int.
    const Case cases[] = {
        {"no folder", {}, 0},
        {"one picture", {"Screenshot_0.png"}, 1},
        {"a gap is not filled", {"Screenshot_0.png", "Screenshot_7.png", "Screenshot_3.png"}, 8},
        {"numbers, not text, are compared", {"Screenshot_9.png", "Screenshot_10.png"}, 11},
        {"other names do not count",
         {"Screenshot_5.png", "Screenshot_50.png.part", "screenshot_60.png", "Screenshot_x.png",
          "Screenshot_.png", "Screenshot_-9.png", "Screenshot_70.jpg", "Shot_80.png",
          "Screenshot_99999999999999.png"},
         6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no folder at all, so pictures of the case before cannot raise the
        // number.
        std::filesystem::remove_all(dataFolder + "/Screenshots");
        // With no files the folder stays missing, and the tool must still be able to take its
        // first picture.
        if (!c.files.empty()) {
            ASSERT_TRUE(CreateFolder(dataFolder + "/Screenshots"));
        }
        for (const std::string& name : c.files)
            ASSERT_TRUE(WriteFileAtomic(dataFolder + "/Screenshots/" + name, "x"));
        Screenshoter& tool = AddTool();
        EXPECT_EQ(tool.current, c.first);
        Frame(1);
        Frame(0);
        EXPECT_TRUE(FileExists(Shot(c.first)));
        // The files still hold their one letter, so the new picture replaced none of them.
        for (const std::string& name : c.files)
            EXPECT_EQ(ReadWholeFile(dataFolder + "/Screenshots/" + name), "x") << name;
        world().Destroy(&tool.object());
        Frame();
    }
}

TEST_F(ScreenshoterTest, KeepsAcrossScenesAndSaysWhenAPictureCannotBeTaken) {
    Screenshoter& tool = AddTool();
    world().RegisterScene(1, "Other", [](World& w) { w.CreateObject("Thing"); });
    // The load is only requested here; the frame after it carries it out.
    world().LoadScene(1);
    Frame();
    ASSERT_TRUE(tool.IsActiveAndEnabled()) << "kept across the load";

    // A file where the folder should be: the picture cannot be taken, and the tool says so.
    ASSERT_TRUE(WriteFileAtomic(dataFolder + "/Screenshots", "x"));
    LogCapture log;
    Frame(1);
    Frame(0);
    // One failed press gives one message, and neither the held key nor the release adds another.
    ASSERT_EQ(log.diagnostics.size(), 1u);
    EXPECT_NE(log.diagnostics[0].find("not taken"), std::string::npos) << log.diagnostics[0];
    EXPECT_NE(log.diagnostics[0].find(Shot(0)), std::string::npos) << log.diagnostics[0];
    // Number 0 was never written, yet the next picture would be number 1.
    EXPECT_EQ(tool.current, 1) << "the number is used up, as a launch numbers its presses";
}

TEST(ScreenshoterApp, DevToolsTakeNumberedPicturesOfTheRunningGameAtTheStoredFactor) {
    const std::string folder = testing_support::MakeTempFolder();
    // A destructor removes the folder even when a failed ASSERT returns early.
    struct Cleanup {
        std::string folder;
        ~Cleanup() { testing_support::RemoveFolder(folder); }
    } cleanup{folder};
    ASSERT_TRUE(WriteFileAtomic(
        folder + "/preferences.json",
        "{\"version\":1,\"ints\":{\"ScreenshotSuperSize\":2},\"floats\":{},\"strings\":{}}"));
    // Each line names a frame and a key; both presses fall inside the 60 frames the program runs.
    ASSERT_TRUE(WriteFileAtomic(folder + "/presses.txt", "20 key j\n40 key j\n"));
    // The program's own output is thrown away and its exit status echoed, so the shell returns "0"
    // after a clean run.
    const std::string command =
        std::string(TWIRLIX_BINARY) +
        " --headless --dev-tools --size 90x160 --fixed-delta 0.0166667 --frames 60 --data-dir " +
        folder + " --input " + folder + "/presses.txt >/dev/null 2>&1; echo $?";
    EXPECT_EQ(testing_support::RunShell(command), "0");
    const auto shot = [&](int n) {
        return folder + "/Screenshots/Screenshot_" + std::to_string(n) + ".png";
    };
    for (int n : {0, 1}) {
        auto picture = ReadPngFile(shot(n));
        ASSERT_TRUE(picture) << n;
        // The 90 x 160 window at the stored factor 2 gives 180 x 320.
        EXPECT_EQ(picture->width, 180);
        EXPECT_EQ(picture->height, 320);
    }
    EXPECT_FALSE(FileExists(shot(2)));

    // A second launch on the folder goes on numbering and leaves the first launch's pictures be.
    ASSERT_TRUE(WriteFileAtomic(shot(0), "the first launch's"));
    // The same script gives two more presses, which must become numbers 2 and 3.
    EXPECT_EQ(testing_support::RunShell(command), "0");
    // Picture 0 was replaced by a text above, so any rewrite by the second launch would show.
    EXPECT_EQ(ReadWholeFile(shot(0)), "the first launch's");
    for (int n : {2, 3}) EXPECT_TRUE(ReadPngFile(shot(n))) << n;
    EXPECT_FALSE(FileExists(shot(4)));
}

}  // namespace
