// Damaged, odd and unreadable versions of each of the three stored files, met at start-up:
// the game never crashes, says what it found in one line, sets aside byte for byte what it
// cannot use (or, when the file cannot be read at all, leaves it alone and saves nothing), and
// writes a good file at the next save.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/app_identity.h"
#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "platform/app_identity.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/player_data.h"
#include "platform/preferences.h"
#include "support/bare_game.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"
#include "support/log_capture.h"
#include "support/saving.h"
#include "support/sim_disk.h"

using engine::Prefs;
using engine::StoredFile;
using testing_support::FaultyFiles;
using testing_support::SaveAndWait;
namespace fs = std::filesystem;

namespace {

// The same seed gives the same bytes on every run, because the standard fixes the sequence of
// mt19937, so a failing case can be repeated. Each character keeps the low 8 bits of one 32-bit
// draw.
std::string Garbage(size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out) c = static_cast<char>(rng());
    return out;
}

// Runs the game on a real temporary folder, seen through a file system that can be told to fail.
// The tests prepare and inspect the folder with std::filesystem, which goes past that layer, so an
// armed fault meets the engine's own operations and not the directory calls made here.
class StoredFiles : public ::testing::Test {
  protected:
    // The data folder is a child of the temporary one and is not created here, so a launch has to
    // make it. What a test puts beside it, such as the folder renamed to ".old", still lies inside
    // the temporary parent that TearDown removes.
    void SetUp() override {
        folder_ = testing_support::MakeTempFolder() + "/data";
        engine::SetAppIdentity(content::Identity());
        engine::SetPersistentDataFolderOverride(folder_);
        engine::UseFileSystem(&files_);
    }
    // The player data is closed first, while the file system and the folder it was opened with are
    // still in force. The engine must also let go of `files_` before that member is destroyed,
    // hence the reset to nullptr here.
    void TearDown() override {
        engine::ClosePlayerData();
        testing_support::FreshPreferences();
        testing_support::DropGame();
        engine::UseFileSystem(nullptr);
        engine::SetPersistentDataFolderOverride("");
        engine::SetAppIdentity({});
        testing_support::RemoveFolder(fs::path(folder_).parent_path());
    }

