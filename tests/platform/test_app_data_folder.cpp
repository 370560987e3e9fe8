// Where the shipped data is found: beside the executable (a build tree, linked to the source
// data/), above it (an installed prefix), or where --app-data points.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "content/app_identity.h"
#include "game/twirlix_game.h"
#include "platform/data_folders.h"
#include "platform/files.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;
using testing_support::MakeTempFolder;
using testing_support::RemoveFolder;
using testing_support::RunShell;

// Makes a folder of its own when constructed and removes it when the scope ends, also when a
// failed ASSERT leaves the test early. It must not be copied, since each copy would remove the
// same folder.
struct TempFolder {
    std::string path = MakeTempFolder();
    ~TempFolder() { RemoveFolder(path); }
};

TEST(AppDataFolder, IsShareTwirlixBesideTheExecutableOrInItsParent) {
    TempFolder tmp;
    const std::string& t = tmp.path;
    // Only the folders are made, never the executables: the answer comes from the executable's
    // path and from which share folders exist.
    ASSERT_TRUE(CreateFolder(t + "/build/share/twirlix"));
    ASSERT_TRUE(CreateFolder(t + "/prefix/bin"));
    ASSERT_TRUE(CreateFolder(t + "/prefix/share/twirlix"));
    ASSERT_TRUE(CreateFolder(t + "/bare/bin"));
    struct Case {
        const char* name;
        std::string exe, expected;
    };
    // For /prefix/bin/twirlix there is no share/twirlix inside bin, so the one in the parent,
    // /prefix/share/twirlix, is taken. The two cases at the root make sure that joining the parts
    // there gives one leading slash and not two.
    const Case cases[] = {
        {"build tree", t + "/build/twirlix", t + "/build/share/twirlix"},
        {"installed prefix", t + "/prefix/bin/twirlix", t + "/prefix/share/twirlix"},
        {"installed as a game", t + "/prefix/games/twirlix", t + "/prefix/share/twirlix"},
        // Nothing there yet: where an install would put it, so a failure names that place.
        {"nothing installed", t + "/bare/bin/twirlix", t + "/bare/share/twirlix"},
        {"executable at the root", "/twirlix", "/share/twirlix"},
        {"prefix at the root", "/bin/twirlix", "/share/twirlix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ResolveAppDataFolder(c.exe, "twirlix"), c.expected);
    }
}

TEST(AppDataFolder, TheBuiltGameReadsTheSourceDataAndTheOverrideWins) {
    const std::string found = ResolveAppDataFolder(TWIRLIX_BINARY, content::Identity().name);
    std::error_code ec;
    // Compares what the two paths lead to, not their spelling, so a link into the source tree
    // counts as the same folder. With the error code passed in, a missing path gives false and a
    // message instead of an exception.
    EXPECT_TRUE(fs::equivalent(found + "/Data/PresetPaints",
                               std::string(TWIRLIX_SOURCE_DIR) + "/data/Data/PresetPaints", ec))
        << found << ": " << ec.message();

    SetAppDataFolderOverride("/opt/twirlix/data");
    EXPECT_EQ(AppDataFolder(), "/opt/twirlix/data");
    // The override outlives this test within the process, so it is cleared for the tests that run
    // after it.
    SetAppDataFolderOverride("");
}

// Runs the built game with --paths and parses what it prints. Exceptions are turned off, so output
// that is not JSON gives a discarded value; callers must assert is_object() before they index the
// result. The shell splits extraArgs into separate options.
nlohmann::json Paths(const std::string& extraArgs) {
    const std::string out = RunShell(std::string(TWIRLIX_BINARY) + " --paths " + extraArgs);
    return nlohmann::json::parse(out, nullptr, false);
}

TEST(AppDataFolder, TheGameReportsTheFolderItUsesFromTheBuildTreeOrFromAppData) {
    TempFolder tmp;
    const nlohmann::json built = Paths("--data-dir " + tmp.path + "/player");
    ASSERT_TRUE(built.is_object());
    EXPECT_EQ(built["appData"], ResolveAppDataFolder(TWIRLIX_BINARY, content::Identity().name));
    EXPECT_EQ(built["persistentData"], tmp.path + "/player");
    EXPECT_EQ(built["fontFound"], true);
    EXPECT_GE(built["designerSets"].get<int>(), 12) << "the shipped sets are found";

    const std::string other = tmp.path + "/elsewhere";
    ASSERT_TRUE(CreateFolder(other + "/Data"));
    // Two sets, against at least twelve shipped ones, so the count reported below shows which
    // folder was read.
    const PaintSetList two{std::make_shared<RodPaintSet>(), RodPaintSet::Locked()};
    ASSERT_TRUE(
        WriteFileAtomic(other + "/Data/PresetPaints", TwirlixGame::RodPaintsData(two).ToJson()));
    const nlohmann::json moved =
        Paths("--app-data " + other + " --data-dir " + tmp.path + "/player");
    ASSERT_TRUE(moved.is_object());
    EXPECT_EQ(moved["appData"], other);
    EXPECT_EQ(moved["designerFile"], other + "/Data/PresetPaints");
    EXPECT_EQ(moved["designerSets"], 2);
    // Both runs were given this folder as their data folder, and neither may have created it.
    EXPECT_FALSE(FolderExists(tmp.path + "/player")) << "--paths only reports";
}

// Every folder the game writes to is reported, the pictures folders included, as the run those
// options make uses them: a windowed run saves shared pictures in the player's pictures folder
// and screenshots in the data folder, a headless one keeps both under its own folder.
TEST(AppDataFolder, ThePathsReportNamesEveryFolderTheRunWritesTo) {
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string args;
        std::string persistent, shared, screenshots;
        bool removedAtExit;
    };
    const std::string player = tmp.path + "/player", home = tmp.path + "/home";
    // The headless run without a data folder reports its temporary folder with the XXXXXX still in
    // place: nothing is created, so there is no real name to fill in.
    const Case cases[] = {
        {"a window", "--data-dir " + player, player, home + "/Pictures/Twirlix",
         player + "/Screenshots", false},
        {"headless with a data folder", "--headless --data-dir " + player, player,
         player + "/Twirlix", player + "/Screenshots", false},
        {"headless alone", "--headless", tmp.path + "/twirlix-headless-XXXXXX",
         tmp.path + "/twirlix-pictures/Twirlix", tmp.path + "/twirlix-pictures/Screenshots", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // HOME, the XDG variables and TMPDIR are all set for this one command, so the expected
        // paths depend on the temporary folder and not on the settings of the machine.
        // XDG_PICTURES_DIR is emptied, which leaves Pictures under HOME as the place for shared
        // pictures.
        const nlohmann::json paths = nlohmann::json::parse(
            RunShell("cd " + tmp.path + " && HOME=" + home + " XDG_CONFIG_HOME=" + home +
                     "/.config XDG_PICTURES_DIR= TMPDIR=" + tmp.path + " " + TWIRLIX_BINARY +
                     " --paths " + c.args),
            nullptr, false);
        ASSERT_TRUE(paths.is_object());
        EXPECT_EQ(paths.value("persistentData", ""), c.persistent);
        EXPECT_EQ(paths.value("sharedPictures", ""), c.shared);
        EXPECT_EQ(paths.value("screenshots", ""), c.screenshots);
        // The fallback is the opposite of the expected value, so a missing key fails the case
        // instead of passing by luck. The empty fallbacks above work the same way, as no expected
        // path is empty.
        EXPECT_EQ(paths.value("persistentDataRemovedAtExit", !c.removedAtExit), c.removedAtExit);
    }
    EXPECT_FALSE(FolderExists(player)) << "--paths only reports";
    EXPECT_FALSE(FolderExists(tmp.path + "/twirlix-pictures"));
}

}  // namespace
