// A folder that goes at the end of the run is written without syncs; everything outside it,
// including folders whose names only start like it, is made durable as ever. Shown on the
// simulated disk: what a crash keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "platform/files.h"
#include "support/sim_disk.h"

using testing_support::SimDisk;

namespace {

struct Case {
    const char* path;
    bool durable;  // kept by a crash right after the write
};

class UnsyncedFolder : public ::testing::TestWithParam<Case> {};

TEST_P(UnsyncedFolder, SyncsOnlyOutsideTheFolder) {
    SimDisk disk;
    for (const char* folder : {"/run", "/run/keep", "/run-other", "/home", "/home/player"})
        disk.PutFolder(folder);
    std::unique_ptr<engine::FileSystem> files = engine::UnsyncedInside("/run/keep/", disk);
    engine::UseFileSystem(files.get());
    const engine::Outcome<void> written = engine::WriteFileAtomic(GetParam().path, "saved");
    engine::UseFileSystem(nullptr);
    ASSERT_TRUE(written);
    ASSERT_EQ(disk.Get(GetParam().path), "saved");
    EXPECT_EQ(disk.Recovered().Get(GetParam().path).has_value(), GetParam().durable)
        << GetParam().path;
}

INSTANTIATE_TEST_SUITE_P(Paths, UnsyncedFolder,
                         ::testing::Values(Case{"/run/keep/progress.json", false},
                                           Case{"/run/keep-other.json", true},
                                           Case{"/run-other/progress.json", true},
                                           Case{"/run/progress.json", true},
                                           Case{"/home/player/progress.json", true}));

}  // namespace
