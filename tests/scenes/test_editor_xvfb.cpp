// The paint-set editor in a real (virtual) X display, driven by the mouse and the keyboard: a
// click picks a set, another a slot, a drag of the value slider darkens that slot to black, a
// hue typed into its box turns another slot, and Escape quits, which rewrites the designer file
// with those two colours changed and every other set as it was, in order. Two presses of J on the
// way take two numbered screenshots. Skipped where Xvfb or xdotool is missing; the processes run in
// real time, so the checks poll with deadlines.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <string>
#include <thread>

#include "editor/editor_screen.h"
#include "game/twirlix_game.h"
#include "model/rod_paint_set.h"
#include "platform/files.h"
#include "platform/image_file.h"
#include "support/headless_test.h"
#include "support/processes.h"

namespace {

using namespace testing_support;
using engine::Color;
using engine::Vec2;

std::string ReadAll(const std::string& path) {
    return engine::ReadWholeFile(path).value_or("");
}

PaintSetList FiveSets() {
    PaintSetList sets;
    const PaintSetRarity rarities[] = {PaintSetRarity::common, PaintSetRarity::rare,
                                       PaintSetRarity::custom, PaintSetRarity::legendary,
                                       PaintSetRarity::uncommon};
    for (int i = 0; i < 5; ++i) {
        auto set = std::make_shared<RodPaintSet>(RodPaintSet().Colors(), rarities[i]);
        set->SetBall_0_Main(Color(0.2f * static_cast<float>(i), 0.5f, 0.7f, 0.9f));
        set->SetRod_Main(Color(0.9f, 0.15f * static_cast<float>(i), 0.3f, 1));
        sets.push_back(set);
    }
    return sets;
}

TEST(EditorXvfb, DragsATypedValueAndQuitRewriteOnlyTheEditedColours) {
    if (!HaveTool("Xvfb") || !HaveTool("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    const std::string folder = MakeTempFolder();
    struct Cleanup {
        std::string folder;
        ~Cleanup() { RemoveFolder(folder); }
    } cleanup{folder};
    const PaintSetList before = FiveSets();
    const std::string file = folder + "/app/Data/PresetPaints";
    ASSERT_TRUE(engine::CreateFolder(folder + "/app/Data"));
    ASSERT_TRUE(engine::WriteFileAtomic(file, TwirlixGame::RodPaintsData(before).ToJson()));

    Child xvfb;
    const std::optional<std::string> display = StartXvfb(xvfb, folder, "1280x800x24");
    ASSERT_TRUE(display) << "Xvfb did not come up: " << ReadAll(folder + "/xvfb.err");
    const std::string err = folder + "/editor.err";
    Child editor;
    // 16:9 like the layout, so the canvas scale is the same whichever side it follows.
    const int width = 960, height = 540;
    ASSERT_TRUE(editor.Start({TWIRLIX_BINARY, "--editor", "--app-data", folder + "/app",
                              "--data-dir", folder + "/data", "--size", "960x540"},
                             {"DISPLAY=" + *display, "TWIRLIX_TRACE_SCENES=1"},
                             folder + "/editor.out", err));
    ASSERT_TRUE(WaitFor(testing_support::kPatientSeconds, [&] {
        return ReadAll(err).find("scene 7 loaded") != std::string::npos;
    })) << ReadAll(err);
    const std::string env = "DISPLAY=" + *display + " ";
    const GameWindow gameWindow = FindGameWindow(env);
    ASSERT_FALSE(gameWindow.id.empty()) << "no window named Twirlix";
    ASSERT_EQ(gameWindow.width, width);
    ASSERT_EQ(gameWindow.height, height);
    const std::string& window = gameWindow.id;

    const float scale = width / editor_layout::kReference.x;
    auto at = [&](Vec2 layout) {
        return std::to_string(std::lround(layout.x * scale)) + " " +
               std::to_string(std::lround(height - layout.y * scale));
    };
    auto xdo = [&](const std::string& what) { RunShell(env + "xdotool " + what); };
    auto pause = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

    xdo("mousemove --window " + window + " " + at(editor_layout::CardCentre(3)) + " click 1");
    pause(150);
    xdo("mousemove --window " + window + " " + at(editor_layout::SlotRowCentre(3)) + " click 1");
    pause(150);
    // Press on the value track and drag left, past its end, in small steps.
    const Vec2 track = editor_layout::TrackCentre(2);
    xdo("mousemove --window " + window + " " + at(track) + " mousedown 1");
    for (int i = 0; i < 20; ++i) xdo("mousemove_relative --sync -- -10 0 sleep 0.02");
    xdo("mouseup 1");
    pause(150);
    // The rod's body gets a typed hue.
    xdo("mousemove --window " + window + " " + at(editor_layout::SlotRowCentre(5)) + " click 1");
    pause(150);
    xdo("mousemove --window " + window + " " + at(editor_layout::FieldCentre(0)) + " click 1");
    pause(150);
    xdo("type --window " + window + " --delay 30 200");
    xdo("key --window " + window + " Return");
    pause(150);
    xdo("key --window " + window + " j");
    pause(200);
    xdo("key --window " + window + " j");
    pause(300);
    xdo("key --window " + window + " Escape");
    EXPECT_TRUE(WaitFor(testing_support::kPatientSeconds, [&] { return !editor.Running(); }))
        << "Escape quits the editor";
    editor.Stop(SIGTERM, 3);
    xvfb.Stop(SIGTERM, 3);

    auto after = TwirlixGame::RodPaintsData::FromJson(ReadAll(file));
    ASSERT_TRUE(after) << ReadAll(file) << ReadAll(err);
    ASSERT_EQ(after->sets.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(after->sets[i]->Rarity(), before[i]->Rarity());
        for (int k = 0; k < RodPaintSet::kSlotCount; ++k) {
            if (i == 3 && k == 3) {
                EXPECT_EQ(after->sets[i]->SlotColor(k), Color(0, 0, 0, 0.9f))
                    << "black, alpha kept";
            } else if (i == 3 && k == 5) {
                float h = 0, s = 0, v = 0;
                engine::ColorToHsv(before[i]->Rod_Main(), h, s, v);
                const Color typed = engine::HsvColor(200.0f / 360.0f, s, v);
                const Color got = after->sets[i]->Rod_Main();
                EXPECT_NEAR(got.r, typed.r, 1e-5f);
                EXPECT_NEAR(got.g, typed.g, 1e-5f);
                EXPECT_NEAR(got.b, typed.b, 1e-5f);
                EXPECT_EQ(got.a, 1.0f);
            } else {
                EXPECT_EQ(after->sets[i]->SlotColor(k), before[i]->SlotColor(k)) << k;
            }
        }
    }
    EXPECT_EQ(after->sets[2]->Rarity(), PaintSetRarity::custom);
    for (int n : {0, 1}) {
        const auto shot = engine::ReadPngFile(folder + "/data/Screenshots/Screenshot_" +
                                              std::to_string(n) + ".png");
        ASSERT_TRUE(shot) << n << ": " << ReadAll(err);
        EXPECT_EQ(shot->width, width);
        EXPECT_EQ(shot->height, height);
    }
}

}  // namespace
