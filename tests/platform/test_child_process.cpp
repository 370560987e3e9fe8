// A program the game starts runs on its own: its ending (an exit status, a signal) is seen
// without waiting for it, its output lands in the log, and one still running when its owner goes
// is stopped and reaped.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/child_process.h"
#include "platform/files.h"
#include "support/headless_test.h"
#include "support/processes.h"

using namespace engine;
using testing_support::kPatientSeconds;
using testing_support::WaitFor;

namespace {

// Gives each test a temporary folder of its own, so the log that one test reads holds only what
// its own programs wrote.
class ChildProcessTest : public ::testing::Test {
  protected:
    void SetUp() override { folder = testing_support::MakeTempFolder(); }
    void TearDown() override { testing_support::RemoveFolder(folder); }
    std::string Log() const { return folder + "/log.txt"; }

    // The assignment sits inside the condition because Poll tells an ending once: a second call
    // after success would come back empty. If the time runs out first, the result is empty and the
    // caller's ASSERT_TRUE stops the test.
    std::optional<ChildProcess::Ending> WaitForEnd(ChildProcess& child) {
        std::optional<ChildProcess::Ending> ending;
        WaitFor(kPatientSeconds, [&] { return (ending = child.Poll()).has_value(); });
        return ending;
    }
    std::string folder;
};

TEST_F(ChildProcessTest, TheEndingAndTheOutputOfAProgramAreKept) {
    struct Case {
        const char* script;
        int exitCode;
        const char* said;
    };
    // In the third case `read` fails only if standard input is already at its end, so exit status
    // 4 shows that the program gets no input to wait on.
    for (const Case& c :
         std::vector<Case>{{"echo fine", 0, "fine\n"},
                           {"echo broken >&2; exit 3", 3, "broken\n"},
                           {"read line || echo no input; exit 4", 4, "no input\n"}}) {
        SCOPED_TRACE(c.script);
        // The cases share one log path, so the old log goes first and the text compared below can
        // only come from this case.
        std::remove(Log().c_str());
        ChildProcess child;
        ASSERT_TRUE(child.Start({"sh", "-c", c.script}, Log()));
        EXPECT_TRUE(child.Started());
        const std::optional<ChildProcess::Ending> ending = WaitForEnd(child);
        ASSERT_TRUE(ending);
        EXPECT_EQ(ending->exitCode, c.exitCode);
        EXPECT_EQ(ending->signal, 0);
        EXPECT_FALSE(child.Started());
        EXPECT_FALSE(child.Poll()) << "an ending is told once";
        EXPECT_EQ(ReadWholeFile(Log()).value_or(""), c.said);
    }
}

TEST_F(ChildProcessTest, ARunningProgramIsNotWaitedForAndIsStoppedWhenItsOwnerGoes) {
    // Lives outside the block so that the process can still be looked up after the child's
    // destructor has run.
    pid_t pid = -1;
    {
        ChildProcess child;
        // `$$` is the shell's own process number, and `exec` puts sleep in the shell's place under
        // the same number. The log therefore names the very process that Start launched.
        ASSERT_TRUE(child.Start({"sh", "-c", "echo $$; exec sleep 600"}, Log()));
        EXPECT_FALSE(child.Poll());
        ASSERT_TRUE(
            WaitFor(kPatientSeconds, [&] { return !ReadWholeFile(Log()).value_or("").empty(); }));
        pid = std::stoi(*ReadWholeFile(Log()));
        // Signal 0 delivers nothing and only asks whether the process exists.
        EXPECT_EQ(::kill(pid, 0), 0) << "running";
    }
    // Gone and reaped: no process of that number is left, not even a zombie of ours.
    EXPECT_NE(::kill(pid, 0), 0);
    // waitpid would return 0 for a child still running and the pid for a zombie; -1 means there is
    // no such child left to reap.
    EXPECT_EQ(::waitpid(pid, nullptr, WNOHANG), -1);
}

TEST_F(ChildProcessTest, AProgramEndedByASignalSaysWhich) {
    ChildProcess child;
    ASSERT_TRUE(child.Start({"sh", "-c", "kill -TERM $$"}, Log()));
    const std::optional<ChildProcess::Ending> ending = WaitForEnd(child);
    ASSERT_TRUE(ending);
    // An ending fills one of two fields: a signal leaves exitCode at -1, and a normal exit leaves
    // signal at 0.
    EXPECT_EQ(ending->exitCode, -1);
    EXPECT_EQ(ending->signal, SIGTERM);
}

TEST_F(ChildProcessTest, AProgramThatCannotStartIsRefusedWithItsName) {
    ChildProcess child;
    // The failure has to be known by the time Start returns, not found later as an ending through
    // Poll.
    const Outcome<void> started = child.Start({folder + "/no-such-program"}, Log());
    ASSERT_FALSE(started);
    EXPECT_NE(started.Reason().find("no-such-program"), std::string::npos) << started.Reason();
    EXPECT_FALSE(child.Started());
    // A command line without even a program name is refused as well.
    EXPECT_FALSE(ChildProcess().Start({}, Log()));
}

TEST(OwnExecutable, IsThisProgram) {
    const std::string self = OwnExecutable();
    // Depends on the name of the test binary, so renaming that target means changing this text.
    EXPECT_NE(self.find("twirlix_tests"), std::string::npos) << self;
    EXPECT_TRUE(FileExists(self));
}

}  // namespace
