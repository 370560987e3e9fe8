/*
 * Checks that the player's progress survives saving, loading and damage on disk. Numbers live in a
 * preferences store and paint sets in two JSON files, one for presets and one for random sets, all
 * inside a temporary folder made for each test. A typical test changes the game's state or writes
 * a file by hand, runs LoadData or SaveAndWait, and then compares the lists in memory, the raw
 * file text and the captured log. The JSON builders at the top spell the expected bytes, and their
 * in-memory counterparts let loaded lists be compared by short names. Failing writes are produced
 * by a file system wrapper that is installed for one scope. The order is load, change, save, and a
 * renewed game before a second load, so that values come from disk and not from memory.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/records.h"
#include "game/stored_values.h"
#include "game/twirlix_game.h"
#include "platform/curve.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "platform/world.h"
#include "shop/paint_screens.h"
#include "support/bare_game.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"
#include "support/saving.h"
#include "support/sim_disk.h"

using engine::Color;
using engine::Prefs;
using testing_support::FaultyFiles;
using testing_support::SaveAndWait;
using testing_support::UsingFiles;
namespace fs = std::filesystem;

using testing_support::LocalNoon;

namespace {

// Builds a grey: one text serves for red, green and blue. The numbers are passed as text so that a
// test controls the exact digits in the file, such as 0.24705882, with no float formatting in
// between.
std::string ColorJson(const std::string& rgb, const std::string& a = "1") {
    return R"({"r":)" + rgb + R"(,"g":)" + rgb + R"(,"b":)" + rgb + R"(,"a":)" + a + "}";
}

std::string SetJson(const std::vector<std::string>& colors, int rarity) {
    std::string out = R"({"colors":[)";
    for (size_t i = 0; i < colors.size(); ++i) out += (i ? "," : "") + colors[i];
    return out + R"(],"rarity":)" + std::to_string(rarity) + "}";
}

// Eleven colours is the length of the default set too, so these sets differ from it in values and
// not in shape.
std::string UniformSetJson(const std::string& rgb, int rarity) {
    return SetJson(std::vector<std::string>(11, ColorJson(rgb)), rarity);
}

// An empty list gives {"sets":[]}, which is a different input from a file that does not exist.
std::string FileJson(const std::vector<std::string>& sets) {
    std::string out = R"({"sets":[)";
    for (size_t i = 0; i < sets.size(); ++i) out += (i ? "," : "") + sets[i];
    return out + "]}";
}

// The saved form of a default-constructed RodPaintSet: eleven greys in runs of three, three, three
// and two, with rarity 0. A change to that constructor's colours must be repeated here.
const std::string kDefaultSet =
    SetJson({ColorJson("0.24705882"), ColorJson("0.24705882"), ColorJson("0.24705882"),
             ColorJson("0.7921569"), ColorJson("0.7921569"), ColorJson("0.7921569"),
             ColorJson("0.5803922"), ColorJson("0.5803922"), ColorJson("0.5803922"),
             ColorJson("0.9137255"), ColorJson("0.9137255")},
            0);
// The saved form of RodPaintSet::Locked(). Its colours and rarity must stay in step with that
// function, because the pruning tests put one in memory and look for the other on disk.
const std::string kPlaceholder = UniformSetJson("0.3", 0);
// Pairs with Uniform(0.5f, PaintSetRarity::rare), as rarity 2 is rare; the next constant pairs
// with 0.25f and legendary, which is 4. Both greys are exact in binary, so the text and the float
// are the same value.
const std::string kBoughtA = UniformSetJson("0.5", 2);
const std::string kBoughtB = UniformSetJson("0.25", 4);

// Makes a new object on each call, so two equal sets never share a pointer and have to be compared
// with SameSet.
std::shared_ptr<RodPaintSet> Uniform(float v, PaintSetRarity rarity) {
    return std::make_shared<RodPaintSet>(std::vector<Color>(11, Color(v, v, v, 1)), rarity);
}

// Names the sets of a list so whole lists compare in one expectation.
std::vector<std::string> Names(const PaintSetList& sets) {
    // Adding a set here lets further tests name it. The entries must differ from each other in
    // colour or rarity, since the loop below does not stop at a match and the last one would win.
    const std::pair<std::string, std::shared_ptr<RodPaintSet>> known[] = {
        {"default", std::make_shared<RodPaintSet>()},
        {"placeholder", RodPaintSet::Locked()},
        {"A", Uniform(0.5f, PaintSetRarity::rare)},
        {"B", Uniform(0.25f, PaintSetRarity::legendary)},
    };
    std::vector<std::string> out;
    for (const auto& set : sets) {
        // A set that matches no known one stays "?", which some tests expect on purpose for a set
        // whose rarity or colour was lost.
        std::string name = "?";
        for (const auto& [n, k] : known)
            if (SameSet(set, k)) name = n;
        out.push_back(name);
    }
    return out;
}

using NameList = std::vector<std::string>;

// Gives each test its own data folder, an open preferences store, a clock fixed at noon on 10
// March 2026 and a fresh game. The tests reach the paint files by path, so the file names below
// must be those the game uses.
class ProgressStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp needs the name to end in six X characters and overwrites them in place, which is
        // why the path is copied into a writable string first.
        std::string pattern = (fs::temp_directory_path() / "twirlix-progress-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        // The override comes before the store is opened and the game is made, so both work in the
        // temporary folder and not in the real data folder.
        engine::SetPersistentDataFolderOverride(folder_);
        Prefs().Open(PrefsPath());
        clock_.Set(LocalNoon(2026, 3, 10));
        testing_support::FreshGame();
    }
    // Undoes SetUp with the users of the folder first: the game goes, the store closes, and the
    // folder is deleted last.
    void TearDown() override {
        testing_support::DropGame();
        Prefs().Close();
        engine::SetPersistentDataFolderOverride("");
        fs::remove_all(folder_);
    }

    std::string PrefsPath() const { return folder_ + "/prefs.json"; }
    std::string PresetPath() const { return folder_ + "/PresetPaints"; }
    std::string RandomPath() const { return folder_ + "/RandomPaints"; }
    // A file that cannot be read gives "<missing>", so a comparison fails with a readable text
    // instead of throwing.
    std::string Read(const std::string& path) const {
        return engine::ReadWholeFile(path).value_or("<missing>");
    }
    // ASSERT_TRUE returns from this helper alone. A failed write marks the test as failed, but the
    // calling test runs on.
    void Write(const std::string& path, const std::string& text) const {
        ASSERT_TRUE(engine::WriteFileAtomic(path, text));
    }
    // Files in the data folder whose names start with `prefix` and go on past it.
    std::vector<std::string> AsideCopies(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder_)) {
            const std::string name = entry.path().filename().string();
            // The dot after the prefix leaves out the file itself: "RandomPaints" is skipped and
            // "RandomPaints.foreign-..." is taken. Calling rfind from position 0 is a starts-with
            // test.
            if (name.size() > prefix.size() && name.rfind(prefix + ".", 0) == 0)
                out.push_back(name);
        }
        return out;
    }

    std::string folder_;
    testing_support::TestClock clock_;
    testing_support::LogCapture log_;
};

// A loaded game scene whose TwirlixGame has started.
struct LiveGame {
    engine::World world;
    TwirlixGame* game = nullptr;
    // Needs a current bare game, which the fixture makes. The curve is assigned after the
    // component is added and before the first frame, so it is in place when that frame starts the
    // component.
    explicit LiveGame(engine::Curve curve) {
        world.SetContext(&testing_support::CurrentBareGame()->game);
        engine::World::SetCurrent(&world);
        game = world.CreateObject("Game").Add<TwirlixGame>();
        game->levelPaintSetsCurve = std::move(curve);
        world.Frame(0.02);
    }
    // The body runs before the members are destroyed, so the current world is already the bare
    // game's again when this one goes away, and no pointer to a dead world remains.
    ~LiveGame() { engine::World::SetCurrent(&testing_support::CurrentBareGame()->world); }
};

// Starts from an empty folder and an empty store. Neither list comes back empty: the presets hold
// the default set and the random list holds the placeholder.
TEST_F(ProgressStoreTest, FirstLaunchLoadsDefaults) {
    TwirlixGame::LoadData();
    EXPECT_EQ(TwirlixGame::Crystals(), 0);
    EXPECT_EQ(TwirlixGame::CurrentLevel(), 1);
    EXPECT_EQ(TwirlixGame::Highscore(), 0);
    EXPECT_EQ(TwirlixGame::Travelled(), 0);
    EXPECT_EQ(TwirlixGame::NextFreeSet(), 0);
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), 0);
    EXPECT_EQ(Names(TwirlixGame::PresetPaints()), (NameList{"default"}));
    EXPECT_EQ(Names(TwirlixGame::RandomPaints()), (NameList{"placeholder"}));
    // Loading must not store a distance for a new player. The test of older saves below shows when
    // the key is written.
    EXPECT_FALSE(Prefs().HasKey("travelled"));
    EXPECT_TRUE(log_.diagnostics.empty());
}

TEST_F(ProgressStoreTest, FirstSaveWritesTheExactFiles) {
    TwirlixGame::LoadData();
    SaveAndWait();
    EXPECT_EQ(Read(PresetPath()), FileJson({kDefaultSet}));
    EXPECT_EQ(Read(RandomPath()), FileJson({kPlaceholder}));
    // The same content as above, written out by hand, so that a mistake in the JSON helpers cannot
    // hide a change of the file format.
    EXPECT_EQ(Read(PresetPath()), R"({"sets":[{"colors":[)"
                                  R"({"r":0.24705882,"g":0.24705882,"b":0.24705882,"a":1},)"
                                  R"({"r":0.24705882,"g":0.24705882,"b":0.24705882,"a":1},)"
                                  R"({"r":0.24705882,"g":0.24705882,"b":0.24705882,"a":1},)"
                                  R"({"r":0.7921569,"g":0.7921569,"b":0.7921569,"a":1},)"
                                  R"({"r":0.7921569,"g":0.7921569,"b":0.7921569,"a":1},)"
                                  R"({"r":0.7921569,"g":0.7921569,"b":0.7921569,"a":1},)"
                                  R"({"r":0.5803922,"g":0.5803922,"b":0.5803922,"a":1},)"
                                  R"({"r":0.5803922,"g":0.5803922,"b":0.5803922,"a":1},)"
                                  R"({"r":0.5803922,"g":0.5803922,"b":0.5803922,"a":1},)"
                                  R"({"r":0.9137255,"g":0.9137255,"b":0.9137255,"a":1},)"
                                  R"({"r":0.9137255,"g":0.9137255,"b":0.9137255,"a":1})"
                                  R"(],"rarity":0}]})");
    EXPECT_TRUE(log_.diagnostics.empty());

    // GTEST_SKIP returns from the test, so this stands after the byte comparisons, which have then
    // already run on machines without python3.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed";
    }
    for (const std::string& path : {PresetPath(), RandomPath()}) {
        // json.load raises an error on malformed text, which makes python3 exit with a non-zero
        // status. The single quotes keep a path with spaces as one argument.
        const std::string command =
            "python3 -c \"import json,sys; json.load(open(sys.argv[1]))\" '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << path;
    }
}

TEST_F(ProgressStoreTest, SaveThenLoadKeepsTheProgress) {
    TwirlixGame::LoadData();
    TwirlixGame::SetCrystals(77);
    TwirlixGame::SetCurrentLevel(6);
    TwirlixGame::SetHighscore(321);
    TwirlixGame::SetTravelled(4567);
    // A negative index picks from the random sets. With the two sets assigned below, -2 picks the
    // second, B, as the last expectation of this test confirms.
    TwirlixGame::SetCurrentPaintSet(-2);
    // RandomPaints() returns a reference to the live list, so assigning to the result replaces the
    // game's own random sets.
    TwirlixGame::RandomPaints() = {Uniform(0.5f, PaintSetRarity::rare),
                                   Uniform(0.25f, PaintSetRarity::legendary)};
    SaveAndWait();

    // Renewing the game drops its state in memory, and reopening the store makes it read its file
    // again. Without both steps the expectations could pass on values that never reached the disk.
    testing_support::FreshGame();
    Prefs().Close();
    Prefs().Open(PrefsPath());
    TwirlixGame::LoadData();
    EXPECT_EQ(TwirlixGame::Crystals(), 77);
    EXPECT_EQ(TwirlixGame::CurrentLevel(), 6);
    EXPECT_EQ(TwirlixGame::Highscore(), 321);
    EXPECT_EQ(TwirlixGame::Travelled(), 4567);
    EXPECT_EQ(TwirlixGame::CurrentPaintSet(), -2);
    EXPECT_EQ(Names(TwirlixGame::PresetPaints()), (NameList{"default"}));
    EXPECT_EQ(Names(TwirlixGame::RandomPaints()), (NameList{"A", "B"}));
    EXPECT_TRUE(SameSet(TwirlixGame::GetCurrentSet(), Uniform(0.25f, PaintSetRarity::legendary)));
}

// Saves made before the distance was recorded have a level but no "travelled" key. The first row
// shows the load adding it: the key is absent before and present after, even though the estimate
// is 0. At level 1 there is nothing to estimate, and the key stays absent.
TEST_F(ProgressStoreTest, TravelledIsEstimatedForOlderSaves) {
    struct Case {
        const char* name;
        std::optional<int> level;
        std::optional<int> stored;
        int expected;
        bool keyAfter;
    };
    const Case cases[] = {
        // No route generator is live at start-up, so every level length counts 0.
        {"level 5 without distance", 5, std::nullopt, 0, true},
        {"level 5 with distance 0", 5, 0, 0, true},
        {"level 5 with distance", 5, 123, 123, true},
        {"level 1 with distance 0", 1, 0, 0, true},
        {"level 1 without distance", 1, std::nullopt, 0, false},
        {"new player", std::nullopt, std::nullopt, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::FreshPreferences();
        if (c.level) Prefs().SetInt("level", *c.level);
        if (c.stored) Prefs().SetInt("travelled", *c.stored);
        TwirlixGame::LoadData();
        EXPECT_EQ(TwirlixGame::Travelled(), c.expected);
        EXPECT_EQ(Prefs().HasKey("travelled"), c.keyAfter);
        // A missing key reads as 0, so this also holds for the rows that end without one.
        EXPECT_EQ(Prefs().GetInt("travelled"), c.expected);
    }
}

// A load removes at most one placeholder from a list, and only if something else remains. So A,
// placeholder, placeholder becomes A, placeholder, while a list with the placeholder alone keeps
// it. An empty list is filled again: presets with the default set, random sets with the
// placeholder.
TEST_F(ProgressStoreTest, LoadPrunesPlaceholders) {
    struct Case {
        const char* name;
        // No value means that the file does not exist, as opposed to a file holding an empty list.
        std::optional<std::string> preset;
        std::optional<std::string> random;
        NameList presetAfter;
        NameList randomAfter;
    };
    const Case cases[] = {
        {"no files", std::nullopt, std::nullopt, {"default"}, {"placeholder"}},
        {"only the placeholder",
         FileJson({kDefaultSet}),
         FileJson({kPlaceholder}),
         {"default"},
         {"placeholder"}},
        {"placeholder and two bought",
         std::nullopt,
         FileJson({kPlaceholder, kBoughtA, kBoughtB}),
         {"default"},
         {"A", "B"}},
        {"one removed per load",
         std::nullopt,
         FileJson({kBoughtA, kPlaceholder, kPlaceholder}),
         {"default"},
         {"A", "placeholder"}},
        {"empty lists", FileJson({}), FileJson({}), {"default"}, {"placeholder"}},
        {"placeholder among presets",
         FileJson({kPlaceholder, kDefaultSet, kBoughtA}),
         std::nullopt,
         {"default", "A"},
         {"placeholder"}},
        {"lone preset placeholder stays",
         FileJson({kPlaceholder}),
         std::nullopt,
         {"placeholder"},
         {"placeholder"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing a file that is not there is no error. The game is not renewed between rows, so
        // this also shows that a load replaces the lists left by the row before.
        fs::remove(PresetPath());
        fs::remove(RandomPath());
        if (c.preset) Write(PresetPath(), *c.preset);
        if (c.random) Write(RandomPath(), *c.random);
        TwirlixGame::LoadData();
        EXPECT_EQ(Names(TwirlixGame::PresetPaints()), c.presetAfter);
        EXPECT_EQ(Names(TwirlixGame::RandomPaints()), c.randomAfter);
    }
    EXPECT_TRUE(log_.diagnostics.empty());
}

// Saving prunes by the same rule as loading. The first placeholder goes and the order of the rest
// is kept: placeholder, A, placeholder is written as A, placeholder.
TEST_F(ProgressStoreTest, SavePrunesPlaceholders) {
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<RodPaintSet>> random;
        std::string expected;
    };
    // A function and not a shared value, so that each row owns a set of its own.
    const auto a = [] { return Uniform(0.5f, PaintSetRarity::rare); };
    const Case cases[] = {
        {"lone placeholder", {RodPaintSet::Locked()}, FileJson({kPlaceholder})},
        {"placeholder before a set", {RodPaintSet::Locked(), a()}, FileJson({kBoughtA})},
        {"one per save",
         {RodPaintSet::Locked(), a(), RodPaintSet::Locked()},
         FileJson({kBoughtA, kPlaceholder})},
        {"no placeholder", {a()}, FileJson({kBoughtA})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwirlixGame::SetPresetPaints({std::make_shared<RodPaintSet>()});
        TwirlixGame::SetRandomPaints(c.random);
        SaveAndWait();
        EXPECT_EQ(Read(RandomPath()), c.expected);
        EXPECT_EQ(Read(PresetPath()), FileJson({kDefaultSet}));
    }

    // Two placeholders on disk: the load removes one, the next save the other.
    Write(RandomPath(), FileJson({kPlaceholder, kPlaceholder, kBoughtA}));
    // Leaves the placeholder and A in memory; the save that follows drops the remaining
    // placeholder, so the file ends with A alone.
    TwirlixGame::LoadData();
    SaveAndWait();
    EXPECT_EQ(Read(RandomPath()), FileJson({kBoughtA}));
}

// The next free set is due at the first level, from the current one on, where the truncated curve
// exceeds the owned presets plus the pending free sets. The result is -1 when there is no such
// level before the curve's last key.
TEST_F(ProgressStoreTest, NextFreeSetIsTheFirstLevelWithASetDue) {
    // Truncates to 1, 1, 2 at levels 3, 4, 5 and stays at 2 up to the last key at 10.
    const engine::Curve curve = engine::Curve::Linear({{1, 1}, {4, 1.9f}, {5, 2.5f}, {10, 2.5f}});
    struct Case {
        int level;
        int owned;
        int pending;
        int expected;
    };
    // With one set owned, levels 3 and 4 truncate to 1 and level 5 to 2, so the answer is 5. One
    // more set pending makes the total 2, which the curve never passes, hence -1. Level 10 gives
    // -1 even with nothing owned, because the last key's level is already outside the search.
    const Case cases[] = {
        {3, 1, 0, 5},  {1, 1, 0, 5}, {5, 1, 0, 5},   {6, 1, 0, 6},   {3, 1, 1, -1},
        {3, 2, 0, -1}, {1, 0, 0, 1}, {10, 0, 0, -1}, {12, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "level " << c.level << " owned " << c.owned << " pending " << c.pending);
        testing_support::FreshGame();
        TwirlixGame::SetCurrentLevel(c.level);
        PaintSetList owned;
        // Each set gets its own grey, so no two of them are equal.
        for (int i = 0; i < c.owned; ++i)
            owned.push_back(Uniform(0.1f * i, PaintSetRarity::common));
        TwirlixGame::SetPresetPaints(owned);
        TwirlixGame::SetFreeSetsAvailable(c.pending);
        // The live scene supplies the curve and must exist while the save runs, since the save
        // works out the value. It goes away at the end of each row.
        LiveGame live(curve);
        SaveAndWait();
        EXPECT_EQ(TwirlixGame::NextFreeSet(), c.expected);
        EXPECT_EQ(Prefs().GetInt("nextfreeset"), c.expected);
    }
}

// The curve belongs to the live game object. With no such object a save has nothing to compute
// from and must leave the stored value as it is.
TEST_F(ProgressStoreTest, NextFreeSetKeepsItsValueOutsideTheGameScene) {
    Prefs().SetInt("nextfreeset", 4);
    TwirlixGame::LoadData();
    SaveAndWait();
    EXPECT_EQ(TwirlixGame::NextFreeSet(), 4);
    EXPECT_EQ(Prefs().GetInt("nextfreeset"), 4);

    {
        // On this curve level 5 gives about 1.86 and level 6 about 2.07. With one set owned, level
        // 6 is therefore the first one due, which differs from the 4 stored above.
        LiveGame live(engine::Curve::Linear({{1, 1}, {8, 2.5f}}));
        SaveAndWait();
    }
    const int fromGame = TwirlixGame::NextFreeSet();
    EXPECT_NE(fromGame, 4);
    // Level 20 lies past the end of the curve and would give -1 if the value were computed again.
    // An unchanged value shows that it was not.
    TwirlixGame::SetCurrentLevel(20);
    SaveAndWait();
    EXPECT_EQ(TwirlixGame::NextFreeSet(), fromGame);
    EXPECT_EQ(Prefs().GetInt("nextfreeset"), fromGame);
}

TEST_F(ProgressStoreTest, StoredNumbersOutOfRangeAreMendedWithADiagnostic) {
    const std::string today = engine::FormatDateTime(engine::Today());
    struct Case {
        const char* key;
        int stored;
        int loaded;
        // Runs the code that reads the key and returns what the game then holds, because the keys
        // are read at different moments: by a load, by the day check, by a getter or by the
        // Records component.
        std::function<int()> read;
    };
    const auto loaded = [](const std::function<int()>& get) {
        // The getter is captured by copy. The parameter refers to a temporary that is gone by the
        // time the returned function runs.
        return [get] {
            TwirlixGame::LoadData();
            return get();
        };
    };
    // The roll counter is read by the day check, which start-up and the shop run.
    const auto checked = [](const std::function<int()>& get) {
        return [get] {
            TwirlixGame::CheckDate();
            return get();
        };
    };
    // Builds a world with one Records component for each read and runs a frame so that it picks up
    // the stored values. The field is copied out before the world is destroyed.
    const auto records = [](int Records::*field) {
        return [field] {
            engine::World world;
            world.SetContext(&testing_support::CurrentBareGame()->game);
            Records* r = world.CreateObject("Records").Add<Records>();
            world.Frame(0.02);
            return r->*field;
        };
    };
    // Most keys are moved to the nearest bound, but "nextfreeset" and "currentpaintset" fall back
    // to 0. Rows where stored and loaded are equal sit on or inside the limits and must stay
    // silent; -1 is a valid "nextfreeset", meaning that none is due. The smallest int is written
    // as -2147483647 - 1 because 2147483648 does not fit an int literal.
    const Case cases[] = {
        {"crystals", -1, 0, loaded(TwirlixGame::Crystals)},
        {"crystals", 2147483647, 1000000000, loaded(TwirlixGame::Crystals)},
        {"crystals", 1000000000, 1000000000, loaded(TwirlixGame::Crystals)},
        {"level", -5, 1, loaded(TwirlixGame::CurrentLevel)},
        {"level", 0, 1, loaded(TwirlixGame::CurrentLevel)},
        {"level", 2147483647, 1000000, loaded(TwirlixGame::CurrentLevel)},
        {"highscore", -3, 0, loaded(TwirlixGame::Highscore)},
        {"highscore", 2147483647, 1000000000, loaded(TwirlixGame::Highscore)},
        {"travelled", -1, 0, loaded(TwirlixGame::Travelled)},
        {"travelled", 2147483647, 1000000000, loaded(TwirlixGame::Travelled)},
        {"nextfreeset", -2, 0, loaded(TwirlixGame::NextFreeSet)},
        {"nextfreeset", 2000000, 0, loaded(TwirlixGame::NextFreeSet)},
        {"nextfreeset", -1, -1, loaded(TwirlixGame::NextFreeSet)},
        // Any index within the bound selects a set, the wheel wrapping it; beyond, the default.
        {"currentpaintset", -10000000, -10000000, loaded(TwirlixGame::CurrentPaintSet)},
        {"currentpaintset", 10000000, 10000000, loaded(TwirlixGame::CurrentPaintSet)},
        {"currentpaintset", -2147483647 - 1, 0, loaded(TwirlixGame::CurrentPaintSet)},
        {"currentpaintset", 2147483645, 0, loaded(TwirlixGame::CurrentPaintSet)},
        {"currentpaintset", 10000001, 0, loaded(TwirlixGame::CurrentPaintSet)},
        {"rollstoday", 2147483647, 1000000, checked(TwirlixGame::RollsToday)},
        {"rollstoday", -4, 0, checked(TwirlixGame::RollsToday)},
        {"freesetsavailable", -1, 0, TwirlixGame::FreeSetsAvailable},
        {"freesetsavailable", 2147483647, 10000, TwirlixGame::FreeSetsAvailable},
        {"records_maxdistance", -7, 0, records(&Records::maxDistance)},
        {"records_maxmultiplier", 2147483647, 1000000000, records(&Records::maxMultiplier)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        testing_support::FreshPreferences();
        Prefs().Open(PrefsPath());
        testing_support::FreshGame();
        // With today's date as the last sign-in, the day check does not reset the counter.
        // Otherwise "rollstoday" would come back as 0 and the upper bound would go untested.
        Prefs().SetString("lastsignin", today);
        Prefs().SetInt(c.key, c.stored);
        log_.diagnostics.clear();
        EXPECT_EQ(c.read(), c.loaded);
        const bool mended = c.loaded != c.stored;
        // An ASSERT, because the first entry is read next.
        ASSERT_EQ(log_.diagnostics.size(), mended ? 1u : 0u);
        if (mended) {
            EXPECT_NE(log_.diagnostics[0].find(std::string("\"") + c.key + "\""),
                      std::string::npos);
            // The mended value is written back to the store, which is why the second read finds
            // nothing to report.
            EXPECT_EQ(Prefs().GetInt(c.key), c.loaded);  // and said only once
            c.read();
            EXPECT_EQ(log_.diagnostics.size(), 1u);
        }
    }
    // The volume is a float between silence and full.
    for (const float stored : {5.0f, -1.0f}) {
        Prefs().SetFloat("sound", stored);
        log_.diagnostics.clear();
        // Before a double colon, name lookup skips variables, so stored::kSound is found although
        // the loop variable is also called stored. The value 5 becomes 1 and -1 becomes 0.
        EXPECT_EQ(ReadStoredFloat(stored::kSound), stored > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(log_.diagnostics.size(), 1u);
    }
}

// The setter accepts values above the limit that a load applies, so the sums themselves have to
// stop at the largest int, 2147483647, and not wrap to a negative number.
TEST_F(ProgressStoreTest, SumsOnStoredValuesHoldAtTheLimitInsteadOfOverflowing) {
    TwirlixGame::LoadData();
    TwirlixGame::SetCrystals(2147483647);
    TwirlixGame::StartLevel(TwirlixGame::CurrentLevel() + 1);  // the new level's bonus
    EXPECT_EQ(TwirlixGame::Crystals(), 2147483647);
    TwirlixGame::DoubleReward();
    EXPECT_EQ(TwirlixGame::Crystals(), 2147483647);
    EXPECT_EQ(TwirlixGame::CrystalsThisSession(), 2147483647);
    TwirlixGame::SetRollsToday(2147483647);
    // The cost is 40 plus 10 for each roll, which is far beyond an int for this many rolls, so the
    // result stays at the largest one.
    EXPECT_EQ(TwirlixGame::RandomPaintCost(), 2147483647);
    EXPECT_TRUE(SaveAndWait());
    EXPECT_NE(Read(PrefsPath()).find("\"crystals\":2147483647"), std::string::npos);
}

// A stored date that differs from today resets the counter, whether it is earlier, later or
// absent. The price shows the counter: three rolls cost 40 + 30 = 70, and none cost 40.
TEST_F(ProgressStoreTest, DateCheckResetsRollsOnANewDay) {
    clock_.Set(LocalNoon(2026, 3, 10));
    // Taken after the clock is set, since Today() follows the test clock.
    const std::string march10 = engine::FormatDateTime(engine::Today());
    struct Case {
        const char* name;
        std::optional<std::string> lastSignIn;
        int day;
        int expected;
    };
    const Case cases[] = {
        {"same day", march10, 10, 3},
        {"next day", march10, 11, 0},
        {"clock set back", march10, 9, 0},
        {"never checked", std::nullopt, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::FreshPreferences();
        testing_support::FreshGame();
        Prefs().SetInt("rollstoday", 3);
        if (c.lastSignIn) Prefs().SetString("lastsignin", *c.lastSignIn);
        clock_.Set(LocalNoon(2026, 3, c.day));
        TwirlixGame::CheckDate();
        EXPECT_EQ(TwirlixGame::RandomPaintCost(), 40 + 10 * c.expected);
        EXPECT_EQ(Prefs().GetInt("rollstoday"), c.expected);
        // The check stores today's date in each case, which is what lets the second check below
        // keep the counter.
        EXPECT_EQ(Prefs().GetString("lastsignin"), engine::FormatDateTime(engine::Today()));
        // A second check the same day keeps the counter.
        TwirlixGame::SetRollsToday(c.expected + 1);
        TwirlixGame::CheckDate();
        EXPECT_EQ(TwirlixGame::RandomPaintCost(), 40 + 10 * (c.expected + 1));
    }
}

TEST_F(ProgressStoreTest, EverySaveLogsOnce) {
    TwirlixGame::LoadData();
    for (int save = 1; save <= 3; ++save) {
        SaveAndWait();
        EXPECT_EQ(log_.CountDebug("Data Saved"), save);
        // Comparing the total as well shows that neither the load nor the save adds another debug
        // line.
        EXPECT_EQ(log_.debug.size(), static_cast<size_t>(save));
    }
}

// Fields are found by name: unknown ones are ignored and missing ones take defaults. A missing
// alpha counts as 1, so that set still equals A, while a missing rarity is not rare and gives "?".
// A wrong type costs a diagnostic and just that part, so a null set becomes the default set and
// the next one still loads.
TEST_F(ProgressStoreTest, PaintFilesAreReadByFieldName) {
    std::string half, noAlpha;
    for (int i = 0; i < 11; ++i) {
        half += (i ? "," : "") + ColorJson("0.5");
        // The std::string wrapper is needed, because two string literals cannot be joined with a
        // plus sign.
        noAlpha += (i ? "," : "") + std::string(R"({"r":0.5,"g":0.5,"b":0.5})");
    }
    struct Case {
        const char* name;
        std::string text;
        NameList loaded;
        bool diagnostic;
    };
    const Case cases[] = {
        {"an unknown member", R"({"sets":[)" + kBoughtA + R"(],"version":3})", {"A"}, false},
        {"a set with an extra member",
         R"({"sets":[{"name":"dusk","colors":[)" + half + R"(],"rarity":2}]})",
         {"A"},
         false},
        {"a set without rarity", R"({"sets":[{"colors":[)" + half + "]}]}", {"?"}, false},
        {"colours without alpha",
         R"({"sets":[{"colors":[)" + noAlpha + R"(],"rarity":2}]})",
         {"A"},
         false},
        {"no sets at all", "{}", {"placeholder"}, false},
        {"sets of the wrong type", R"({"sets":{}})", {"placeholder"}, true},
        {"a set of the wrong type", R"({"sets":[null,)" + kBoughtA + "]}", {"default", "A"}, true},
        {"a rarity of the wrong type",
         R"({"sets":[{"colors":[)" + half + R"(],"rarity":"2"}]})",
         {"?"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whatever the previous row saved. The folder has to be made again at once, because
        // the next write goes into it.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        log_.diagnostics.clear();
        Write(RandomPath(), c.text);
        TwirlixGame::LoadData();
        EXPECT_EQ(Names(TwirlixGame::RandomPaints()), c.loaded);
        EXPECT_TRUE(AsideCopies("RandomPaints").empty());
        EXPECT_EQ(log_.diagnostics.size(), c.diagnostic ? 1u : 0u);
        // The file is kept in the form the game writes.
        EXPECT_TRUE(SaveAndWait());
        // The comparison is with the list in memory, so extra members from the hand-written text
        // are gone after one save.
        EXPECT_EQ(Read(RandomPath()),
                  TwirlixGame::RodPaintsData(TwirlixGame::RandomPaints()).ToJson());
    }
}

// Separates files that are still read from files that are put aside. A bad number or a repeated
// key leaves the file in use, with a diagnostic; a file of another kind, or one nested too deep,
// is kept as a renamed copy and the list starts again from the placeholder.
TEST_F(ProgressStoreTest, PaintFilesSayWhatTheyAreAndOneBadNumberCostsOnlyItsValue) {
    std::string half;
    for (int i = 0; i < 11; ++i) half += (i ? "," : "") + ColorJson("0.5");
    // 1e999 is well-formed JSON but beyond the largest double, which is about 1.8e308.
    const std::string huge = R"({"r":1e999,"g":0.5,"b":0.5,"a":1})";
    struct Case {
        const char* name;
        std::string text;
        NameList loaded;
        const char* aside;  ///< the kept copy's kind, "" when the file is read
        const char* said;
    };
    // In the second row substr cuts off the first of the eleven colours and the huge one takes its
    // place, so the set still has eleven. In the third row the rarity is 0 and then 2, and the
    // match with A shows that the last one counts. The fourth row nests 70 arrays against a limit
    // of 64.
    const Case cases[] = {
        {"another program's file",
         R"({"theme":"dark"})",
         {"placeholder"},
         "foreign",
         "is not this game's"},
        {"a number beyond any range",
         R"({"sets":[)" + kBoughtA + R"(,{"colors":[)" + huge + "," +
             half.substr(half.find("},") + 2) + R"(],"rarity":2}]})",
         {"A", "?"},
         "",
         "beyond any value's range"},
        {"a key given twice",
         R"({"sets":[{"colors":[)" + half + R"(],"rarity":0,"rarity":2}]})",
         {"A"},
         "",
         "\"rarity\" appears twice in one object, and the last is used"},
        {"nested too deep",
         R"({"sets":)" + std::string(70, '[') + std::string(70, ']') + "}",
         {"placeholder"},
         "corrupt",
         "nested deeper than 64"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        log_.diagnostics.clear();
        log_.notices.clear();
        Write(RandomPath(), c.text);
        TwirlixGame::LoadData();
        EXPECT_EQ(Names(TwirlixGame::RandomPaints()), c.loaded);
        ASSERT_EQ(log_.diagnostics.size(), 1u);
        EXPECT_NE(log_.diagnostics[0].find(c.said), std::string::npos) << log_.diagnostics[0];
        const std::vector<std::string> aside = AsideCopies("RandomPaints");
        // A file that was still read gives a diagnostic but no notice, and no copy is made.
        if (std::string(c.aside).empty()) {
            EXPECT_TRUE(aside.empty());
            EXPECT_TRUE(log_.notices.empty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        // The name must begin with the file's own name, a dot, the kind and a dash. What follows
        // the dash is left open.
        EXPECT_EQ(aside[0].rfind("RandomPaints." + std::string(c.aside) + "-", 0), 0u) << aside[0];
        // The copy holds the original text byte for byte, so nothing the player had is lost.
        EXPECT_EQ(Read(folder_ + "/" + aside[0]), c.text);
        EXPECT_EQ(log_.notices, log_.diagnostics);
    }
}

TEST_F(ProgressStoreTest, UnusualButWellFormedFilesLoad) {
    // Rarities beyond the enumeration and short colour lists only come from edited data; they
    // are kept as they are.
    const std::string odd = SetJson({ColorJson("1.0000001"), ColorJson("0", "0")}, 9);
    Write(PresetPath(), FileJson({kDefaultSet, odd}));
    TwirlixGame::LoadData();
    ASSERT_EQ(TwirlixGame::PresetPaints().size(), 2u);
    const auto& set = TwirlixGame::PresetPaints()[1];
    EXPECT_EQ(static_cast<int>(set->Rarity()), 9);
    EXPECT_EQ(set->Colors(),
              (std::vector<Color>{{1.0000001f, 1.0000001f, 1.0000001f, 1}, {0, 0, 0, 0}}));
    SaveAndWait();
    EXPECT_EQ(Read(PresetPath()), FileJson({kDefaultSet, odd}));
    EXPECT_TRUE(log_.diagnostics.empty());
}

// The line of a save that fails says which save it was, so a report from a player tells a
// game over's lost save from a quit's.
TEST_F(ProgressStoreTest, AFailedSaveSaysWhyItWasMade) {
    // Ties each reason to the words that must follow "progress not saved" in the diagnostic.
    struct Case {
        SaveReason reason;
        const char* said;
    };
    const Case cases[] = {
        {SaveReason::LevelStart, "at a level start"}, {SaveReason::GameOver, "at a game over"},
        {SaveReason::Purchase, "after a purchase"},   {SaveReason::Pause, "as the app paused"},
        {SaveReason::Quit, "as the app quit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        testing_support::FreshGame();
        TwirlixGame::LoadData();
        log_.diagnostics.clear();
        // Declared before the scope object that installs it, so it is destroyed after the real
        // file system is back in place.
        FaultyFiles files(engine::RealFileSystem());
        UsingFiles use(files);
        // ENOSPC is the error of a full disk. No save succeeds in this test, so the preset file
        // still has to be written in each row and the fault is met.
        files.FailWhen(FaultyFiles::Op::Write, PresetPath(), ENOSPC);
        EXPECT_FALSE(SaveAndWait(c.reason));
        ASSERT_EQ(log_.diagnostics.size(), 1u);
        EXPECT_NE(log_.diagnostics[0].find(std::string("progress not saved ") + c.said + ": "),
                  std::string::npos)
            << log_.diagnostics[0];
    }
}

TEST_F(ProgressStoreTest, AFailedWriteSaysWhichFileAndKeepsTheOldOnesUntilTheNextSave) {
    TwirlixGame::LoadData();
    ASSERT_TRUE(SaveAndWait());
    // The two rows fail at different stages of a save: the first at a paint file, the second at
    // the preferences store, after the paint files have been written.
    for (const std::string& failing : {RandomPath(), PrefsPath()}) {
        SCOPED_TRACE(failing);
        const std::string oldRandom = Read(RandomPath());
        const std::string oldPrefs = Read(PrefsPath());
        // Both the random list and the crystals are changed, because an unchanged paint file is
        // not written again and the fault on it would never be met.
        TwirlixGame::RandomPaints().push_back(Uniform(0.5f, PaintSetRarity::rare));
        TwirlixGame::SetCrystals(TwirlixGame::Crystals() + 5);
        log_.diagnostics.clear();
        log_.notices.clear();
        log_.debug.clear();
        FaultyFiles files(engine::RealFileSystem());
        {
            UsingFiles use(files);
            files.FailWhen(FaultyFiles::Op::Write, failing, ENOSPC);
            EXPECT_FALSE(SaveAndWait());
            // A failed save holds the store back. Writing it alone could put the new crystal count
            // on disk beside the old paint sets.
            EXPECT_FALSE(Prefs().Flush());  // the end of the frame does not write it either
            // The window shows the first of a run of failures; each save still says its line.
            EXPECT_FALSE(SaveAndWait());
            EXPECT_EQ(log_.diagnostics.size(), 2u);
            EXPECT_EQ(log_.notices.size(), 1u);
            // Drops the line of the second save, so that the checks below deal with one diagnostic
            // and can compare it with the single notice.
            log_.diagnostics.pop_back();
        }
        // The faults are gone by now, but the flag stays set until a save succeeds.
        EXPECT_TRUE(TwirlixGame::LastSaveFailed());
        EXPECT_EQ(log_.CountDebug("Data Saved"), 0);
        ASSERT_EQ(log_.diagnostics.size(), 1u);
        EXPECT_NE(log_.diagnostics[0].find(failing), std::string::npos) << log_.diagnostics[0];
        EXPECT_NE(log_.diagnostics[0].find("previous file was kept"), std::string::npos);
        EXPECT_EQ(log_.notices, log_.diagnostics);
        // When the store is the file that fails, the random paints have already been replaced, so
        // the old text is expected in the other row alone.
        if (failing == RandomPath()) {
            EXPECT_EQ(Read(RandomPath()), oldRandom);
        }
        EXPECT_EQ(Read(PrefsPath()), oldPrefs);
        EXPECT_TRUE(AsideCopies("RandomPaints").empty());

        log_.diagnostics.clear();
        // With the real files back, one ordinary save brings both the paint sets and the store up
        // to date and clears the flag.
        EXPECT_TRUE(SaveAndWait());
        EXPECT_FALSE(TwirlixGame::LastSaveFailed());
        EXPECT_EQ(log_.CountDebug("Data Saved"), 1);
        EXPECT_TRUE(log_.diagnostics.empty());
        EXPECT_NE(Read(PrefsPath()).find("\"crystals\":" + std::to_string(TwirlixGame::Crystals())),
                  std::string::npos);
        EXPECT_EQ(Read(RandomPath()),
                  TwirlixGame::RodPaintsData(TwirlixGame::RandomPaints()).ToJson());
    }
}

TEST_F(ProgressStoreTest, APaintFileIsWrittenUpToWhatTheGameReadsBackAndNeverPastIt) {
    using testing_support::SetsFillingAFileOf;
    // The paint files share the size limit of the preferences file, 4194304 bytes, as the message
    // checked further down shows.
    const std::size_t cap = engine::Preferences::kMaxFileBytes;
    TwirlixGame::LoadData();

    // A set that takes the file to the cap has room; one that takes it a byte past has none.
    for (const std::size_t size : {cap, cap + 1}) {
        SCOPED_TRACE(size);
        // Builds a list whose file has exactly the wanted size, then takes the last set off again,
        // so the question is whether adding that one set would still fit.
        PaintSetList sets = SetsFillingAFileOf(size);
        const std::shared_ptr<RodPaintSet> last = sets.back();
        sets.pop_back();
        TwirlixGame::SetRandomPaints(sets);
        // The first argument chooses the list: false for the random sets, true for the presets.
        EXPECT_EQ(TwirlixGame::PaintFileHasRoomFor(false, last), size == cap);
        TwirlixGame::SetPresetPaints(sets);
        EXPECT_EQ(TwirlixGame::PaintFileHasRoomFor(true, last), size == cap);
    }

    // At the cap the file is written and read back whole.
    TwirlixGame::SetPresetPaints({std::make_shared<RodPaintSet>()});
    TwirlixGame::SetRandomPaints(SetsFillingAFileOf(cap));
    TwirlixGame::SetCrystals(10);
    ASSERT_TRUE(testing_support::SaveAndWait());
    const std::string atCap = Read(RandomPath());
    EXPECT_EQ(atCap.size(), cap);
    const std::size_t count = TwirlixGame::RandomPaints().size();
    // The renewed game has to take the sets from disk, so an equal count means that the file was
    // accepted at exactly the limit.
    testing_support::FreshGame();
    TwirlixGame::LoadData();
    EXPECT_EQ(TwirlixGame::RandomPaints().size(), count);
    EXPECT_TRUE(AsideCopies("RandomPaints").empty());

    // A byte past it is never written: the save fails, says why, and holds the store back, so
    // the crystals stay as stored with the sets the file holds.
    log_.diagnostics.clear();
    TwirlixGame::SetRandomPaints(SetsFillingAFileOf(cap + 1));
    TwirlixGame::SetCrystals(3);
    EXPECT_FALSE(testing_support::SaveAndWait());
    // The refused paint file also blocks the store, and this attempt adds no second diagnostic.
    EXPECT_FALSE(Prefs().Flush());
    ASSERT_EQ(log_.diagnostics.size(), 1u);
    EXPECT_NE(log_.diagnostics[0].find(RandomPath()), std::string::npos) << log_.diagnostics[0];
    EXPECT_NE(log_.diagnostics[0].find("more than the game reads back (4194304)"),
              std::string::npos)
        << log_.diagnostics[0];
    EXPECT_EQ(Read(RandomPath()), atCap);
    EXPECT_NE(Read(PrefsPath()).find("\"crystals\":10"), std::string::npos);
}

TEST_F(ProgressStoreTest, UnchangedPaintFilesAreNotWrittenAgain) {
    TwirlixGame::LoadData();
    ASSERT_TRUE(SaveAndWait());
    // Installed after the first save, so the trace holds the operations of the second one alone.
    FaultyFiles files(engine::RealFileSystem());
    UsingFiles use(files);
    TwirlixGame::SetCrystals(3);
    ASSERT_TRUE(SaveAndWait());
    std::vector<std::string> created;
    // Keeps the file creations from the trace. Just the store's temporary file should appear,
    // since only the crystals changed and neither paint file needs a new copy.
    for (const std::string& op : files.Trace())
        if (op.rfind("create ", 0) == 0) created.push_back(op);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_NE(created[0].find(PrefsPath() + ".tmp-"), std::string::npos) << created[0];
}

}  // namespace