    // Fresh preferences and a fresh game come first, so whatever a test sees afterwards was read
    // from the files and not left in memory by an earlier launch. The folder has to be opened
    // before the progress is loaded from it. Tests call this several times and close the player
    // data in between.
    void Launch() {
        testing_support::FreshPreferences();
        testing_support::FreshGame();
        engine::OpenPlayerData();
        TwirlixGame::LoadData();
    }
    // A player with some progress, saved: 28 crystals, level 3, a bought random set.
    void SaveGoodProgress() {
        // Also clears what an earlier case left, such as files set aside, so a test can count on
        // finding just its own. The player data must be closed when this is called.
        fs::remove_all(folder_);
        Launch();
        TwirlixGame::SetCrystals(28);
        TwirlixGame::SetCurrentLevel(3);
        TwirlixGame::RandomPaints().push_back(std::make_shared<RodPaintSet>(
            std::vector<engine::Color>(11, {0.5f, 0.5f, 0.5f, 1}), PaintSetRarity::rare));
        // The save is written on another thread, so it is waited for. Closing then gives up the
        // folder's lock, which lets the next launch, or a test playing a second game, take it.
        ASSERT_TRUE(SaveAndWait());
        engine::ClosePlayerData();
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // A directory is listed in no particular order, so the names are sorted to make two listings
    // comparable with ==. Folders and links are listed too, but nothing below them.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder_;
    // Passes operations on to the real disk until a fault is armed with FailWhen. The fault stays
    // armed until Clear, so a case that arms one has to clear it before the next case starts.
    FaultyFiles files_{engine::RealFileSystem()};
    testing_support::TestClock clock_{1780000000};
    testing_support::LogCapture log_;
};

// What a file holds that the game cannot use, and how the game must take it.
enum class Expect { SetAside, ReadLeniently, LeftAlone };

// One way to spoil a file and the outcome it must lead to. `put` runs when the good file has
// already been removed, so it has to create whatever should stand at `path`. `kept` matters when
// the file is set aside: it is the word that names the kind of trouble in the new name.
struct Damage {
    const char* name;
    Expect expect;
    // Puts the damaged version in place of the file at `path` (its good text is `good`).
    std::function<void(const std::string& path, const std::string& good, FaultyFiles& files)> put;
    // What a file set aside is kept as: NAME.<kept>-DATE-TIME.
    const char* kept = "corrupt";
};

// Writes through the engine's own atomic write, so a whole file stands at the path afterwards.
// ASSERT_TRUE can only be used in a function returning void, so this one reports failure through
// the test and not through a result.
void PutBytes(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(engine::WriteFileAtomic(path, bytes));
}

// Builds the same list of troubles for either kind of file; `preferences` picks the JSON shape,
// values grouped by type for the preferences and a "sets" array for the paint files. The rows are
// run after this function has returned, so the actions in them must own what they use and may not
// refer to its locals.
std::vector<Damage> Damages(bool preferences) {
    // Turns a function from good text to damaged text into a `put` action. `make` is copied into
    // the action because the argument is gone by the time the row runs.
    const auto bytes = [](const std::function<std::string(const std::string& good)>& make) {
        return [make](const std::string& path, const std::string& good, FaultyFiles&) {
            PutBytes(path, make(good));
        };
    };
    // For damage that does not depend on the good text. `text` itself is called only while the
    // list is built, so it may refer to locals, but the inner lambda copies `t` since it lives on
    // in the row.
    const auto text = [&](const std::string& t) {
        return bytes([t](const std::string&) { return t; });
    };
    // The brackets balance, and the rows below close their braces, so the text is well formed and
    // its depth is the one thing wrong with it. A parser that called itself once per level would
    // need 100000 nested calls here.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Two rows cut the last byte of the good text and count on it being the closing brace. In "cut
    // short of its end" the object is then never closed. In "over the size cap" a padding member
    // and a new brace follow; the padding alone is kMaxFileBytes long, so the file exceeds the cap
    // whatever the good text measured.
    std::vector<Damage> out = {
        {"empty", Expect::SetAside, text("")},
        {"cut to a third", Expect::SetAside,
         bytes([](const std::string& g) { return g.substr(0, g.size() / 3); })},
        {"cut short of its end", Expect::SetAside,
         bytes([](const std::string& g) { return g.substr(0, g.size() - 1); })},
        {"random bytes", Expect::SetAside, text(Garbage(4096, 11))},
        {"an array at the top", Expect::SetAside, text("[1,2]")},
        {"a number at the top", Expect::SetAside, text("28")},
        {"a string at the top", Expect::SetAside, text("\"crystals\"")},
        {"null at the top", Expect::SetAside, text("null")},
        {"NaN text", Expect::SetAside,
         text(preferences ? R"({"floats":{"sound":NaN}})" : R"({"sets":[{"rarity":NaN}]})")},
        {"Infinity text", Expect::SetAside,
         text(preferences ? R"({"floats":{"sound":Infinity}})"
                          : R"({"sets":[{"colors":[{"r":-Infinity}]}]})")},
        {"nested 100000 deep", Expect::SetAside,
         text((preferences ? R"({"ints":{"crystals":)" : R"({"sets":)") + deep + "}" +
              (preferences ? "}" : ""))},
        {"over the size cap", Expect::SetAside, bytes([](const std::string& g) {
             // Still valid JSON: the good file with a long string member added.
             return g.substr(0, g.size() - 1) + R"(,"pad":")" +
                    std::string(engine::Preferences::kMaxFileBytes, 'x') + "\"}";
         })},
        {"invalid UTF-8", Expect::SetAside,
         text(preferences ? "{\"strings\":{\"lastsignin\":\"\xC0\xAF\"}}"
                          : "{\"sets\":[],\"name\":\"\xFF\xFE\"}")},
        {"bytes after a NUL", Expect::SetAside,
         bytes([](const std::string& g) { return g + '\0' + "GARBAGE"; })},
        {"a folder in its place", Expect::SetAside,
         [](const std::string& path, const std::string&, FaultyFiles&) {
             // A folder can be made here because the good file is already gone. The file inside
             // lets the test see that the folder was moved with what it held.
             fs::create_directory(path);
             PutBytes(path + "/inside", "kept");
         }},
        {"a symlink in its place", Expect::SetAside,
         [](const std::string& path, const std::string& good, FaultyFiles&) {
             // The link leads to perfectly good text, so what gets it set aside is being a link.
             // The target's name begins with the file's name followed by ".elsewhere", which the
             // search for ".corrupt-" names does not match.
             PutBytes(path + ".elsewhere", good);
             fs::create_symlink(path + ".elsewhere", path);
         }},
        {"members of the wrong type", Expect::ReadLeniently,
         text(preferences ? R"({"ints":{"crystals":"many","level":3},"floats":{"sound":"on"}})"
                          : R"({"sets":[{"colors":"red","rarity":"rare"}]})")},
        {"numbers out of range", Expect::ReadLeniently,
         text(preferences
                  ? R"({"version":1,"ints":{"crystals":-1,"level":3}})"
                  : R"({"sets":[{"colors":[{"r":1e39,"g":0,"b":0,"a":1}],"rarity":4294967296}]})")},
        {"another program's file", Expect::SetAside, text(R"({"theme":"dark"})"), "foreign"},
        {"a number beyond any range", Expect::ReadLeniently,
         text(preferences ? R"({"version":1,"ints":{"crystals":1e999,"level":3}})"
                          : R"({"sets":[{"colors":[{"r":1e999,"g":0,"b":0,"a":1}],"rarity":2}]})")},
        {"a key given twice", Expect::ReadLeniently,
         text(preferences ? R"({"version":1,"ints":{"crystals":5,"crystals":6}})"
                          : R"({"sets":[{"rarity":2,"rarity":3}]})")},
        {"permission denied", Expect::LeftAlone,
         [](const std::string& path, const std::string& good, FaultyFiles& files) {
             // The bytes are good and are written before the fault is armed, so the refused open
             // is the only trouble. The test later expects exactly these bytes to be still there.
             PutBytes(path, good);
             files.FailWhen(FaultyFiles::Op::OpenForReading, path, EACCES);
         }},
        {"a read failing with EIO", Expect::LeftAlone,
         [](const std::string& path, const std::string& good, FaultyFiles& files) {
             // Here the open succeeds and the read after it fails, the other way for a file to be
             // unreadable; the outcome must be the same.
             PutBytes(path, good);
             files.FailWhen(FaultyFiles::Op::Read, path, EIO);
         }},
    };
    // The other preference texts that give a version say 1, so 2 stands for a later one. The paint
    // files get no such row, as their texts here carry no version.
    if (preferences)
        out.push_back({"a newer version", Expect::SetAside,
                       text(R"({"version":2,"ints":{"crystals":28}})"), "newer"});
    return out;
}

