// Preference store, file helpers, data folders, JSON helpers and local dates.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/app_identity.h"
#include "platform/data_folders.h"
#include "platform/file_system.h"
#include "platform/files.h"
#include "platform/json_text.h"
#include "platform/local_time.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "support/engine_doubles.h"
#include "support/log_capture.h"
#include "support/sim_disk.h"

namespace engine {
namespace {

using testing_support::LogCapture;

namespace fs = std::filesystem;

// Checks that values survive the way from memory to text to disk and back, and that a failure on
// that way never costs the player the old file. The plain tests cover text forms, strict JSON
// reading, folder rules and date sums. The fixture tests work on real files in a temporary folder,
// through a file layer that can be told to fail, with a set clock and a captured log. They depend
// on that shared setup: the clock fixes the names of files set aside, and the log shows what was
// reported. Floats are compared by bit pattern, because == calls 0.0 and -0.0 equal and never
// matches a NaN.
std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

// Seconds since the epoch for a local wall-clock time, so tests hold in any time zone.
std::time_t LocalEpoch(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 23 December 2026 is stored as year 126,
    // month 11.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    // Zero would claim standard time and put summer dates an hour off in zones that change their
    // clocks.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

// Lists bare names, without descending into subfolders. The iterator gives no promised order, so
// the names are sorted and can be compared with an exact list, which also exposes any temporary
// left behind.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test its own folder, a fixed local time and a file layer with switchable failures.
// The settings it installs are process-wide, so whatever SetUp puts in place has to be taken out
// again in TearDown.
class PersistenceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/twirlix-persistence-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        prefsPath_ = dir_ + "/prefs.json";
        // Names of files set aside carry this time: 14:05:09 on 23 December 2026 gives the
        // 20261223-140509 that later tests spell out. Changing it means changing those names too.
        clock_.Set(LocalEpoch(2026, 12, 23, 14, 5, 9));
        UseFileSystem(&files_);
    }
    // Runs while the members still exist, so the pointer to files_ is withdrawn before files_ is
    // destroyed. The folder overrides would otherwise leak into the next test in the same process.
    void TearDown() override {
        UseFileSystem(nullptr);
        SetPersistentDataFolderOverride("");
        SetAppDataFolderOverride("");
        fs::remove_all(dir_);
    }
    // Uses the atomic write itself, so a failure injected for the same path hits this helper as
    // well; set up the file first, then inject. A failed ASSERT returns only from the helper, and
    // the test body carries on.
    void WriteRaw(const std::string& path, const std::string& bytes) {
        ASSERT_TRUE(WriteFileAtomic(path, bytes));
    }

    std::string dir_;
    std::string prefsPath_;
    // Drives the time that Now, Today and MoveAside see. It stands still until a test sets it
    // again, so two files set aside in one test get the same stamp.
    testing_support::TestClock clock_;
    // Captures for the whole test. Tests that loop over a table and count lines clear the lists at
    // the start of a case, or earlier cases would be counted too.
    LogCapture log_;
    // The real files, with failures injected where a test asks for them.
    testing_support::FaultyFiles files_{RealFileSystem()};
};

using Op = testing_support::FaultyFiles::Op;

// ---- FormatFloat ------------------------------------------------------------------------

TEST(FormatFloat, WritesShortestTexts) {
    // Negative zero keeps its sign and a ".0", since a reader that takes "-0" for an integer would
    // lose the sign. NaN and the infinities have no JSON number form and are written as 0.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.3f, "0.3"},
        {1.0f, "1"},
        {0.0f, "0"},
        {0.24705882f, "0.24705882"},
        {-2.5f, "-2.5"},
        {100.0f, "100"},
        {16777216.0f, "16777216"},
        {1e-7f, "1e-7"},
        {3e38f, "3e38"},
        {-0.0f, "-0.0"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
        {std::numeric_limits<float>::infinity(), "0"},
        {-std::numeric_limits<float>::infinity(), "0"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.value), c.text) << c.text;
}

// Sends each text back through two readers, strtof and the JSON path, because either could round
// differently. The fixed seed makes a failure repeatable.
TEST(FormatFloat, RandomFloatsReadBackBitExactThroughStrtofAndJson) {
    std::mt19937 rng(20261223);
    for (int i = 0; i < 30000; ++i) {
        // Drawing bit patterns instead of values reaches tiny, huge and subnormal floats alike.
        // One pattern in 256 has the exponent of a NaN or infinity, so roughly 117 of the 30000
        // are skipped below.
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isfinite(v)) continue;
        const std::string text = FormatFloat(v);
        // Nine significant digits are enough for any float, so the longest scientific form, such
        // as -1.17549435e-38, takes 15 characters.
        ASSERT_LE(text.size(), 16u) << text;
        ASSERT_EQ(Bits(std::strtof(text.c_str(), nullptr)), Bits(v)) << text;
        const auto j = ParseJson(text);
        ASSERT_TRUE(j.has_value()) << text;
        float back = 1.0f;
        ASSERT_TRUE(ReadFloat(*j, back)) << text;
        ASSERT_EQ(Bits(back), Bits(v)) << text;
    }
}

// ---- JsonWriter and readers ---------------------------------------------------------------

TEST(JsonWriter, WritesCompactJsonWithAutomaticCommas) {
    // The empty object and array inside "ids" check the comma state across nesting: closing an
    // inner container must leave the outer one knowing that it already holds an element.
    JsonWriter w;
    w.BeginObject();
    w.Key("name");
    w.String("Neon \"Dusk\"\\\n\t\x01");
    w.Key("ids");
    w.BeginArray();
    w.Int(1);
    w.Int(-2);
    w.BeginObject();
    w.EndObject();
    w.BeginArray();
    w.EndArray();
    w.EndArray();
    w.Key("alpha");
    w.Float(0.5f);
    w.Key("on");
    w.Bool(true);
    w.Key("off");
    w.Bool(false);
    w.Key("big");
    // Written as a subtraction because 9223372036854775808 alone does not fit a signed long long;
    // the minus sign is applied only after the literal is read.
    w.Int(-9223372036854775807LL - 1);
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"name":"Neon \"Dusk\"\\\n\t\u0001","ids":[1,-2,{},[]],"alpha":0.5,)"
                        R"("on":true,"off":false,"big":-9223372036854775808})");
    EXPECT_TRUE(ParseJson(w.Text()).has_value());
}

