// The desktop services the share panel uses: where the pictures folder is, and saving numbered
// copies that never replace a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/desktop.h"
#include "platform/files.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Keeps the three variables that decide the pictures folder and puts them back after each test,
// because the tests overwrite the environment of the whole process.
class DesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = testing_support::MakeTempFolder();
        for (const char* name : {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"}) {
            const char* v = std::getenv(name);
            // Copied into a string, since a later setenv can invalidate the pointer from getenv.
            // An unset variable is kept apart from an empty one, so that it is unset again
            // afterwards.
            saved.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    void TearDown() override {
        // Must list the names in the same order as SetUp, because saved is matched to them by
        // index.
        const char* names[] = {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"};
        for (size_t i = 0; i < 3; ++i) {
            if (saved[i])
                setenv(names[i], saved[i]->c_str(), 1);
            else
                unsetenv(names[i]);
        }
        testing_support::RemoveFolder(folder);
    }
    std::string folder;
    std::vector<std::optional<std::string>> saved;
};

TEST_F(DesktopTest, PicturesFolderFollowsTheEnvironmentThenUserDirsThenHome) {
    struct Case {
        const char* name;
        const char* pictures;  // XDG_PICTURES_DIR, or nullptr
        const char* userDirs;  // contents of user-dirs.dirs, or nullptr
        std::string expected;
    };
    const std::string home = folder + "/home";
    // The file's entries need their quotes: the malformed case lacks them and falls back to
    // Pictures under HOME. $HOME inside the quotes is replaced by the variable's value.
    const Case cases[] = {
        {"the variable wins", "/srv/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/srv/pics"},
        {"a relative variable is ignored", "pics", nullptr, home + "/Pictures"},
        {"the user's folders file", nullptr,
         "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         home + "/Bilder"},
        {"an absolute entry", nullptr, "XDG_PICTURES_DIR=\"/data/photos\"\n", "/data/photos"},
        {"a malformed entry falls back", nullptr, "XDG_PICTURES_DIR=$HOME/Bilder\n",
         home + "/Pictures"},
        {"nothing set", nullptr, nullptr, home + "/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        if (c.pictures)
            setenv("XDG_PICTURES_DIR", c.pictures, 1);
        else
            unsetenv("XDG_PICTURES_DIR");
        ASSERT_TRUE(CreateFolder(folder + "/config"));
        // Clears what the previous case wrote, so a case without a folders file really has none.
        // Failing because there is no file is fine.
        std::remove((folder + "/config/user-dirs.dirs").c_str());
        if (c.userDirs) {
            ASSERT_TRUE(WriteFileAtomic(folder + "/config/user-dirs.dirs", c.userDirs));
        }
        EXPECT_EQ(PicturesFolder(), c.expected);
    }
    // The last case left no folders file, so without HOME and the variable there is nothing to go
    // by and the result is empty.
    unsetenv("HOME");
    unsetenv("XDG_PICTURES_DIR");
    EXPECT_EQ(PicturesFolder(), "");
}

TEST_F(DesktopTest, NumberedCopiesTakeTheFirstFreeNumberAndNeverReplaceAFile) {
    const std::string source = folder + "/shot.png";
    ASSERT_TRUE(WriteFileAtomic(source, "picture"));
    // Neither out nor deeper exists yet; saving has to create both.
    const std::string target = folder + "/out/deeper";
    EXPECT_EQ(SaveNumberedCopy(source, target, "Twirlix", ".png"), target + "/Twirlix_1.png");
    // Leaves a gap at 2. The next save fills it and the one after skips to 4, so the rule is the
    // first free number and not one past the highest.
    ASSERT_TRUE(WriteFileAtomic(target + "/Twirlix_3.png", "someone else's"));
    EXPECT_EQ(SaveNumberedCopy(source, target, "Twirlix", ".png"), target + "/Twirlix_2.png");
    EXPECT_EQ(SaveNumberedCopy(source, target, "Twirlix", ".png"), target + "/Twirlix_4.png");
    EXPECT_EQ(ReadWholeFile(target + "/Twirlix_3.png").value_or(""), "someone else's");
    EXPECT_EQ(ReadWholeFile(target + "/Twirlix_4.png").value_or(""), "picture");

    std::string why;
    // Failure is reported by an empty path, with the reason in the optional last argument that the
    // calls above leave out.
    EXPECT_EQ(SaveNumberedCopy(folder + "/missing.png", target, "Twirlix", ".png", &why), "");
    EXPECT_EQ(why, "cannot read " + folder + "/missing.png");
}

}  // namespace