// What stands at `path`, byte for byte: a file's bytes, a link's target, a folder's files.
std::string Contents(const std::string& path) {
    // symlink_status looks at the entry itself. The plain status would follow a link and describe
    // its target, and a link set aside could not be told from a copy of the file.
    const fs::file_status status = fs::symlink_status(path);
    if (fs::is_symlink(status)) return "link to " + fs::read_symlink(path).string();
    if (fs::is_directory(status)) {
        std::string out = "folder:";
        for (const auto& e : fs::directory_iterator(path))
            out += " " + e.path().filename().string() + "=" +
                   engine::ReadWholeFile(e.path()).value_or("?");
        return out;
    }
    // Any failed read ends here, not just an absent file, so "<missing>" means that no bytes could
    // be had.
    return engine::ReadWholeFile(path).value_or("<missing>");
}

// Spoils one file at a time while the other two stay good, launches the game on it, checks what it
// said and where the file went, then saves and checks the result. There are 23 rows for each paint
// file and 24 for the preferences, so 70 cases run.
TEST_F(StoredFiles, DamagedUnreadableAndOddFilesAreHandledOneByOne) {
    int tried = 0;
    for (const char* name : {engine::kPreferencesFileName, "PresetPaints", "RandomPaints"}) {
        const bool preferences = std::string(name) == engine::kPreferencesFileName;
        for (const Damage& damage : Damages(preferences)) {
            SCOPED_TRACE(std::string(name) + ": " + damage.name);
            ++tried;
            // Starting over each time also removes the files set aside by the previous row; the
            // count of exactly one below depends on it.
            SaveGoodProgress();
            const std::string path = Path(name);
            const std::string good = Contents(path);
            // Needed for the rows that put a folder or a link here, which cannot be created over
            // an existing file.
            fs::remove(path);
            damage.put(path, good, files_);
            // Taken before the launch, which may move the file to another name.
            const std::string damaged = Contents(path);
            // Drops whatever the good save and the damaging logged, so the single line expected
            // next comes from the launch.
            log_.diagnostics.clear();
            log_.notices.clear();

            Launch();
            ASSERT_EQ(log_.diagnostics.size(), 1u);
            const std::string& line = log_.diagnostics[0];
            EXPECT_NE(line.find(path), std::string::npos) << line;
            const std::vector<std::string> names = Names();
            std::vector<std::string> aside;
            // The name ends in a date and time, so it is matched up to the dash, for example
            // "RandomPaints.corrupt-".
            for (const std::string& n : names)
                if (n.rfind(std::string(name) + "." + damage.kept + "-", 0) == 0)
                    aside.push_back(n);

            switch (damage.expect) {
                case Expect::SetAside:
                    ASSERT_EQ(aside.size(), 1u);
                    EXPECT_NE(line.find(aside[0]), std::string::npos) << line;
                    EXPECT_EQ(Contents(Path(aside[0])), damaged);
                    // Equal lists mean that the one line was also raised as a notice. A file read
                    // leniently gets a diagnostics line but no notice.
                    EXPECT_EQ(log_.notices, log_.diagnostics);
                    break;
                case Expect::ReadLeniently:
                    EXPECT_TRUE(aside.empty());
                    EXPECT_TRUE(log_.notices.empty());
                    // The values that could not be taken as they stand must not reach the game:
                    // stored crystals of -1 may not show up as -1. For the colours, 1e39 lies
                    // beyond a float, whose largest value is about 3.4e38, and 1e999 beyond a
                    // double as well.
                    EXPECT_GE(TwirlixGame::Crystals(), 0);
                    EXPECT_LE(TwirlixGame::CurrentLevel(), kMaxStoredLevel);
                    break;
                case Expect::LeftAlone:
                    EXPECT_TRUE(aside.empty());
                    EXPECT_EQ(log_.notices, log_.diagnostics);
                    // One unreadable file is enough to stop saving altogether, even when it is a
                    // paint file and the preferences were read without trouble.
                    EXPECT_TRUE(Prefs().ReadOnly());
                    if (preferences) {
                        EXPECT_EQ(TwirlixGame::Crystals(), 0);  // plays on defaults
                    }
                    break;
            }

            // The next save writes a good file, except over one that could not be read.
            const bool saved = SaveAndWait();
            engine::ClosePlayerData();
            // The fault has to stay armed through the save above, which must meet the same
            // unreadable file, and has to be gone before the file is read back below.
            files_.Clear();
            if (damage.expect == Expect::LeftAlone) {
                EXPECT_FALSE(saved);
                EXPECT_EQ(Contents(path), good);
                // The remaining checks are about a rewritten file, and this one must not have been
                // rewritten.
                continue;
            }
            EXPECT_TRUE(saved);
            const StoredFile written =
                engine::ReadStoredFile(path, engine::Preferences::kMaxFileBytes);
            ASSERT_EQ(written.state, StoredFile::State::Read);
            std::string why, problems;
            if (preferences) {
                // A separate object parses the text, so the check does not lean on what Prefs()
                // still holds in memory.
                engine::Preferences check;
                const engine::Outcome<void> loaded = check.LoadText(written.text, &problems);
                EXPECT_TRUE(loaded) << loaded.Reason();
            } else {
                EXPECT_TRUE(TwirlixGame::RodPaintsData::FromJson(written.text, &why, &problems))
                    << why;
            }
            // A file read leniently must not pass its oddities on: the version just written has to
            // load without a single remark.
            EXPECT_EQ(problems, "");
        }
    }
    std::printf("[ figures  ] %d damaged, odd or unreadable stored files tried\n", tried);
}

}  // namespace