TEST(JsonWriter, KeepsUtf8AndReplacesInvalidBytes) {
    JsonWriter w;
    w.BeginArray();
    w.String("caf\xC3\xA9 \xE2\x82\xAC");  // valid two- and three-byte sequences
    // The literal is split because a hex escape takes in as many hex digits as follow. Without the
    // breaks, the letters b and c would become part of the escapes before them.
    w.String(
        "a\xFF"
        "b\xC0\xAF"
        "c\xED\xA0\x80");                  // stray byte, overlong, surrogate
    w.String("\xF0\x9F\x8E\xB2\xE2\x82");  // valid four-byte, then a cut-off sequence
    w.EndArray();
    // The replacement EF BF BD stands once per bad byte, not once per bad sequence: FF gives one,
    // C0 AF two, ED A0 80 three, and the cut-off E2 82 two.
    EXPECT_EQ(w.Text(),
              "[\"caf\xC3\xA9 \xE2\x82\xAC\","
              "\"a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD\xEF\xBF\xBD"
              "c\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\","
              "\"\xF0\x9F\x8E\xB2\xEF\xBF\xBD\xEF\xBF\xBD\"]");
    EXPECT_TRUE(ParseJson(w.Text()).has_value());
}

TEST(ParseJson, RejectsBadTextWithoutThrowing) {
    // A parser that recurses once per bracket could run out of stack here and end the process, so
    // depth has to be limited before or during parsing.
    const std::string deep(100000, '[');
    // This one is well formed, so only the depth limit can refuse it; the unclosed text above
    // would fail in any case.
    const std::string deepButWhole = deep + std::string(100000, ']');
    // The explicit lengths 15 and 11 keep the NUL bytes in the strings. A parser that stopped at
    // the first NUL would see a complete {"a":1} and accept it. The last row has 65 levels, one
    // more than is allowed.
    const std::string cases[] = {"",
                                 "{",
                                 "[1,]",
                                 "NaN",
                                 "Infinity",
                                 "{\"a\":1} x",
                                 std::string("{\"a\":1}\0GARBAGE", 15),
                                 std::string("{\"a\":\"x\0y\"}", 11),
                                 "\xFF",
                                 "\"\xC0\xAF\"",
                                 "{'a':1}",
                                 "// c\n1",
                                 deep,
                                 deepButWhole,
                                 std::string(65, '[') + std::string(65, ']')};
    for (const auto& text : cases) EXPECT_FALSE(ParseJson(text).has_value()) << text.substr(0, 20);
    EXPECT_TRUE(ParseJson(" {\"a\" : [1, 2.5]} ").has_value());
    // Brackets inside strings do not count as nesting.
    EXPECT_TRUE(ParseJson(std::string(64, '[') + "\"[[[{{\\\"\"" + std::string(64, ']')));
}

TEST(StrictReaders, AcceptOnlyTheRightShapes) {
    // An int may be written with a fraction part of zero, so 2.0 reads as 2 while 1.5 is refused.
    // A float takes any number within its range and rounds it, as 2147483647 becomes 2147483648.
    // 1e39 fits a double but not a float, so the range must be checked before narrowing.
    const struct {
        const char* json;
        bool isFloat;
        float floatValue;
        bool isInt;
        int intValue;
    } cases[] = {
        {"0.5", true, 0.5f, false, 0},
        {"3", true, 3.0f, true, 3},
        {"2.0", true, 2.0f, true, 2},
        {"-2147483648", true, -2147483648.0f, true, std::numeric_limits<int>::min()},
        {"2147483647", true, 2147483647.0f, true, std::numeric_limits<int>::max()},
        {"2147483648", true, 2147483648.0f, false, 0},
        {"-2147483649", true, -2147483649.0f, false, 0},
        {"18446744073709551615", true, 18446744073709551615.0f, false, 0},
        {"1.5", true, 1.5f, false, 0},
        {"3.4028235e38", true, std::numeric_limits<float>::max(), false, 0},
        {"1e39", false, 0, false, 0},
        {"-1e39", false, 0, false, 0},
        {"1e400", false, 0, false, 0},
        {"\"1\"", false, 0, false, 0},
        {"true", false, 0, false, 0},
        {"null", false, 0, false, 0},
        {"[1]", false, 0, false, 0},
        {"{}", false, 0, false, 0},
    };
    for (const auto& c : cases) {
        const auto j = ParseJson(c.json);
        if (!j) {
            // 1e400 does not even parse; that is a rejection too.
            EXPECT_FALSE(c.isFloat || c.isInt) << c.json;
            // There is no value to hand to the readers, and dereferencing the empty optional would
            // be undefined.
            continue;
        }
        // 42 is no row's expected value, so it shows that a reader which refuses leaves its output
        // untouched. Callers can therefore set a default first and ignore the result.
        float f = 42.0f;
        EXPECT_EQ(ReadFloat(*j, f), c.isFloat) << c.json;
        EXPECT_EQ(f, c.isFloat ? c.floatValue : 42.0f) << c.json;
        int i = 42;
        EXPECT_EQ(ReadInt(*j, i), c.isInt) << c.json;
        EXPECT_EQ(i, c.isInt ? c.intValue : 42) << c.json;
    }
}

TEST(StrictReaders, IntListNeedsAnArrayOfInts) {
    // Starts with an element so that success is seen to replace the list and not append to it.
    std::vector<int> out{9};
    EXPECT_TRUE(ReadIntList(*ParseJson("[1,-2,3]"), out));
    EXPECT_EQ(out, (std::vector<int>{1, -2, 3}));
    EXPECT_TRUE(ReadIntList(*ParseJson("[]"), out));
    EXPECT_TRUE(out.empty());
    // In "[1,\"2\"]" the first element is good and the second is not. The list must still be {9}
    // afterwards, so the reader cannot write into it while it is still checking.
    for (const char* bad : {"[1,\"2\"]", "[1,2.5]", "{}", "1", "[[1]]", "[1,null]"}) {
        out = {9};
        EXPECT_FALSE(ReadIntList(*ParseJson(bad), out)) << bad;
        EXPECT_EQ(out, std::vector<int>{9}) << bad;
    }
}

// ---- files ----------------------------------------------------------------------------

TEST_F(PersistenceTest, FilesRoundTripBinaryData) {
    // Holds a NUL, a byte that is not UTF-8 and a CR LF pair: text handling anywhere on the way
    // would cut or change them. The length 6 is given because a C string would end after the "a".
    const std::string bytes("a\0b\xFF\r\n", 6);
    const std::string path = dir_ + "/blob.bin";
    EXPECT_FALSE(FileExists(path));
    EXPECT_FALSE(ReadWholeFile(path).has_value());
    ASSERT_TRUE(WriteFileAtomic(path, bytes));
    EXPECT_TRUE(FileExists(path));
    EXPECT_FALSE(FolderExists(path));
    EXPECT_EQ(ReadWholeFile(path), bytes);
    // Shorter than the first content, so writing over the old bytes without replacing the file
    // would leave a tail behind.
    ASSERT_TRUE(WriteFileAtomic(path, "shorter"));
    EXPECT_EQ(ReadWholeFile(path), "shorter");
    EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"blob.bin"});
    // On Linux a folder can be opened for reading and only the read fails, so the reader has to
    // treat a failed read as no content, not as an empty file.
    EXPECT_FALSE(ReadWholeFile(dir_).has_value());
}

