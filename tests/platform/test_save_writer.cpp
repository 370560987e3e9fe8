// The save writer: jobs written one at a time in the order they were handed over, on a thread
// of its own, and reported back on the thread that collects them.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/save_writer.h"

namespace {

using namespace std::chrono_literals;
using engine::SaveWriter;

// A gate the writer's first job waits at, so that the test can queue jobs behind it.
class Gate {
  public:
    void Wait() {
        std::unique_lock lock(mutex_);
        reached_ = true;
        changed_.notify_all();
        changed_.wait_for(lock, 60s, [this] { return open_; });
    }
    bool WaitUntilReached() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 60s, [this] { return reached_; });
    }
    void Open() {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool reached_ = false, open_ = false;
};

struct Journal {
    std::vector<std::string> written, reported;  // written: by the writer only
    std::vector<std::thread::id> writers, reporters;
    SaveWriter::Write Write(const std::string& name) {
        return [this, name] {
            written.push_back(name);
            writers.push_back(std::this_thread::get_id());
        };
    }
    SaveWriter::Done Done(const std::string& name) {
        return [this, name] {
            reported.push_back(name);
            reporters.push_back(std::this_thread::get_id());
        };
    }
};

TEST(SaveWriter, WritesInOrderOnItsOwnThreadAndReportsOnlyWhenCollected) {
    Journal j;
    SaveWriter writer;
    for (const char* name : {"first", "second", "third"})
        EXPECT_FALSE(writer.Submit(j.Write(name), j.Done(name)));
    // However far the writer has got, nothing is reported before the game's thread collects.
    EXPECT_TRUE(j.reported.empty());
    ASSERT_TRUE(writer.Finish(60s));
    EXPECT_FALSE(writer.Busy());
    const std::vector<std::string> order{"first", "second", "third"};
    EXPECT_EQ(j.written, order);
    EXPECT_EQ(j.reported, order);
    for (const std::thread::id id : j.writers) EXPECT_NE(id, std::this_thread::get_id());
    for (const std::thread::id id : j.reporters) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST(SaveWriter, ALaterJobTakesThePlaceOnlyOfTheLastQueuedJobOfItsKind) {
    struct Step {
        const char* name;
        const char* kind;
        bool replaces;
    };
    // The first job is being written (held at the gate): it is never replaced. "b" takes the
    // place of "a"; "d" cannot take the place of "b" with "c" queued between them, since "c"
    // would then land after a later save.
    const Step steps[] = {{"started", "save", false},
                          {"a", "save", false},
                          {"b", "save", true},
                          {"c", "other", false},
                          {"d", "save", false},
                          {"e", "", false},
                          {"f", "", false}};
    Journal j;
    Gate gate;
    SaveWriter writer;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const bool first = std::string(step.name) == "started";
        SaveWriter::Write write = j.Write(step.name);
        if (first) {
            write = [&, inner = write] {
                inner();
                gate.Wait();
            };
        }
        EXPECT_EQ(writer.Submit(write, j.Done(step.name), step.kind), step.replaces);
        if (first) {
            ASSERT_TRUE(gate.WaitUntilReached());
        }
    }
    EXPECT_TRUE(writer.Busy());
    EXPECT_EQ(writer.Pending(), 6);
    EXPECT_FALSE(writer.Finish(0ms)) << "the held job is still being written";
    gate.Open();
    ASSERT_TRUE(writer.Finish(60s));
    const std::vector<std::string> landed{"started", "b", "c", "d", "e", "f"};
    EXPECT_EQ(j.written, landed);
    EXPECT_EQ(j.reported, landed) << "a replaced job is never reported";
}

}  // namespace
