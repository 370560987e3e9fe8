// The process's peak resident memory as the system reports it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/process_memory.h"

namespace {

TEST(ProcessMemory, TheHighWaterMarkIsReadFromItsOwnLineOnly) {
    struct Case {
        const char* status;
        std::optional<long> kib;
    };
    const std::vector<Case> cases = {
        {"Name:\ttwirlix\nVmPeak:\t  912345 kB\nVmHWM:\t   23456 kB\nVmRSS:\t   20000 kB\n", 23456},
        {"VmHWM:\t0 kB", 0},  // the last line, no line break
        {"VmRSS:\t  20000 kB\nVmPeak:\t  912345 kB\n", std::nullopt},  // no such line
        {"VmHWMx:\t 5 kB\nVmHWM:\t 7 kB\n", 7},  // a longer key is another line...
        {"VmHWM:\t lots kB\n", std::nullopt},    // ...nor is a word
        {"VmHWM:\t 12 MB\n", std::nullopt},      // a unit it does not know
        {"VmHWM:\t 99999999999999999999999 kB\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::HighWaterKiBIn(c.status), c.kib) << c.status;
}

TEST(ProcessMemory, ThePeakCoversWhatThisProcessTouched) {
    const long before = engine::PeakResidentKiB();
    std::vector<char> touched(64u << 20);
    for (std::size_t i = 0; i < touched.size(); i += 4096) touched[i] = 1;
    const long after = engine::PeakResidentKiB();
    EXPECT_GT(before, 0);
    EXPECT_GE(after, 64 * 1024) << "at least the 64 MiB just touched";
    EXPECT_GE(after, before);
    EXPECT_EQ(touched[4096], 1);
}

}  // namespace