TEST_F(PersistenceTest, CreateFolderMakesParents) {
    const std::string nested = dir_ + "/a/b/c";
    EXPECT_TRUE(CreateFolder(nested));
    EXPECT_TRUE(FolderExists(nested));
    // A folder that is already there counts as success, with or without a trailing slash, so
    // callers need not check first.
    EXPECT_TRUE(CreateFolder(nested + "/"));
    EXPECT_TRUE(CreateFolder(nested));
    // A plain file now stands where a folder is needed. For file/sub/more the reason names
    // file/sub, the first level that could not be made, and not the full path asked for.
    WriteRaw(dir_ + "/file", "x");
    // What stood in the way is said, with the folder it was met at.
    const std::pair<std::string, std::string> refused[] = {
        {dir_ + "/file/sub", dir_ + "/file/sub: Not a directory"},
        {dir_ + "/file/sub/more", dir_ + "/file/sub: Not a directory"},
        {dir_ + "/file", dir_ + "/file: something other than a folder is there"},
        {"", "no folder named"},
    };
    for (const auto& [path, reason] : refused) {
        const Outcome<void> made = CreateFolder(path);
        EXPECT_FALSE(made) << path;
        EXPECT_EQ(made.Reason(), reason) << path;
    }
}

TEST_F(PersistenceTest, FailedAtomicWriteKeepsOldFileAndLeavesNoTemporary) {
    const std::string path = dir_ + "/data.json";
    WriteRaw(path, "old");
    // The bytes go first to a temporary whose name begins with data.json, so this part of the path
    // is enough to catch the write. The old file is not touched until the rename.
    files_.FailWhen(Op::Write, "data.json", ENOSPC);
    const Outcome<void> full = WriteFileAtomic(path, "new content");
    EXPECT_FALSE(full);
    EXPECT_FALSE(full.Reason().empty());
    EXPECT_EQ(ReadWholeFile(path), "old");
    EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"data.json"});

    files_.Clear();
    // WriteFileAtomic does not make missing parents. Code that needs them calls for the folder
    // first, as Preferences::Flush is shown to do further down.
    const Outcome<void> nowhere = WriteFileAtomic(dir_ + "/missing/data.json", "x");
    EXPECT_FALSE(nowhere);
    EXPECT_FALSE(nowhere.Reason().empty());
    // A folder in the way makes the rename fail after the temporary was written.
    ASSERT_TRUE(CreateFolder(dir_ + "/taken"));
    WriteRaw(dir_ + "/taken/inner", "x");
    EXPECT_FALSE(WriteFileAtomic(dir_ + "/taken", "x"));
    EXPECT_FALSE(FileExists(dir_ + "/taken.tmp"));
}

TEST_F(PersistenceTest, TemporaryNamesAreUniqueAndStaleOnesAreCleared) {
    const std::string path = dir_ + "/data.json";
    ASSERT_TRUE(WriteFileAtomic(path, "one"));
    ASSERT_TRUE(WriteFileAtomic(path, "two"));
    std::vector<std::string> created;
    // The trace notes a new file as "create " and its path; dropping those seven characters leaves
    // the path.
    for (const std::string& op : files_.Trace())
        if (op.rfind("create ", 0) == 0) created.push_back(op.substr(7));
    ASSERT_EQ(created.size(), 2u);
    EXPECT_NE(created[0], created[1]);
    const std::string pid = std::to_string(getpid());
    // The name is the target, ".tmp-", the process id and a further part that differs between two
    // writes. The id keeps two running processes apart, the last part two writes of one process.
    EXPECT_EQ(created[0].rfind(path + ".tmp-" + pid + "-", 0), 0u) << created[0];

    // What a killed game left behind of its own files goes; anything else stays, however much
    // it looks like a temporary: the folder may be one the player keeps other files in.
    const struct {
        const char* name;
        bool removed;
    } cases[] = {
        {"data.json.tmp-123-4", true},
        {"prefs.json.tmp", true},  // the plain name earlier builds used
        {"PresetPaints.tmp-9-1", true},
        {"notes.tmp", false},
        {"thesis.docx.tmp-2024-01", false},
        {"notes.tmp-12-3", false},
        {"data.json.tmpl", false},
        {"data.json.tmp-a-1", false},
        {"data.json.tmp-1-", false},
        {"xdata.json.tmp-1-2", false},
        {"PresetPaints.tmp-9-1.bak", false},
    };
    std::vector<std::string> kept = {"data.json"};
    for (const auto& c : cases) {
        WriteRaw(dir_ + "/" + c.name, "x");
        if (!c.removed) kept.push_back(c.name);
    }
    std::sort(kept.begin(), kept.end());
    // The whole name has to match: a listed name, then ".tmp" alone or ".tmp-" with two groups of
    // digits. So data.json.tmp-123-4 goes, while data.json.tmp-a-1, xdata.json.tmp-1-2 and
    // PresetPaints.tmp-9-1.bak stay.
    RemoveStaleTemporaries(dir_, {"data.json", "prefs.json", "PresetPaints"});
    EXPECT_EQ(FolderEntries(dir_), kept);
}

TEST_F(PersistenceTest, AFolderSyncThatFailsIsReportedUnlessUnsupported) {
    const std::string path = dir_ + "/data.json";
    // The folder is synced after the rename, so at this point the new file already has its final
    // name; what failed is the assurance that the rename outlives a power cut.
    files_.FailWhen(Op::SyncFolder, dir_, EIO);
    bool inPlace = false;
    // Success and "in place" are separate answers: the call returns failure while inPlace becomes
    // true.
    const Outcome<void> unsynced = WriteFileAtomic(path, "new", &inPlace);
    EXPECT_FALSE(unsynced);
    EXPECT_NE(unsynced.Reason().find("sync folder"), std::string::npos) << unsynced.Reason();
    // The new file is there; a caller must not tell the player the old one was kept.
    EXPECT_TRUE(inPlace);
    EXPECT_EQ(ReadWholeFile(path), "new");
    Preferences p;
    // The preference file lies in the same folder, so its flush meets the same sync failure and
    // has to word its report to fit.
    p.Open(prefsPath_);
    p.SetInt("a", 1);
    EXPECT_FALSE(p.Flush());
    ASSERT_EQ(log_.diagnostics.size(), 1u);
    EXPECT_NE(log_.diagnostics[0].find("the new file is in place"), std::string::npos)
        << log_.diagnostics[0];
    EXPECT_EQ(log_.diagnostics[0].find("keeping the previous file"), std::string::npos);
    // This failure comes before the rename. inPlace is still true from the first call, so the
    // expectation below holds only if the function resets it.
    files_.FailWhen(Op::Write, "data.json", ENOSPC);
    EXPECT_FALSE(WriteFileAtomic(path, "newest", &inPlace));
    EXPECT_FALSE(inPlace);
    files_.Clear();
    // EINVAL is how fsync says that the object does not support syncing. Treating it as an error
    // would make saving fail for good on such file systems.
    files_.FailWhen(Op::SyncFolder, dir_, EINVAL);
    EXPECT_TRUE(WriteFileAtomic(path, "newer"));
    EXPECT_EQ(ReadWholeFile(path), "newer");
}