namespace {

// A folder given with --data-dir may hold the player's own files: a launch and a save there
// clear only the temporaries of the game's own files and keep another program's
// preferences.json aside rather than writing over it.
TEST_F(StoredFiles, ALaunchInAFolderOfOtherFilesTouchesOnlyWhatIsItsOwn) {
    fs::create_directories(folder_);
    // Near misses that must survive: a bare ".tmp" of an unknown file, temporaries whose ending or
    // owner is not the game's, and one that starts like the game's own but goes on with ".bak".
    const std::vector<std::string> theirs = {"notes.tmp", "thesis.docx.tmp-2024-01",
                                             "notes.tmp-12-3", "PresetPaints.tmp-9-1.bak"};
    for (const std::string& name : theirs) PutBytes(Path(name), "the player's " + name);
    // These must all be gone after the launch. They cover a temporary with numbers after ".tmp"
    // and one without, and names that belong to the game besides its three stored files.
    for (const char* name :
         {"PresetPaints.tmp-12-3", "RandomPaints.tmp", "preferences.json.tmp-4-5",
          "shared.png.tmp-7-1", "DesignerPresetPaints.unsaved.tmp-2-2"})
        PutBytes(Path(name), "left by a killed game");
    const std::string foreign = R"({"theme":"dark"})";
    PutBytes(Path(engine::kPreferencesFileName), foreign);

    Launch();
    ASSERT_EQ(log_.notices.size(), 1u);
    EXPECT_NE(log_.notices[0].find("is not this game's"), std::string::npos) << log_.notices[0];
    EXPECT_EQ(log_.diagnostics, log_.notices);
    TwirlixGame::SetCrystals(5);
    ASSERT_TRUE(testing_support::SaveAndWait());

    // The whole listing is compared, so a temporary that was left, a file of the player's that was
    // removed and a stray new file would each fail the test.
    std::vector<std::string> expected = theirs;
    expected.insert(expected.end(), {"PresetPaints", "RandomPaints", engine::kPreferencesFileName});
    std::string keptAs;
    // The kept name holds a date and time that the test does not predict, so it is looked up by
    // its beginning and then added to the expected names.
    for (const std::string& name : Names())
        if (name.rfind(std::string(engine::kPreferencesFileName) + ".foreign-", 0) == 0)
            keptAs = name;
    ASSERT_FALSE(keptAs.empty());
    EXPECT_NE(log_.notices[0].find(keptAs), std::string::npos) << log_.notices[0];
    EXPECT_EQ(Contents(Path(keptAs)), foreign);
    expected.push_back(keptAs);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    for (const std::string& name : theirs) EXPECT_EQ(Contents(Path(name)), "the player's " + name);
}

}  // namespace

