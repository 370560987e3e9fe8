// Scripted input: what each line turns into, frame by frame, and the errors a mistyped script
// gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input_script.h"

using namespace engine;

namespace {

// Starts from an empty vector on every call, so a test may ask for the same frame twice and index
// the result directly.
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
    // Everything below dereferences the script, so a failed parse has to end the test here, with
    // the parser's message in the output.
    ASSERT_TRUE(script) << error;

    auto tap = At(*script, 10);
    ASSERT_EQ(tap.size(), 1u);
    EXPECT_EQ(tap[0].type, InputEvent::Type::PointerDown);
    EXPECT_EQ(tap[0].position, Vec2(100, 200));
    // A tap is two events: the press on its own frame and the release one frame later, so frame 12
    // has nothing left.
    ASSERT_EQ(At(*script, 11).size(), 1u);
    EXPECT_EQ(At(*script, 11)[0].type, InputEvent::Type::PointerUp);
    EXPECT_TRUE(At(*script, 12).empty());

    EXPECT_EQ(At(*script, 20)[0].type, InputEvent::Type::PointerDown);
    // The way from (0, 50) to (40, 10) in four moves is (10, -10) a step. Move i falls on frame 21
    // + i, the last one reaches the end point, and the release follows on frame 25.
    const Vec2 path[] = {{10, 40}, {20, 30}, {30, 20}, {40, 10}};
    for (int i = 0; i < 4; ++i) {
        const auto move = At(*script, 21 + i);
        ASSERT_EQ(move.size(), 1u);
        EXPECT_EQ(move[0].type, InputEvent::Type::PointerMove);
        EXPECT_EQ(move[0].position, path[i]);
    }
    EXPECT_EQ(At(*script, 25)[0].type, InputEvent::Type::PointerUp);
    EXPECT_EQ(At(*script, 25)[0].position, Vec2(40, 10));

    // The screenshot asked for on this same frame is not an input event; it comes out of
    // ScreenshotsAt instead.
    const auto key = At(*script, 30);
    ASSERT_EQ(key.size(), 1u);
    EXPECT_EQ(key[0].type, InputEvent::Type::KeyDown);
    EXPECT_EQ(key[0].key, Key::Escape);
    EXPECT_EQ(At(*script, 31)[0].type, InputEvent::Type::KeyUp);
    EXPECT_EQ(script->ScreenshotsAt(30), std::vector<std::string>{"shot.png"});
    EXPECT_TRUE(script->ScreenshotsAt(29).empty());
    // The release of the key counts as well, so the last frame is 31 although the last line says
    // 30.
    EXPECT_EQ(script->LastFrame(), 31);
}

TEST(InputScriptTest, EventsOfOneFrameKeepTheScriptsOrder) {
    // The lines are deliberately not sorted by frame.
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
    };
    for (const Case& c : cases) {
        // A new string for each row, so that a message left by the row before cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/script.txt", &error));
    EXPECT_EQ(error, "cannot read the input script /nonexistent/script.txt");
}

}  // namespace
