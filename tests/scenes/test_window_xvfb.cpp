// The real game in a real (virtual) X display, driven by real mouse clicks on the menu: the
// effects switch stores its choice and the Play button leads into the game scene; in the shop a
// mouse drag turns the wheel onto another set, which the select button then makes current.
// Skipped where Xvfb or xdotool is missing. The processes run in real time, so the checks poll
// with deadlines.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/twirlix_game.h"
#include "platform/camera.h"
#include "platform/files.h"
#include "support/headless_test.h"
#include "support/processes.h"

extern char** environ;

namespace {

using namespace testing_support;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
    return engine::ReadWholeFile(path).value_or("");
}

/// The stored value of the effects switch, or nullopt while the file does not hold one.
std::optional<float> StoredEffects(const std::string& prefsPath) {
    const nlohmann::json prefs = nlohmann::json::parse(ReadAll(prefsPath), nullptr, false);
    if (!prefs.is_object() || !prefs.contains("floats")) return std::nullopt;
    const nlohmann::json& floats = prefs["floats"];
    if (!floats.is_object() || !floats.contains("effects") || !floats["effects"].is_number())
        return std::nullopt;
    return floats["effects"].get<float>();
}

// The menu layout's design size and where its buttons sit in it (canvas units, y up).
constexpr float kLayoutWidth = 1080, kLayoutHeight = 1920;
constexpr float kPlayX = 540, kPlayY = 400;
constexpr float kSoundX = 120, kSoundY = 1920 - 120;

TEST(WindowXvfb, MouseClicksOnTheMenuSwitchSoundAndStartTheGame) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const std::string folder = testing_support::MakeTempFolder();
    struct Cleanup {
        std::string folder;
        ~Cleanup() { testing_support::RemoveFolder(folder); }
    } cleanup{folder};

    Child xvfb;
    const std::optional<std::string> display = StartXvfb(xvfb, folder);
    ASSERT_TRUE(display) << "Xvfb did not come up: " << ReadAll(folder + "/xvfb.err");
    const std::string& displayName = *display;

    const std::string err = folder + "/game.err";
    const std::string prefsPath = folder + "/data/preferences.json";
    Child game;
    ASSERT_TRUE(game.Start(
        {TWIRLIX_BINARY, "--data-dir", folder + "/data", "--scene", "1", "--size", "360x640"},
        {"DISPLAY=" + displayName, "TWIRLIX_TRACE_SCENES=1"}, folder + "/game.out", err));
    ASSERT_TRUE(WaitFor(testing_support::kPatientSeconds, [&] {
        return ReadAll(err).find("scene 1 loaded") != std::string::npos;
    })) << ReadAll(err);

    const std::string env = "DISPLAY=" + displayName + " ";
    const GameWindow gameWindow = FindGameWindow(env);
    ASSERT_FALSE(gameWindow.id.empty()) << "no window named Twirlix";
    ASSERT_GT(gameWindow.width, 0);
    const std::string& window = gameWindow.id;
    const int width = gameWindow.width, height = gameWindow.height;

    // The canvas scales from the layout by the window's shape, as every screen canvas does.
    const float scale = engine::ShapeScale({static_cast<float>(width), static_cast<float>(height)},
                                           {kLayoutWidth, kLayoutHeight});
    auto click = [&](float x, float y) {
        const int px = static_cast<int>(std::lround(width / 2.0f + (x - kLayoutWidth / 2) * scale));
        const int py = static_cast<int>(std::lround(height - y * scale));
        RunShell(env + "xdotool mousemove --window " + window + " " + std::to_string(px) + " " +
                 std::to_string(py) + " click 1");
    };

    click(kSoundX, kSoundY);
    EXPECT_TRUE(
        WaitFor(testing_support::kPatientSeconds, [&] { return StoredEffects(prefsPath) == 0.0f; }))
        << "sound not switched off: " << ReadAll(prefsPath);
    click(kSoundX, kSoundY);
    EXPECT_TRUE(
        WaitFor(testing_support::kPatientSeconds, [&] { return StoredEffects(prefsPath) == 1.0f; }))
        << "sound not switched back on: " << ReadAll(prefsPath);

    click(kPlayX, kPlayY);
    EXPECT_TRUE(WaitFor(testing_support::kPatientSeconds, [&] {
        return ReadAll(err).find("scene 2 loaded") != std::string::npos;
    })) << ReadAll(err);

    game.Stop(SIGTERM, 5);
    xvfb.Stop(SIGTERM, 3);
}