namespace {

// The lock holds on the folder the game opened, not on its path. Once that folder is gone from
// the path, a save there would recreate a folder the player deleted or write over what another
// game now keeps in its place: the game stops saving and says so once.
TEST_F(StoredFiles, AFolderDeletedOrReplacedMidRunIsNoLongerWritten) {
    // Filled by the third case, which captures it by reference, and closed at the end of the loop.
    // -1 means that no second game holds a lock.
    int otherLock = -1;
    const struct {
        const char* name;
        std::function<void(const std::string& folder)> act;
        const char* said;
    } cases[] = {
        {"deleted", [](const std::string& f) { fs::remove_all(f); },
         "was deleted or moved away while the game ran"},
        {"moved away", [](const std::string& f) { fs::rename(f, f + ".old"); },
         "was deleted or moved away while the game ran"},
        {"deleted, and a second game made and took a new one",
         [&](const std::string& f) {
             // The path exists again afterwards but leads to a different folder. That the lock can
             // be taken here, while the first game still holds its own, shows that the two are not
             // the same folder.
             fs::remove_all(f);
             fs::create_directories(f);
             ASSERT_EQ(engine::RealFileSystem().LockFolder(f, otherLock), 0);
             PutBytes(f + "/" + engine::kPreferencesFileName,
                      R"({"version":1,"ints":{"crystals":7}})");
         },
         "was replaced by another folder while the game ran"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGoodProgress();
        Launch();
        c.act(folder_);
        // What the act left behind is recorded now, as the game must leave precisely that. In the
        // first two cases the path is gone and has to stay gone.
        const bool there = fs::exists(folder_);
        const std::vector<std::string> before = there ? Names() : std::vector<std::string>{};
        const std::string prefsBefore = Contents(Path(engine::kPreferencesFileName));
        log_.diagnostics.clear();
        log_.notices.clear();

        TwirlixGame::SetCrystals(99);
        // Three attempts to write follow one another, two saves and a flush, and the count below
        // allows one notice for all of them.
        EXPECT_FALSE(testing_support::SaveAndWait());
        EXPECT_FALSE(Prefs().Flush());  // nor the end of the frame
        EXPECT_FALSE(testing_support::SaveAndWait());
        EXPECT_TRUE(Prefs().ReadOnly());
        ASSERT_EQ(log_.notices.size(), 1u);
        EXPECT_NE(log_.notices[0].find(folder_ + " " + c.said), std::string::npos)
            << log_.notices[0];
        EXPECT_NE(log_.notices[0].find("not saved"), std::string::npos) << log_.notices[0];
        engine::ClosePlayerData();
        EXPECT_EQ(fs::exists(folder_), there);
        if (there) {
            EXPECT_EQ(Names(), before);
            EXPECT_EQ(Contents(Path(engine::kPreferencesFileName)), prefsBefore);
        }
        // Gives the second game's lock back before the next round starts a game at the same path.
        if (otherLock >= 0) engine::RealFileSystem().Close(otherLock);
        otherLock = -1;
        fs::remove_all(folder_ + ".old");
    }
}

// A second game on a folder another game holds saves nothing, and so must not change anything
// there either: what it cannot use stays where it is, for the first game to deal with.
TEST_F(StoredFiles, ASecondGameLeavesDamagedFilesInTheFirstGamesFolderAlone) {
    SaveGoodProgress();
    // Each of these would be set aside by a game that held the folder: broken JSON, another
    // program's object and an array at the top.
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {engine::kPreferencesFileName, "{oops"},
        {"PresetPaints", R"({"theme":"dark"})"},
        {"RandomPaints", "[1,2]"},
    };
    for (const auto& [name, bytes] : damaged) PutBytes(Path(name), bytes);
    const std::vector<std::string> before = Names();
    int firstGame = -1;
    // Plays the first game by taking the lock directly. This works because SaveGoodProgress closed
    // the player data, and it has to happen before the launch, which must find the folder taken.
    ASSERT_EQ(engine::RealFileSystem().LockFolder(folder_, firstGame), 0);
    log_.notices.clear();

    Launch();
    EXPECT_TRUE(Prefs().ReadOnly());
    EXPECT_FALSE(testing_support::SaveAndWait());
    engine::ClosePlayerData();
    engine::RealFileSystem().Close(firstGame);

    EXPECT_EQ(Names(), before);
    for (const auto& [name, bytes] : damaged) EXPECT_EQ(Contents(Path(name)), bytes) << name;
    ASSERT_EQ(log_.notices.size(), 4u);  // the folder in use, then each file
    // Starts at 1 because the first notice is about the folder being in use; the three after it
    // are about the files.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_NE(log_.notices[i].find("left it in place"), std::string::npos) << log_.notices[i];
}

// The window tells the player in a sentence what became of their progress; the path and the
// reason, which mean nothing to a player, stay in the diagnostics for whoever looks into it.
TEST_F(StoredFiles, TheWindowSaysWhatBecameOfTheProgressAndTheLogSaysWhy) {
    const struct {
        const char* name;
        const char* file;  ///< nullptr: the folder is held by a second game instead
        const char* bytes;
        const char* shown;
        const char* logged;  ///< in the diagnostics line, besides the folder
    } cases[] = {
        {"damaged progress", engine::kPreferencesFileName, "{oops",
         "YOUR SAVED PROGRESS IS DAMAGED. THE OLD PROGRESS WAS KEPT ASIDE, AND THE GAME STARTS "
         "AFRESH.",
         "preferences.json.corrupt-"},
        {"progress of a newer version", engine::kPreferencesFileName,
         R"({"version":2,"ints":{"crystals":28}})",
         "YOUR SAVED PROGRESS IS FROM A NEWER VERSION OF THE GAME. THE OLD PROGRESS WAS KEPT "
         "ASIDE, AND THE GAME STARTS AFRESH.",
         "preferences.json.newer-"},
        {"damaged paint sets", "RandomPaints", "[1,2]",
         "YOUR SAVED PAINT SETS ARE DAMAGED. THE OLD SETS WERE KEPT ASIDE; PLAYING WITH THE "
         "DEFAULT SETS.",
         "RandomPaints.corrupt-"},
        {"a second game on the folder", nullptr, "", engine::kInUseShown,
         "is in use by another Twirlix"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaveGoodProgress();
        int firstGame = -1;
        // A row either damages a file or holds the folder, not both, so exactly one sentence is
        // expected for the player.
        if (c.file) {
            PutBytes(Path(c.file), c.bytes);
        } else {
            ASSERT_EQ(engine::RealFileSystem().LockFolder(folder_, firstGame), 0);
        }
        // Takes and drops the notices still waiting from earlier, since the list taken after the
        // launch is compared as a whole.
        engine::TakePendingNotices();
        log_.diagnostics.clear();

        Launch();
        const std::vector<std::string> shown = engine::TakePendingNotices();
        engine::ClosePlayerData();
        if (firstGame >= 0) engine::RealFileSystem().Close(firstGame);
        EXPECT_EQ(shown, std::vector<std::string>{c.shown});
        ASSERT_EQ(log_.diagnostics.size(), 1u);
        EXPECT_NE(log_.diagnostics[0].find(folder_), std::string::npos) << log_.diagnostics[0];
        EXPECT_NE(log_.diagnostics[0].find(c.logged), std::string::npos)
            << log_.diagnostics[0] << " lacks " << c.logged;
    }
}

}  // namespace

namespace {

// A data folder that cannot be made is named with the step that failed and why.
TEST_F(StoredFiles, AFolderThatCannotBeMadeSaysWhy) {
    // `put` sets up the obstacle and returns the folder the game is to open. That is `base` itself
    // except in the second case, where the folder asked for lies below the obstacle.
    const struct {
        const char* name;
        std::function<std::string(const std::string& base, FaultyFiles& files)> put;
        std::string said;  ///< after the folder's path, in brackets
    } cases[] = {
        {"a file in its place",
         [](const std::string& base, FaultyFiles&) {
             PutBytes(base, "a file");
             return base;
         },
         ": something other than a folder is there"},
        {"a file in a parent's place",
         [](const std::string& base, FaultyFiles&) {
             PutBytes(base, "a file");
             // The parent is a plain file, so the system refuses the path with "Not a directory",
             // whereas the first case finds something standing at the path itself.
             return base + "/inside";
         },
         ": Not a directory"},
        {"no permission",
         [](const std::string& base, FaultyFiles& files) {
             // The refusal is injected rather than set up with folder permissions, so it also
             // happens when the tests run as root.
             files.FailWhen(FaultyFiles::Op::MakeFolder, base, EACCES);
             return base;
         },
         ": Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        const std::string folder = c.put(folder_, files_);
        engine::SetPersistentDataFolderOverride(folder);
        log_.notices.clear();
        Launch();
        files_.Clear();
        EXPECT_TRUE(Prefs().ReadOnly());
        ASSERT_EQ(log_.notices.size(), 1u);
        // The folder appears twice in the line: first as the data folder asked for, then in
        // brackets as the path at which making it failed, followed by the reason.
        EXPECT_NE(log_.notices[0].find("cannot create the data folder " + folder + " (" + folder +
                                       c.said + ")"),
                  std::string::npos)
            << log_.notices[0];
        engine::ClosePlayerData();
        fs::remove_all(folder_);
    }
    // Puts the fixture's own folder back, so that TearDown starts from the setting SetUp made.
    engine::SetPersistentDataFolderOverride(folder_);
}

}  // namespace