TEST_F(PersistenceTest, StoredFilesAreReadOnlyWhenPlainAndSmallEnough) {
    WriteRaw(dir_ + "/file", "12345");
    ASSERT_TRUE(CreateFolder(dir_ + "/folder"));
    fs::create_symlink(dir_ + "/file", dir_ + "/link");
    // Opening a pipe for reading normally waits for a writer, and none ever comes here. A reader
    // that opened first and checked the type later could hang the test.
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
    using State = StoredFile::State;
    // The cap is inclusive: five bytes pass with 5 and are too large with 4. A link is refused
    // even though it points to a plain file, and a path that runs through a file counts as
    // missing.
    const struct {
        const char* name;
        std::size_t cap;
        State state;
        const char* text;
    } cases[] = {
        {"file", 5, State::Read, "12345"},      {"file", 4, State::TooLarge, ""},
        {"missing", 5, State::Missing, ""},     {"folder", 5, State::NotAFile, ""},
        {"link", 5, State::NotAFile, ""},       {"pipe", 5, State::NotAFile, ""},
        {"file/inside", 5, State::Missing, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StoredFile file = ReadStoredFile(dir_ + "/" + c.name, c.cap);
        EXPECT_EQ(file.state, c.state);
        EXPECT_EQ(file.text, c.text);
        // A missing file is an ordinary first start and carries no problem text; the other
        // refusals must explain themselves.
        EXPECT_EQ(file.problem.empty(), c.state == State::Read || c.state == State::Missing);
    }
    files_.FailWhen(Op::Read, "/file", EIO);
    const StoredFile failed = ReadStoredFile(dir_ + "/file", 5);
    EXPECT_EQ(failed.state, State::Unreadable);
    EXPECT_EQ(failed.problem, ErrorText(EIO));
}

TEST_F(PersistenceTest, MoveAsideNamesByLocalTimeAndAvoidsTakenNames) {
    const std::string path = dir_ + "/save.json";
    const std::string stamp = path + ".corrupt-20261223-140509";
    WriteRaw(path, "one");
    EXPECT_EQ(MoveAside(path), stamp);
    WriteRaw(path, "two");
    // The clock has not moved, so the stamp is taken and a counter starting at 2 is added. Without
    // it the second file would replace the first one kept.
    EXPECT_EQ(MoveAside(path), stamp + "-2");
    WriteRaw(path, "three");
    EXPECT_EQ(MoveAside(path), stamp + "-3");
    WriteRaw(path, "four");
    // The label is part of the name, so ".old-" with the same time is still free and needs no
    // counter.
    EXPECT_EQ(MoveAside(path, "old"), path + ".old-20261223-140509");
    EXPECT_FALSE(FileExists(path));
    EXPECT_EQ(ReadWholeFile(stamp), "one");
    EXPECT_EQ(ReadWholeFile(stamp + "-3"), "three");
    EXPECT_EQ(MoveAside(path), "");
}

// ---- preferences ----------------------------------------------------------------------

TEST_F(PersistenceTest, EveryKindRoundTripsThroughTheFile) {
    // Values that a careless text form would damage: fractions without an exact binary form, the
    // sign of zero, and both ends of the float range down to the smallest subnormal.
    const float awkward[] = {0.1f,
                             1.0f / 3.0f,
                             0.24705882f,
                             1e-7f,
                             -0.0f,
                             3.4e38f,
                             std::numeric_limits<float>::max(),
                             std::numeric_limits<float>::denorm_min(),
                             -123456.79f};
    {
        // The block ends this store before the next one opens, so what q reads can only have come
        // from the file.
        Preferences p;
        p.Open(prefsPath_);
        p.SetInt("best", 123);
        p.SetInt("min", std::numeric_limits<int>::min());
        p.SetString("name", "Ba\"ll\\ \xC3\xA9\n");
        p.SetString("empty", "");
        for (size_t i = 0; i < std::size(awkward); ++i)
            p.SetFloat("f" + std::to_string(i), awkward[i]);
        EXPECT_TRUE(p.IsDirty());
        EXPECT_TRUE(p.Flush());
        EXPECT_FALSE(p.IsDirty());
    }
    Preferences q;
    q.Open(prefsPath_);
    EXPECT_FALSE(q.IsDirty());
    EXPECT_EQ(q.GetInt("best"), 123);
    EXPECT_EQ(q.GetInt("min"), std::numeric_limits<int>::min());
    EXPECT_EQ(q.GetString("name"), "Ba\"ll\\ \xC3\xA9\n");
    EXPECT_TRUE(q.HasKey("empty"));
    for (size_t i = 0; i < std::size(awkward); ++i) {
        // Compared by bits because -0.0 would pass as 0.0 under ==.
        EXPECT_EQ(Bits(q.GetFloat("f" + std::to_string(i))), Bits(awkward[i])) << awkward[i];
    }
    EXPECT_TRUE(log_.diagnostics.empty());
}

TEST_F(PersistenceTest, FileIsSortedCompactAndStable) {
    Preferences p;
    p.Open(prefsPath_);
    p.SetString("zeta", "z");
    p.SetInt("b", 2);
    p.SetFloat("half", 0.5f);
    p.SetInt("a", 1);
    ASSERT_TRUE(p.Flush());
    // Sections come in a fixed order and keys are sorted within them, whatever the order of the
    // Set calls. Equal stores thus give equal text, which the comparison of SaveText relies on.
    const std::string expected =
        R"({"version":1,"ints":{"a":1,"b":2},"floats":{"half":0.5},"strings":{"zeta":"z"}})";
    EXPECT_EQ(ReadWholeFile(prefsPath_), expected);
    EXPECT_EQ(p.SaveText(), expected);
    Preferences q;
    q.Open(prefsPath_);
    EXPECT_EQ(q.SaveText(), expected);
}

TEST_F(PersistenceTest, MissingKeysAndOtherKindsReadAsDefaults) {
    Preferences p;
    p.Open(prefsPath_);
    EXPECT_FALSE(p.IsDirty());
    EXPECT_FALSE(p.HasKey("nope"));
    EXPECT_EQ(p.GetInt("nope"), 0);
    EXPECT_EQ(p.GetFloat("nope"), 0.0f);
    EXPECT_EQ(p.GetString("nope"), "");
    p.SetFloat("f", 2.5f);
    // Kinds are not converted into each other: 2.5 stored as a float reads as int 0, not 2, and
    // without a diagnostic.
    EXPECT_EQ(p.GetInt("f"), 0);
    EXPECT_EQ(p.GetString("f"), "");
    p.SetInt("i", 7);
    EXPECT_EQ(p.GetFloat("i"), 0.0f);
    EXPECT_TRUE(log_.diagnostics.empty());
    // Opening, reading and setting leave the disk alone; a file appears only with a flush.
    EXPECT_FALSE(FileExists(prefsPath_));
}

TEST_F(PersistenceTest, SettingAnotherKindReplacesTheKey) {
    Preferences p;
    p.Open(prefsPath_);
    p.SetInt("k", 5);
    // A key has one kind at a time. If the int stayed beside the string, the file would hold "k"
    // in two sections, which loading reports as a fault.
    p.SetString("k", "five");
    EXPECT_EQ(p.GetInt("k"), 0);
    EXPECT_EQ(p.GetString("k"), "five");
    p.SetFloat("k", 5.5f);
    EXPECT_EQ(p.GetString("k"), "");
    ASSERT_TRUE(p.Flush());
    EXPECT_EQ(ReadWholeFile(prefsPath_),
              R"({"version":1,"ints":{},"floats":{"k":5.5},"strings":{}})");
}

TEST_F(PersistenceTest, OnlyRealChangesMakeTheStoreDirty) {
    Preferences p;
    p.Open(prefsPath_);
    p.SetInt("a", 1);
    p.SetFloat("z", 0.0f);
    ASSERT_TRUE(p.Flush());
    // Setting the value already stored keeps the store clean, so code may set values freely
    // without causing a disk write.
    p.SetInt("a", 1);
    EXPECT_FALSE(p.IsDirty());
    p.SetFloat("z", -0.0f);  // a different float bit pattern is a change
    EXPECT_TRUE(p.IsDirty());
    ASSERT_TRUE(p.Flush());
}

TEST_F(PersistenceTest, AnInstalledStoreIsPrefsAndADroppedOneWritesNothing) {
    // Earlier tests in the same process may have left a store installed: this one starts from
    // the process's own and puts theirs back at the end, whatever happens.
    struct Reinstall {
        // UsePreferences returns the store it replaces, so this one line both removes and
        // remembers it. The destructor puts it back even when an ASSERT leaves the test early.
        Preferences* earlier = UsePreferences(nullptr);
        ~Reinstall() { UsePreferences(earlier); }
    } reinstall;
    Preferences& own = Prefs();
    {
        Preferences p;
        EXPECT_EQ(UsePreferences(&p), nullptr);
        EXPECT_EQ(&Prefs(), &p);
        Prefs().Open(prefsPath_);
        Prefs().SetInt("a", 1);
        ASSERT_TRUE(Prefs().Flush());
        Prefs().SetInt("a", 2);
        // Must come before p goes out of scope, or Prefs() would refer to a destroyed store.
        EXPECT_EQ(UsePreferences(nullptr), &p);
        EXPECT_EQ(&Prefs(), &own);
    }  // dropped dirty, as a process that ends without a flush
    // The 1 was flushed and the 2 was not, so the file still says 1: destroying a store does not
    // save it. Code that wants its last changes kept has to call Flush or Close.
    EXPECT_EQ(ReadWholeFile(prefsPath_),
              R"({"version":1,"ints":{"a":1},"floats":{},"strings":{}})");
    EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"prefs.json"});
}