/// The stored "currentpaintset", or nullopt while the file does not hold one.
std::optional<int> StoredPaintSet(const std::string& prefsPath) {
    const nlohmann::json prefs = nlohmann::json::parse(ReadAll(prefsPath), nullptr, false);
    if (!prefs.is_object() || !prefs.contains("ints")) return std::nullopt;
    const nlohmann::json& ints = prefs["ints"];
    if (!ints.is_object() || !ints.contains("currentpaintset")) return std::nullopt;
    return ints["currentpaintset"].get<int>();
}

TEST(WindowXvfb, AMouseDragTurnsTheShopWheelOntoAnotherSet) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const std::string folder = testing_support::MakeTempFolder();
    struct Cleanup {
        std::string folder;
        ~Cleanup() { testing_support::RemoveFolder(folder); }
    } cleanup{folder};
    // Eight preset sets, one for each card of the wheel, so any turn short of a whole one
    // lands on another set; the first is current.
    PaintSetList sets;
    for (int i = 0; i < 8; ++i) {
        auto set = std::make_shared<RodPaintSet>();
        set->SetRod_Main(engine::Color(0.1f * static_cast<float>(i), 0.3f, 0.6f, 1));
        sets.push_back(set);
    }
    ASSERT_TRUE(engine::CreateFolder(folder + "/data"));
    ASSERT_TRUE(engine::WriteFileAtomic(folder + "/data/PresetPaints",
                                        TwirlixGame::RodPaintsData(sets).ToJson()));

    Child xvfb;
    const std::optional<std::string> display = StartXvfb(xvfb, folder);
    ASSERT_TRUE(display) << "Xvfb did not come up: " << ReadAll(folder + "/xvfb.err");
    const std::string err = folder + "/game.err";
    const std::string prefsPath = folder + "/data/preferences.json";
    Child game;
    // From the start, so that quitting saves the progress.
    ASSERT_TRUE(game.Start({TWIRLIX_BINARY, "--data-dir", folder + "/data", "--size", "360x640"},
                           {"DISPLAY=" + *display, "TWIRLIX_TRACE_SCENES=1"}, folder + "/game.out",
                           err));
    ASSERT_TRUE(WaitFor(testing_support::kPatientSeconds, [&] {
        return ReadAll(err).find("scene 1 loaded") != std::string::npos;
    })) << ReadAll(err);

    const std::string env = "DISPLAY=" + *display + " ";
    const GameWindow gameWindow = FindGameWindow(env);
    ASSERT_FALSE(gameWindow.id.empty()) << "no window named Twirlix";
    ASSERT_GT(gameWindow.width, 0);
    const std::string& window = gameWindow.id;
    const int width = gameWindow.width, height = gameWindow.height;
    const float scale = engine::ShapeScale({static_cast<float>(width), static_cast<float>(height)},
                                           {kLayoutWidth, kLayoutHeight});
    auto at = [&](float x, float y) {
        return std::to_string(std::lround(width / 2.0f + (x - kLayoutWidth / 2) * scale)) + " " +
               std::to_string(std::lround(height - y * scale));
    };
    auto xdo = [&](const std::string& what) { RunShell(env + "xdotool " + what); };

    std::this_thread::sleep_for(std::chrono::milliseconds(800));  // the cover fades off the menu
    xdo("mousemove --window " + window + " " + at(540, 170) + " click 1");  // the menu's SHOP
    ASSERT_TRUE(WaitFor(testing_support::kPatientSeconds, [&] {
        return ReadAll(err).find("scene 3 loaded") != std::string::npos;
    })) << ReadAll(err);
    std::this_thread::sleep_for(std::chrono::milliseconds(600));  // the fade in

    // Press on the selected card and drag to the left in small steps, then let go.
    xdo("mousemove --window " + window + " " + at(540, 1240) + " mousedown 1");
    for (int i = 0; i < 14; ++i) xdo("mousemove_relative --sync -- -9 0 sleep 0.02");
    xdo("mouseup 1");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));           // coasting and the snap
    xdo("mousemove --window " + window + " " + at(470, 820) + " click 1");  // SELECT
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    game.Stop(SIGTERM, 5);
    const std::optional<int> chosen = StoredPaintSet(prefsPath);
    ASSERT_TRUE(chosen) << ReadAll(prefsPath);
    EXPECT_TRUE(*chosen >= 1 && *chosen <= 7)
        << "the wheel came to rest on another set, which became current: " << *chosen;
    xvfb.Stop(SIGTERM, 3);
}

