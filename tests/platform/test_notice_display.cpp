// Notices reach the player in the window: a band over everything for a few seconds of real
// time, through scene loads, without taking the pointer from the game.
#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_system.h"
#include "support/log_capture.h"

namespace engine {
namespace {

using testing_support::LogCapture;

TEST(NoticeDisplay, ShowsNoticesOverEverythingForAWhile) {
    LogCapture log;
    TakePendingNotices();
    Engine eng;
    eng.world.RegisterScene(0, "empty", [](World&) {});
    Notice("cannot read the preferences file");  // before the first frame, as at start-up
    eng.world.Frame(1.0 / 60);
    EXPECT_EQ(eng.notices.Shown(), "Cannot read the preferences file");
    EXPECT_EQ(log.diagnostics, std::vector<std::string>{"cannot read the preferences file"});
    Object* banner = eng.world.Find("Notice");
    ASSERT_NE(banner, nullptr);
    EXPECT_GT(banner->Get<Canvas>()->sortOrder, 5000);
    EXPECT_EQ(eng.ui.ReceiverAt({10, 10}), nullptr);  // the game underneath keeps its taps

    eng.world.LoadSceneNow(0);
    eng.world.Frame(1.0 / 60);
    EXPECT_EQ(eng.notices.Shown(), "Cannot read the preferences file");
    // A second one while the first shows joins it and starts the time again.
    for (int i = 0; i < 240; ++i) eng.world.Frame(1.0 / 60);
    Notice("progress not saved");
    Notice("the data folder is in use");
    eng.world.Frame(1.0 / 60);
    EXPECT_EQ(eng.notices.Shown(), "Progress not saved\nThe data folder is in use");
    for (int i = 0; i < 7 * 60; ++i) eng.world.Frame(1.0 / 60);
    EXPECT_NE(eng.notices.Shown(), "");
    for (int i = 0; i < 61; ++i) eng.world.Frame(1.0 / 60);
    EXPECT_EQ(eng.notices.Shown(), "");
    eng.world.Frame(1.0 / 60);
    EXPECT_EQ(eng.world.Find("Notice"), nullptr);
}

// A notice with words for the player shows those words and leaves the technical line to the
// diagnostics; the same sentence posted twice at once (two files in the same state) shows once.
TEST(NoticeDisplay, ShowsThePlayersWordsOnceAndLogsTheDetails) {
    LogCapture log;
    TakePendingNotices();
    Engine eng;
    eng.world.RegisterScene(0, "empty", [](World&) {});
    Notice("the file /home/p/.local/x.json is unusable (not valid UTF-8 JSON)", "FILE DAMAGED.");
    Notice("the file /home/p/.local/y.json is unusable (nested deeper than 64)", "FILE DAMAGED.");
    Notice("cannot write z", "NOT SAVED.");
    eng.world.Frame(1.0 / 60);
    EXPECT_EQ(eng.notices.Shown(), "FILE DAMAGED.\nNOT SAVED.");
    EXPECT_EQ(log.diagnostics,
              (std::vector<std::string>{
                  "the file /home/p/.local/x.json is unusable (not valid UTF-8 JSON)",
                  "the file /home/p/.local/y.json is unusable (nested deeper than 64)",
                  "cannot write z"}));
    EXPECT_EQ(log.notices, log.diagnostics);
}

}  // namespace
}  // namespace engine