TEST_F(PersistenceTest, NonFiniteFloatIsStoredAsZeroWithADiagnostic) {
    Preferences p;
    p.Open(prefsPath_);
    // The value is replaced on the way in, so the store never holds something the file cannot
    // express, and memory and disk agree after a reload.
    p.SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(p.GetFloat("f"), 0.0f);
    EXPECT_TRUE(p.HasKey("f"));
    EXPECT_EQ(log_.diagnostics.size(), 1u);
}

TEST_F(PersistenceTest, FailedFlushKeepsOldFileRetriesAndReportsOncePerStreak) {
    Preferences p;
    p.Open(prefsPath_);
    p.SetInt("score", 1);
    ASSERT_TRUE(p.Flush());
    const auto saved = ReadWholeFile(prefsPath_);

    files_.FailWhen(Op::Write, "prefs.json", ENOSPC);
    p.SetInt("score", 2);
    // The store stays dirty after a failure, so a caller that flushes per frame retries by itself.
    // Five failures give one diagnostic; reporting each would flood the log while the disk is
    // full.
    for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(p.Flush());
    EXPECT_TRUE(p.IsDirty());
    EXPECT_EQ(ReadWholeFile(prefsPath_), saved);
    EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"prefs.json"});
    EXPECT_EQ(log_.diagnostics.size(), 1u);

    files_.Clear();
    EXPECT_TRUE(p.Flush());
    EXPECT_FALSE(p.IsDirty());
    Preferences q;
    q.Open(prefsPath_);
    EXPECT_EQ(q.GetInt("score"), 2);

    // The successful flush above ended the first streak. These two failures form the second, which
    // brings the total to 2 and not 3.
    files_.FailWhen(Op::Write, "prefs.json", ENOSPC);
    p.SetInt("score", 3);
    EXPECT_FALSE(p.Flush());
    EXPECT_FALSE(p.Flush());
    EXPECT_EQ(log_.diagnostics.size(), 2u);  // a new streak is reported again
}

TEST_F(PersistenceTest, FlushCreatesMissingFoldersAndCloseFlushes) {
    const std::string path = dir_ + "/deep/er/prefs.json";
    Preferences p;
    p.Open(path);
    p.SetString("s", "v");
    // Close saves and then lets go of the path but keeps the values. Reads still work afterwards,
    // while a later Set has nowhere to go and Flush returns false.
    p.Close();
    EXPECT_FALSE(p.IsDirty());
    EXPECT_EQ(p.GetString("s"), "v");
    p.SetString("s", "after close");
    EXPECT_FALSE(p.Flush());  // no file open any more
    Preferences q;
    q.Open(path);
    EXPECT_EQ(q.GetString("s"), "v");
}