/// The value of `key` in the desktop entry's text, or "" when it has none.
std::string DesktopEntryValue(const std::string& entry, const std::string& key) {
    std::istringstream lines(entry);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return "";
}

// The desktop ties a window to its menu entry (its icon and name in the task bar, the launch
// feedback ending) by the window's class: it must be the entry's StartupWMClass, not whatever
// the program's file is called, and a class the player chose in the environment stays.
TEST(WindowXvfb, TheWindowsClassIsTheOneTheMenuEntryNames) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool") || !HaveTool("xprop"))
        GTEST_SKIP() << "needs Xvfb, xdotool and xprop";
    const std::string entry =
        ReadAll(std::string(TWIRLIX_SOURCE_DIR) + "/packaging/org.twirlix.Twirlix.desktop");
    const std::string entryClass = DesktopEntryValue(entry, "StartupWMClass");
    ASSERT_FALSE(entryClass.empty()) << "the menu entry names no window class:\n" << entry;

    struct Case {
        const char* what;
        std::vector<std::string> env;
        std::string expected;
    };
    const Case cases[] = {
        {"the game's own", {}, entryClass},
        {"the player's", {"SDL_VIDEO_X11_WMCLASS=my-games"}, "my-games"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = testing_support::MakeTempFolder();
        struct Cleanup {
            std::string folder;
            ~Cleanup() { testing_support::RemoveFolder(folder); }
        } cleanup{folder};
        Child xvfb;
        const std::optional<std::string> display = StartXvfb(xvfb, folder);
        ASSERT_TRUE(display) << "Xvfb did not come up: " << ReadAll(folder + "/xvfb.err");
        std::vector<std::string> env = c.env;
        env.push_back("DISPLAY=" + *display);
        Child game;
        ASSERT_TRUE(
            game.Start({TWIRLIX_BINARY, "--data-dir", folder + "/data", "--size", "360x640"}, env,
                       folder + "/game.out", folder + "/game.err"));
        const std::string xenv = "DISPLAY=" + *display + " ";
        const GameWindow window = FindGameWindow(xenv);
        ASSERT_FALSE(window.id.empty())
            << "no window named Twirlix: " << ReadAll(folder + "/game.err");
        // WM_CLASS(STRING) = "instance", "class"
        const std::string expected = "\"" + c.expected + "\", \"" + c.expected + "\"";
        EXPECT_NE(RunShell(xenv + "xprop -id " + window.id + " WM_CLASS").find(expected),
                  std::string::npos)
            << RunShell(xenv + "xprop -id " + window.id + " WM_CLASS");
        game.Stop(SIGTERM, 5);
        xvfb.Stop(SIGTERM, 3);
    }
}

}  // namespace
