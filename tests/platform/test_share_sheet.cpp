// The desktop share sheet with no panel listening keeps what was shared in the player's pictures
// folder as the kind of file it is: a picture as a PNG, a clip as the animation it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/share_sheet.h"
#include "support/headless_test.h"
#include "support/log_capture.h"

using namespace engine;

namespace {

TEST(DesktopShareSheetAlone, KeepsEachSharedFileAsItsOwnKind) {
    const std::string folder = testing_support::MakeTempFolder();
    SetPicturesFolderOverride(folder + "/Pictures");
    testing_support::LogCapture log;
    struct Case {
        const char* file;
        const char* kept;
    };
    for (const Case& c : std::vector<Case>{{"shot.png", "shared_1.png"},
                                           {"clip.webp", "shared_1.webp"},
                                           {"clip.webp", "shared_2.webp"},
                                           {"noextension", "shared_2.png"}}) {
        SCOPED_TRACE(c.file);
        const std::string path = folder + "/" + c.file;
        ASSERT_TRUE(WriteFileAtomic(path, std::string("bytes of ") + c.file));
        DesktopShareSheet sheet;
        sheet.appFolderName = "Game";
        sheet.AttachFile(path);
        sheet.Share();
        EXPECT_EQ(ReadWholeFile(folder + "/Pictures/Game/" + c.kept), ReadWholeFile(path));
    }
    SetPicturesFolderOverride("");
    testing_support::RemoveFolder(folder);
}

}  // namespace