TEST_F(PersistenceTest, OpeningAnotherFileFlushesTheFirst) {
    Preferences p;
    p.Open(prefsPath_);
    p.SetInt("a", 1);
    // The pending change is written to the first file before the values are dropped. Without the
    // flush it would be lost, and without the drop "a" would turn up in the other file.
    p.Open(dir_ + "/other.json");
    EXPECT_FALSE(p.HasKey("a"));
    Preferences q;
    q.Open(prefsPath_);
    EXPECT_EQ(q.GetInt("a"), 1);
}

TEST_F(PersistenceTest, TextThatIsNotAJsonObjectIsSetAsideWhole) {
    // A fixed seed, so the random megabyte is the same in each run and a failure can be repeated.
    std::mt19937 rng(7);
    std::string garbage(1024 * 1024, '\0');
    for (char& c : garbage) c = static_cast<char>(rng());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"truncated", R"({"version":1,"ints":{"a":1)"},
        {"array", "[1,2]"},
        {"NaN text", R"({"floats":{"a":NaN}})"},
        {"random megabyte", garbage},
        {"empty file", ""},
        {"not UTF-8", "{\"strings\":{\"a\":\"\xFF\xFE\"}}"},
        {"number at top", "1"},
        {"bytes after a NUL", std::string(R"({"ints":{"a":1}})") + '\0' + "GARBAGE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(prefsPath_, c.bytes);
        log_.diagnostics.clear();
        log_.notices.clear();
        Preferences p;
        p.Open(prefsPath_);
        EXPECT_FALSE(p.HasKey("a"));
        EXPECT_FALSE(p.IsDirty());
        // The bad file has been moved out of the way, so nothing is left to protect and saving may
        // go on. This differs from a file that could not be read at all, which makes the store
        // read-only.
        EXPECT_FALSE(p.ReadOnly());
        EXPECT_FALSE(FileExists(prefsPath_));
        const std::string aside = prefsPath_ + ".corrupt-20261223-140509";
        ASSERT_EQ(log_.diagnostics.size(), 1u);
        EXPECT_NE(log_.diagnostics[0].find(aside), std::string::npos) << log_.diagnostics[0];
        // The same line goes to the player and to the log, because the player's settings are gone
        // from the game and the line names where they are kept.
        EXPECT_EQ(log_.notices, log_.diagnostics);
        EXPECT_EQ(ReadWholeFile(aside), c.bytes);
        // The clock stands still, so a file left here would give the next case's copy a "-2" and
        // break the expected name.
        fs::remove(aside);
    }
}

TEST_F(PersistenceTest, ObjectsAreReadLenientlyWithOneDiagnostic) {
    // A bad entry costs only itself and its neighbours still load. Several findings share one
    // line: the first row has a wrong kind and also no version, yet gives one diagnostic. A number
    // such as 1e999, which ParseJson refuses outright, must not cost the rest of the file here.
    const struct {
        const char* name;
        std::string bytes;
        const char* loaded;  ///< the store afterwards, as saved
        bool diagnostic;
    } cases[] = {
        {"string for an int", R"({"ints":{"a":"x","b":2}})", R"("ints":{"b":2})", true},
        {"fraction for an int", R"({"ints":{"good":1,"a":1.5}})", R"("ints":{"good":1})", true},
        {"int out of range", R"({"ints":{"a":2147483648}})", R"("ints":{})", true},
        {"float overflow", R"({"floats":{"a":1e39,"b":0.5}})", R"("floats":{"b":0.5})", true},
        {"number for a string", R"({"strings":{"a":1,"s":"v"}})", R"("strings":{"s":"v"})", true},
        {"section not an object", R"({"ints":[1],"floats":{"f":2}})", R"("floats":{"f":2})", true},
        {"key in two sections", R"({"ints":{"a":1},"strings":{"a":"x"}})", R"("ints":{"a":1})",
         true},
        {"unknown section", R"({"version":1,"bools":{"a":true},"ints":{"n":1}})",
         R"("ints":{"n":1})", false},
        {"no version", R"({"ints":{"n":1}})", R"("ints":{"n":1})", true},
        {"a version this game never wrote", R"({"version":0,"ints":{"n":1}})", R"("ints":{"n":1})",
         true},
        {"a number beyond any range", R"({"version":1,"ints":{"a":1e999,"b":2}})",
         R"("ints":{"b":2})", true},
        {"a 5000-digit number",
         R"({"version":1,"ints":{"b":2,"a":)" + std::string(5000, '9') + "}}", R"("ints":{"b":2})",
         true},
        {"a key twice, the last kept", R"({"version":1,"ints":{"a":1,"a":2}})", R"("ints":{"a":2})",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteRaw(prefsPath_, c.bytes);
        log_.diagnostics.clear();
        Preferences p;
        p.Open(prefsPath_);
        EXPECT_NE(p.SaveText().find(c.loaded), std::string::npos) << p.SaveText();
        EXPECT_EQ(log_.diagnostics.size(), c.diagnostic ? 1u : 0u);
        // These repairs are logged but not shown to the player, unlike a file that is set aside.
        EXPECT_TRUE(log_.notices.empty());
        // Nothing is set aside: the file is the player's and the next flush tidies it.
        EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"prefs.json"});
        // Loading with repairs does not by itself prove the store dirty, so a real change is made
        // to be sure that the flush writes.
        p.SetInt("written", 1);
        ASSERT_TRUE(p.Flush());
        Preferences q;
        q.Open(prefsPath_);
        // The tidied file must load to the same store, so the entries dropped once do not come
        // back.
        EXPECT_EQ(q.SaveText(), p.SaveText());
    }
}

TEST_F(PersistenceTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    WriteRaw(prefsPath_, R"({"version":1,"ints":{"crystals":28},"floats":{},"strings":{}})");
    // Permission is refused on opening, while a device error strikes after the file is open. Both
    // mean that the content is unknown, not that it is bad.
    for (const auto& [op, error] :
         {std::pair{Op::OpenForReading, EACCES}, std::pair{Op::Read, EIO}}) {
        SCOPED_TRACE(ErrorText(error));
        files_.FailWhen(op, "prefs.json", error);
        log_.diagnostics.clear();
        log_.notices.clear();
        Preferences p;
        p.Open(prefsPath_);
        // Cleared before the flush, so the refusal below comes from the store being read-only and
        // not from an injected error.
        files_.Clear();
        EXPECT_TRUE(p.ReadOnly());
        EXPECT_FALSE(p.HasKey("crystals"));
        ASSERT_EQ(log_.notices.size(), 1u);
        EXPECT_NE(log_.notices[0].find(ErrorText(error)), std::string::npos) << log_.notices[0];
        EXPECT_EQ(log_.diagnostics, log_.notices);
        // The store could not see the 28 crystals on disk. Writing this 12 would destroy them,
        // which is what the read-only state prevents, for Flush and for Close.
        p.SetInt("crystals", 12);
        EXPECT_FALSE(p.Flush());
        p.Close();
        // Refused flushes add nothing: the line from Open has already told the player.
        EXPECT_EQ(log_.diagnostics.size(), 1u);
        EXPECT_EQ(ReadWholeFile(prefsPath_),
                  R"({"version":1,"ints":{"crystals":28},"floats":{},"strings":{}})");
        EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"prefs.json"});
    }
}

