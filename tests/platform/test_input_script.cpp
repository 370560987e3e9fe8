// Scripted input: what each line turns into, frame by frame, and the errors a mistyped script
// gets.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/input_script.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Starts from an empty vector, so the size a test sees counts the events of this frame alone.
std::vector<InputEvent> At(const InputScript& script, long long frame) {
    std::vector<InputEvent> out;
    script.EventsAt(frame, out);
    return out;
}

TEST(InputScriptTest, TapsDragsKeysAndScreenshotsLandOnTheirFrames) {
    std::string error;
    const auto script = InputScript::Parse(
        "# a comment line\n"
        "10 tap 100 200\n"
        "\n"
        "20 drag 0 50 40 10 4   # four moves, then the release\n"
        "30 key Escape\n"
        "30 screenshot shot.png\n",
        &error);
    ASSERT_TRUE(script) << error;

    // A tap presses on its own frame and releases on the next, with nothing after that.
    auto tap = At(*script, 10);
    ASSERT_EQ(tap.size(), 1u);
    EXPECT_EQ(tap[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(tap[0].position, Vec2(100, 200));
    ASSERT_EQ(At(*script, 11).size(), 1u);
    EXPECT_EQ(At(*script, 11)[0].type, InputEvent::Type::PointerUp);
    EXPECT_TRUE(At(*script, 12).empty());

    EXPECT_EQ(At(*script, 20)[0].type, InputEvent::Type::PointerDown);
    // The drag goes from (0, 50) to (40, 10) in 4 moves, so each step is (10, -10). The press is
    // on frame 20, the moves on 21 to 24, and the release on 25 at the end point.
    const Vec2 path[] = {{10, 40}, {20, 30}, {30, 20}, {40, 10}};
    for (int i = 0; i < 4; ++i) {
        const auto move = At(*script, 21 + i);
        ASSERT_EQ(move.size(), 1u);
        EXPECT_EQ(move[0].type, InputEvent::Type::PointerMove);
        EXPECT_EQ(move[0].position, path[i]);
    }
    EXPECT_EQ(At(*script, 25)[0].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(At(*script, 25)[0].position, Vec2(40, 10));

    const auto key = At(*script, 30);
    // The screenshot is asked for on the same frame but is not an input event, so the key press
    // stands alone here.
    ASSERT_EQ(key.size(), 1u);
    EXPECT_EQ(key[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(key[0].key, Key::Escape);
    EXPECT_EQ(At(*script, 31)[0].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(script->ScreenshotsAt(30), std::vector<std::string>{"shot.png"});
    EXPECT_TRUE(script->ScreenshotsAt(29).empty());
    // The last frame is that of the key's release, one after the last line of the script.
    EXPECT_EQ(script->LastFrame(), 31);
}

TEST(InputScriptTest, EventsOfOneFrameKeepTheScriptsOrder) {
    // The lines need not be sorted by frame. Within frame 5 the events follow the lines that made
    // them, so the release from the second line falls between the key press and the second tap. A
    // null error pointer is accepted.
    const auto script = InputScript::Parse("5 key space\n4 tap 1 1\n5 tap 2 2\n", nullptr);
    ASSERT_TRUE(script);
    const auto five = At(*script, 5);
    ASSERT_EQ(five.size(), 3u);
    EXPECT_EQ(five[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(five[1].type, InputEvent::Type::PointerUp);  // the release of frame 4's tap
    EXPECT_EQ(five[2].type, InputEvent::Type::PointerDown);
}

TEST(InputScriptTest, AMistypedLineIsNamedWithItsNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"x tap 1 2", "line 1: \"x\" is not a frame number"},
        {"-3 tap 1 2", "line 1: \"-3\" is not a frame number"},
        {"1 tap 1", "line 1: tap wants two pixel coordinates: <frame> tap <x> <y>"},
        {"1 tap 1 -2", "line 1: tap wants two pixel coordinates: <frame> tap <x> <y>"},
        {"\n\n2 jump", "line 3: unknown event \"jump\" (tap, drag, key or screenshot)"},
        {"1 drag 0 0 1 1 0",
         "line 1: drag wants <frame> drag <x0> <y0> <x1> <y1> <frames>, "
         "frames from 1 to 6000"},
        {"1 key hyper",
         "line 1: key wants one of space, enter, up, down, left, right, escape, "
         "f11, j, s, p, backspace"},
        {"1 screenshot", "line 1: screenshot wants one file name"},
        {"7", "line 1: an event is missing after the frame number"},
        // Words are quoted with what a terminal would obey shown as bytes, and cut short.
        {"\x1b[2J\x1b]0;x\x07 tap 1 2", "line 1: \"\\x1b[2J\\x1b]0;x\\x07\" is not a frame number"},
        {"1 \xc2\x9b"
         "31m",
         "line 1: unknown event \"\\xc2\\x9b31m\" (tap, drag, key or screenshot)"},
        {"1 \xff\xe9t\xc3\xa9",
         "line 1: unknown event \"\\xff\\xe9t\xc3\xa9\" (tap, drag, key or screenshot)"},
        {"1 \xed\xa0\x80",
         "line 1: unknown event \"\\xed\\xa0\\x80\" (tap, drag, key or screenshot)"},
        {"1 key\x7f", "line 1: unknown event \"key\\x7f\" (tap, drag, key or screenshot)"},
        {"1 ", "line 1: an event is missing after the frame number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    // Of the 300 letters the message quotes the first 80, followed by three dots.
    const std::string longWord(300, 'w');
    std::string error;
    EXPECT_FALSE(InputScript::Parse("1 " + longWord, &error));
    EXPECT_EQ(error, "line 1: unknown event \"" + longWord.substr(0, 80) +
                         "...\" (tap, drag, key or screenshot)");
}

TEST(InputScriptTest, ALeadingByteOrderMarkIsSkipped) {
    std::string error;
    const auto script = InputScript::Parse(
        "\xEF\xBB\xBF"
        "300 tap 1 2\n",
        &error);
    // If the mark were taken as part of the first word, "300" would not be read as a frame number
    // and parsing would fail here.
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(At(*script, 300).size(), 1u);
    EXPECT_EQ(script->LastFrame(), 301);
    // Only at the start: anywhere else it is a stray character.
    EXPECT_FALSE(
        InputScript::Parse("1 tap 1 2\n\xEF\xBB\xBF"
                           "2 tap 1 2\n",
                           &error));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message open.
    EXPECT_EQ(error.rfind("line 2: ", 0), 0u) << error;
}

// Every drag frame is an event held for the run: what a script expands to is capped, counted
// exactly, before anything of the line that passes the cap is kept.
TEST(InputScriptTest, TheEventsAScriptExpandsToAreCapped) {
    std::string full;
    // A drag of 6000 frames makes 6002 events: the press, the moves and the release. 33 of them
    // make 198,066, and the 967 taps below add 2 each, or 1,934, which gives exactly 200,000.
    for (int i = 0; i < 33; ++i) full += std::to_string(i * 7000) + " drag 0 0 9 9 6000\n";
    for (int i = 0; i < 967; ++i) full += std::to_string(i) + " tap 1 1\n";  // to 200,000
    std::string error;
    const auto script = InputScript::Parse(full, &error);
    ASSERT_TRUE(script) << error;
    // The last drag starts on frame 224,000 and is released 6001 frames later.
    EXPECT_EQ(script->LastFrame(), 32 * 7000 + 6001);
    for (const char* more : {"5 key space\n", "5 tap 1 1\n", "5 drag 1 1 2 2 1\n"}) {
        EXPECT_FALSE(InputScript::Parse(full + more, &error)) << more;
        EXPECT_EQ(error, "line 1001: the script makes more than 200000 events") << more;
    }
    // The drag that would pass the cap on its own line is refused whole.
    std::string drags;
    // 33 drags stay below the cap, and the 34th would bring the total to 204,068. They all start
    // on frame 1, so the cap counts events and not frames.
    for (int i = 0; i < 34; ++i) drags += "1 drag 0 0 9 9 6000\n";
    EXPECT_FALSE(InputScript::Parse(drags, &error));
    EXPECT_EQ(error, "line 34: the script makes more than 200000 events");
}

// Gives each test a folder of its own, made before it and removed after it, so files left by one
// test cannot affect another.
class InputScriptFileTest : public ::testing::Test {
  protected:
    void SetUp() override { folder = testing_support::MakeTempFolder(); }
    void TearDown() override { testing_support::RemoveFolder(folder); }
    std::string Write(const std::string& name, const std::string& text) const {
        std::string path = folder + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when its path is returned. Binary mode keeps a newline one byte long, which the exact
        // sizes below depend on.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string folder;
};

TEST_F(InputScriptFileTest, AFileThatIsNotAScriptIsRefusedWithTheReason) {
    // A megabyte of comments is still a script; a byte more is not, and is not read in.
    const std::string megabyte = "# " + std::string(1024 * 1024 - 3, '-') + "\n";
    std::string error;
    // Two characters, 1,048,573 dashes and a newline make exactly 1,048,576 bytes, the largest
    // size accepted.
    EXPECT_TRUE(InputScript::Load(Write("full.txt", megabyte), &error)) << error;
    const std::string over = Write("over.txt", megabyte + "#");
    EXPECT_FALSE(InputScript::Load(over, &error));
    EXPECT_EQ(error, "the input script " + over +
                         " is larger than 1048576 bytes: a script is a text of timed events, "
                         "typed by hand");

    struct Case {
        std::string path, error;
    };
    // A missing file, a folder and a readable file with a bad line each get their own message. The
    // last file really has an escape byte in its name, and the message must show that byte as hex.
    // An error inside a file is introduced by the path and then the line number.
    const Case cases[] = {
        {folder + "/none.txt",
         "cannot read the input script " + folder + "/none.txt: No such file or directory"},
        {folder, "cannot read the input script " + folder + ": a folder"},
        {Write("bad\x1b[2J.txt", "1 jump"), "" + folder +
                                                "/bad\\x1b[2J.txt, line 1: unknown event "
                                                "\"jump\" (tap, drag, key or screenshot)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(InputScript::Load(c.path, &error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
