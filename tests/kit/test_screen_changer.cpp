// Sub-screen switching: every panel fades out, then the chosen one alone fades in.
#include <gtest/gtest.h>

#include <vector>

#include "kit/screen_changer.h"
#include "platform/ui.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Sets up three panels under one canvas, each an image with a text label below it, and a changer
// that holds them in index order. SetScreen starts a change that later steps carry through: 15
// frames of 1/60 s make the 0.25 s fade-out, the last of them swaps the active panel, and 15 more
// fade the chosen one in. `current` moves with the swap, not with the call. The checks look both
// at which panel is active and at the alpha of its graphics.
class ScreenChangerTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Object& canvas = world().CreateObject("Canvas");
        canvas.Add<Canvas>();
        changer = world().CreateObject("Changer").Add<ScreenChanger>();
        for (int i = 0; i < 3; ++i) {
            Object& panel = world().CreateObject("Panel" + std::to_string(i), &canvas);
            auto* rt = panel.Add<RectTransform>();
            rt->Stretch();
            panel.Add<UiImage>();
            Object& label = world().CreateObject("Label", &panel);
            label.Add<RectTransform>();
            label.Add<Text>()->text = "panel";
            changer->screens.push_back(Ref<RectTransform>(rt));
            // As a scene would place them: the first panel shows, the others wait hidden.
            panel.SetActive(i == 0);
        }
        Step();
    }

    Object& Panel(int i) { return changer->screens[i]->object(); }
    // Alphas of the panel's graphics (itself, then its label), hidden ones included.
    std::vector<float> Alphas(int i) {
        std::vector<float> out;
        // Passing true includes inactive objects, without which a hidden panel would give an empty
        // list and its alpha checks would pass without comparing anything.
        for (Graphic* g : Panel(i).GetAllInChildren<Graphic>(true)) out.push_back(g->Alpha());
        return out;
    }
    void ExpectAlphas(int i, float alpha, const char* when) {
        for (float a : Alphas(i)) EXPECT_NEAR(a, alpha, 1e-4f) << "panel " << i << " " << when;
    }
    void ExpectShown(int shown) {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Panel(i).ActiveSelf(), i == shown) << "panel " << i;
    }

    ScreenChanger* changer = nullptr;
};

TEST_F(ScreenChangerTest, FadesEverythingOutThenTheChosenScreenIn) {
    changer->SetScreen(1);
    Step(6);  // 0.1 of the 0.25 s
    // After 6 of 15 frames the alpha is 1 - 6/15 = 0.6.
    ExpectAlphas(0, 0.6f, "while fading out");
    ExpectAlphas(1, 1.0f, "hidden panels are not faded");
    ExpectShown(0);
    EXPECT_EQ(changer->current, 0);

    Step(9);
    ExpectShown(1);
    ExpectAlphas(1, 0.0f, "at the start of the fade-in");
    EXPECT_EQ(changer->current, 1);
    ExpectAlphas(0, 0.0f, "the panel left behind stays faded");

    Step(6);
    ExpectAlphas(1, 0.4f, "while fading in");
    Step(9);
    ExpectAlphas(1, 1.0f, "after the fade-in");
    ExpectShown(1);
}

TEST_F(ScreenChangerTest, IndexOutsideTheListIsIgnored) {
    for (int index : {-1, 3, 100}) {
        changer->SetScreen(index);
        // 20 frames are more than the 15 of a fade-out, so a change started by mistake would have
        // switched panels by now.
        Step(20);
        ExpectShown(0);
        ExpectAlphas(0, 1.0f, "after an ignored call");
        EXPECT_EQ(changer->current, 0) << "index " << index;
    }
}

TEST_F(ScreenChangerTest, SecondCallReplacesARunningChange) {
    changer->SetScreen(1);
    Step(6);
    changer->SetScreen(2);
    Step();
    // The new fade-out starts from the 0.6 already reached: 0.6 * 14/15 one frame later.
    ExpectAlphas(0, 0.56f, "after the second call");
    Step(8);  // the first change would have switched by now
    // 6 + 1 + 8 = 15 frames have passed since the first call but only 9 since the second, so panel
    // 0 must still show. The 6 steps below complete the second fade-out.
    ExpectShown(0);
    EXPECT_EQ(changer->current, 0);
    Step(6);
    ExpectShown(2);
    EXPECT_EQ(changer->current, 2);
    Step(15);
    ExpectAlphas(2, 1.0f, "after the fade-in");
    ExpectShown(2);
}

TEST_F(ScreenChangerTest, SameIndexFadesOutAndInAgain) {
    changer->SetScreen(0);
    Step(15);
    ExpectShown(0);
    ExpectAlphas(0, 0.0f, "at the turn");
    Step(15);
    ExpectAlphas(0, 1.0f, "after the fade-in");
    EXPECT_EQ(changer->current, 0);
}

TEST_F(ScreenChangerTest, FadesRunInRealTime) {
    world().SetTimeScale(0);
    changer->SetScreen(2);
    // Both halves, 15 frames each, must finish although the time scale is zero.
    Step(30);
    ExpectShown(2);
    ExpectAlphas(2, 1.0f, "with the game paused");
    world().SetTimeScale(1);
}

}  // namespace