TEST_F(PersistenceTest, AHeldStoreWritesNothingUntilReleased) {
    Preferences p;
    p.Open(prefsPath_);
    p.SetInt("a", 1);
    // A hold stops the writing, not the changes: values stay in memory, the store stays dirty and
    // the reason is handed back through the argument. It is no failure, so nothing is logged.
    p.Hold(true);
    std::string why;
    EXPECT_FALSE(p.Flush(&why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(FileExists(prefsPath_));
    EXPECT_TRUE(p.IsDirty());
    p.Hold(false);
    EXPECT_TRUE(p.Flush());
    EXPECT_EQ(ReadWholeFile(prefsPath_),
              R"({"version":1,"ints":{"a":1},"floats":{},"strings":{}})");
    EXPECT_TRUE(log_.diagnostics.empty());
}

TEST_F(PersistenceTest, StoreStartsEmptyAfterSettingAsideAndSavesFresh) {
    // Moving the broken file away frees the path, so the next flush creates a new file beside the
    // kept one and never writes over it.
    WriteRaw(prefsPath_, "{oops");
    Preferences p;
    p.Open(prefsPath_);
    p.SetInt("a", 1);
    ASSERT_TRUE(p.Flush());
    Preferences q;
    q.Open(prefsPath_);
    EXPECT_EQ(q.GetInt("a"), 1);
    EXPECT_EQ(FolderEntries(dir_),
              (std::vector<std::string>{"prefs.json", "prefs.json.corrupt-20261223-140509"}));
}

TEST_F(PersistenceTest, HandWrittenFileWithIntegralFloatsAndNoVersionLoads) {
    // A person may well write 1 for a float and 3.0 for an int. Both are accepted because no part
    // of the value is lost.
    WriteRaw(prefsPath_, R"( { "floats" : { "v" : 1 }, "ints" : { "n" : 3.0 } } )");
    Preferences p;
    p.Open(prefsPath_);
    EXPECT_EQ(p.GetFloat("v"), 1.0f);
    EXPECT_EQ(p.GetInt("n"), 3);
    ASSERT_EQ(log_.diagnostics.size(), 1u);
    EXPECT_NE(log_.diagnostics[0].find("no version, so it is read as version 1"), std::string::npos)
        << log_.diagnostics[0];
    EXPECT_TRUE(log_.notices.empty());
}

TEST_F(PersistenceTest, ForeignAndNewerFilesAreKeptAsideAndNamedForWhatTheyAre) {
    // A file without a version is foreign only if it has content and none of the known sections;
    // one with "ints" is read as version 1. The UTF-8 position counts from 0: 29 bytes stand
    // before the FF. The 65 arrays sit inside two objects, well past the limit of 64.
    const struct {
        const char* name;
        std::string bytes;
        const char* aside;  ///< the name it is kept under, "" when it is read
        const char* said;   ///< in the line that tells the player
    } cases[] = {
        {"another program's settings", R"({"theme":"dark"})", "foreign", "is not this game's"},
        {"a newer version", R"({"version":2,"ints":{"crystals":900}})", "newer",
         "newer version of the game (version 2; this one writes 1)"},
        {"nested deeper than 64",
         R"({"version":1,"ints":{"a":)" + std::string(65, '[') + std::string(65, ']') + "}}",
         "corrupt", "nested deeper than 64"},
        {"invalid UTF-8", "{\"version\":1,\"strings\":{\"a\":\"\xFF\"}}", "corrupt",
         "not valid UTF-8 at byte 29"},
        {"cut short", R"({"version":1,"ints":{"a":1)", "corrupt", "not valid JSON at byte"},
        // Holds nothing of anyone's: read as an empty store, as before.
        {"an empty object", "{}", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty folder, so a copy kept by an earlier case neither shows in the
        // listing nor takes the stamped name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteRaw(prefsPath_, c.bytes);
        log_.diagnostics.clear();
        log_.notices.clear();
        Preferences p;
        p.Open(prefsPath_);
        EXPECT_FALSE(p.ReadOnly());
        if (std::string(c.aside).empty()) {
            EXPECT_TRUE(log_.notices.empty());
            EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{"prefs.json"});
            continue;
        }
        const std::string aside = "prefs.json." + std::string(c.aside) + "-20261223-140509";
        EXPECT_EQ(FolderEntries(dir_), std::vector<std::string>{aside});
        EXPECT_EQ(ReadWholeFile(dir_ + "/" + aside), c.bytes);
        ASSERT_EQ(log_.notices.size(), 1u);
        EXPECT_NE(log_.notices[0].find(c.said), std::string::npos) << log_.notices[0];
        EXPECT_NE(log_.notices[0].find(aside), std::string::npos) << log_.notices[0];
        // What is written next is this build's own file; the one set aside is never written
        // down to it.
        p.SetInt("a", 1);
        ASSERT_TRUE(p.Flush());
        EXPECT_EQ(ReadWholeFile(dir_ + "/" + aside), c.bytes);
    }
}

TEST_F(PersistenceTest, WhatAFileSaysIsEchoedWithoutControlCharacters) {
    WriteRaw(prefsPath_, R"({"version":1,"ints":{"\u001b[2J\u0007bell\u009b":"x"}})");
    Preferences p;
    p.Open(prefsPath_);
    ASSERT_EQ(log_.diagnostics.size(), 1u);
    const std::string& line = log_.diagnostics[0];
    EXPECT_NE(line.find(R"("\x1b[2J\x07bell\xc2\x9b" is not an int)"), std::string::npos) << line;
    // The cast matters: where char is signed, the bytes of accented letters are negative and would
    // count as below 0x20.
    for (const char c : line) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F);
    EXPECT_EQ(line.find("\xC2\x9B"), std::string::npos);
    // Each byte of a control character is spelled out, including the two-byte ones from U+0080 on,
    // while other UTF-8 stays as it is. In the last row the two bytes of the accented letter
    // straddle byte 120; it is kept whole and only the z gives way to the dots.
    const struct {
        std::string text, printable;
    } cases[] = {
        {"plain", "plain"},
        {"tab\there", "tab\\x09here"},
        {"\x7F", "\\x7f"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xC2\x85", "\\xc2\\x85"},
        {std::string(200, 'a'), std::string(120, 'a') + "..."},
        // A cut never splits a character.
        {std::string(119, 'a') + "\xC3\xA9z", std::string(119, 'a') + "\xC3\xA9..."},
    };
    for (const auto& c : cases) EXPECT_EQ(Printable(c.text, 120), c.printable) << c.text;
}

// ---- data folders ---------------------------------------------------------------------

TEST(DataFolders, ResolveFollowsTheEnvironmentRules) {
    // XDG_DATA_HOME wins over HOME, and an empty variable counts as unset. A trailing slash is not
    // doubled, so "/" gives "/twirlix". With neither variable the folder is a relative one, named
    // after the game with "-data" added.
    const struct {
        const char* xdg;
        const char* home;
        const char* name;
        const char* expected;
    } cases[] = {
        {"/x/data", "/home/p", "twirlix", "/x/data/twirlix"},
        {"/x/data/", "/home/p", "twirlix", "/x/data/twirlix"},
        {"/", nullptr, "twirlix", "/twirlix"},
        {"", "/home/p", "twirlix", "/home/p/.local/share/twirlix"},
        {nullptr, "/home/p", "twirlix", "/home/p/.local/share/twirlix"},
        {nullptr, "/home/p/", "twirlix", "/home/p/.local/share/twirlix"},
        {"", "", "twirlix", "./twirlix-data"},
        {nullptr, nullptr, "twirlix", "./twirlix-data"},
        {"/x/data", "/home/p", "other", "/x/data/other"},
        {nullptr, "/home/p", "other", "/home/p/.local/share/other"},
        {nullptr, nullptr, "other", "./other-data"},
    };
    for (const auto& c : cases) {
        // Streaming a null char pointer is undefined, so null is replaced by a word before it
        // reaches the message.
        EXPECT_EQ(ResolveDataFolder(c.xdg, c.home, c.name), c.expected)
            << (c.xdg ? c.xdg : "(null)") << " " << (c.home ? c.home : "(null)") << " " << c.name;
    }
}

TEST_F(PersistenceTest, OverridesReplaceTheDefaultFolders) {
    const std::string data = dir_ + "/player/data";
    SetPersistentDataFolderOverride(data);
    EXPECT_EQ(PersistentDataFolder(), data);
    // Naming the folder does not create it; that is left to EnsurePersistentDataFolder, so merely
    // asking for the path leaves the disk unchanged.
    EXPECT_FALSE(FolderExists(data));
    EXPECT_TRUE(EnsurePersistentDataFolder());
    EXPECT_TRUE(FolderExists(data));
    // The default folder takes its last part from this name, so it has to be set before the
    // comparison.
    SetAppIdentity({.name = "twirlix"});
    SetPersistentDataFolderOverride("");
    EXPECT_EQ(PersistentDataFolder(),
              ResolveDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), "twirlix"));

    WriteRaw(dir_ + "/blocker", "x");
    // The parent is a plain file, so the folder cannot be made and the caller must be told.
    SetPersistentDataFolderOverride(dir_ + "/blocker/data");
    EXPECT_FALSE(EnsurePersistentDataFolder());

    EXPECT_TRUE(FolderExists(AppDataFolder()));  // the build tree's share/twirlix, above tests/
    SetAppDataFolderOverride("/opt/twirlix/data");
    EXPECT_EQ(AppDataFolder(), "/opt/twirlix/data");
    // The identity is process-wide and TearDown does not reset it, so the test does so itself.
    SetAppIdentity({});
}

// ---- local time -----------------------------------------------------------------------

TEST_F(PersistenceTest, ClockOverrideDrivesNowAndToday) {
    EXPECT_EQ(FormatDateTime(Now()), "12/23/2026 14:05:09");
    EXPECT_EQ(FormatDateTime(Today()), "12/23/2026 00:00:00");
    clock_.Set(LocalEpoch(2026, 12, 31, 23, 59, 59));
    EXPECT_EQ(FormatDateTime(Now()), "12/31/2026 23:59:59");
    EXPECT_EQ(FormatDateTime(AddDays(Today(), 1)), "01/01/2027 00:00:00");
    // One second after 23:59:59 on 31 December, the day, month and year all change together, so
    // Today has to follow the clock and not keep an earlier answer.
    clock_.Set(clock_.SecondsSinceEpoch() + 1);
    EXPECT_EQ(FormatDateTime(Today()), "01/01/2027 00:00:00");
}

TEST(LocalTime, AddDaysRollsOverMonthsAndYears) {
    // The time of day is kept while the date rolls over. Thirty days from 31 January 2026 pass the
    // 28 days of February and end on 2 March. 2000 is a leap year because 400 divides it, and 2100
    // is not. Month 13 with no days added is still brought to January of the next year.
    const struct {
        LocalDateTime from;
        int days;
        const char* expected;
    } cases[] = {
        {{2024, 2, 28, 8, 30, 0}, 1, "02/29/2024 08:30:00"},
        {{2023, 2, 28, 0, 0, 0}, 1, "03/01/2023 00:00:00"},
        {{2024, 3, 1, 0, 0, 0}, -1, "02/29/2024 00:00:00"},
        {{2026, 1, 31, 0, 0, 0}, 30, "03/02/2026 00:00:00"},
        {{2027, 1, 1, 0, 0, 0}, -1, "12/31/2026 00:00:00"},
        {{2026, 12, 23, 0, 0, 0}, 365, "12/23/2027 00:00:00"},
        {{2000, 2, 28, 0, 0, 0}, 1, "02/29/2000 00:00:00"},
        {{2100, 2, 28, 0, 0, 0}, 1, "03/01/2100 00:00:00"},
        {{2026, 5, 5, 0, 0, 0}, 0, "05/05/2026 00:00:00"},
        {{2026, 13, 1, 0, 0, 0}, 0, "01/01/2027 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDateTime(AddDays(c.from, c.days)), c.expected) << c.expected;
    }
}

TEST(LocalTime, FormatsTimeSpans) {
    // Fractions are cut, not rounded, so 59.9 stays at 59 seconds. Hours run on past a day: 90061
    // is 25 hours, 1 minute and 1 second. Negative spans and NaN show as zero; NaN has to be
    // caught before any conversion to an integer, which would be undefined.
    const struct {
        double seconds;
        const char* expected;
    } cases[] = {
        {0, "00:00:00"},     {59.9, "00:00:59"},    {61, "00:01:01"}, {3600, "01:00:00"},
        {90061, "25:01:01"}, {360000, "100:00:00"}, {-5, "00:00:00"}, {std::nan(""), "00:00:00"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatTimeSpan(c.seconds), c.expected) << c.seconds;
}

}  // namespace
}  // namespace engine
