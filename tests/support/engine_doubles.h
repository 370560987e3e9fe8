#pragma once
// Stand-ins for the engine's seams: a clock, a random source and a file manager that do what
// the test says, each installed for its own lifetime, and a preference store as a new process
// has it.
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/local_time.h"
#include "platform/preferences.h"
#include "platform/random.h"

namespace testing_support {

/// Noon of a day in local time: a moment whose stored date is that day in every time zone.
inline std::time_t LocalNoon(int year, int month, int day) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

/// The wall clock, reading what the test set.
class TestClock final : public engine::WallClock {
  public:
    explicit TestClock(std::time_t now = 0) : now_(now), previous_(engine::UseWallClock(this)) {}
    ~TestClock() override { engine::UseWallClock(previous_); }
    TestClock(const TestClock&) = delete;
    TestClock& operator=(const TestClock&) = delete;

    void Set(std::time_t now) { now_ = now; }
    std::time_t SecondsSinceEpoch() const override { return now_; }

  private:
    std::time_t now_;
    engine::WallClock* previous_;
};

/// The values the shared random source gives: the script's, each clamped to [0, 1].
class RandomScript final : public engine::RandomSource {
  public:
    explicit RandomScript(std::function<float()> next)
        : next_(std::move(next)), previous_(engine::Random::UseSource(this)) {}
    /// The same value every time.
    explicit RandomScript(float value) : RandomScript([value] { return value; }) {}
    ~RandomScript() override { engine::Random::UseSource(previous_); }
    RandomScript(const RandomScript&) = delete;
    RandomScript& operator=(const RandomScript&) = delete;

    void Set(std::function<float()> next) { next_ = std::move(next); }
    void Set(float value) {
        next_ = [value] { return value; };
    }
    float Next() override { return next_(); }

  private:
    std::function<float()> next_;
    engine::RandomSource* previous_;
};

/// A file manager that notes the folders it is asked to open and answers `answer`.
class RecordingFileManager final : public engine::FileManager {
  public:
    RecordingFileManager() : previous_(engine::UseFileManager(this)) {}
    ~RecordingFileManager() override { engine::UseFileManager(previous_); }
    RecordingFileManager(const RecordingFileManager&) = delete;
    RecordingFileManager& operator=(const RecordingFileManager&) = delete;

    bool Open(const std::string& folder) override {
        opened.push_back(folder);
        return answer;
    }

    std::vector<std::string> opened;
    bool answer = true;

  private:
    engine::FileManager* previous_;
};

/// Puts a new, empty preference store with no file in place of the one in use, as a process
/// that starts has it; the one before goes without writing anything more, as if its process
/// had ended (what it had handed to the save writer is waited for first). Returns the new
/// store (also Prefs() from now on).
engine::Preferences& FreshPreferences();

}  // namespace testing_support
