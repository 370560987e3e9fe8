/*
 * Steps a headless world frame by frame to check the background's colour blend and the triangles
 * that live around the view. The fixture makes a main camera, a script with four colours and, on
 * request, triangles that grow along a straight curve. Random draws come from scripted values, so
 * places, speeds and schemes can be worked out by hand. The tests that ask for a new colour run a
 * frame first, because the request is a static call that names no script.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/background_script.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/sprite_renderer.h"
#include "support/case_names.h"
#include "support/engine_doubles.h"
#include "support/headless_test.h"

using namespace engine;
using testing_support::RandomScript;

namespace {

class BackgroundTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // Called before any object is made, since EnableDrawing brings a new engine and with it a
        // new world.
        EnableDrawing(240, 480);  // a screen of aspect 0.5
        Object& camObject = world().CreateObject("Main Camera");
        camObject.tag = "MainCamera";
        camObject.SetPosition({1, 2, -10});
        cam = camObject.Add<Camera>();
        cam->background = Color(0, 0, 0, 1);
        bg = world().CreateObject("Background").Add<BackgroundScript>();
        // Colours go in pairs, background first and triangles second: scheme 1 is blue behind
        // half-transparent yellow.
        bg->colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                      Color(1, 1, 0, 0.5f)};
    }

    BackgroundTriangle* AddTriangle(float delay = 0) {
        Object& o = world().CreateObject("triangle");
        o.Add<SpriteRenderer>()->color = Color(0, 0, 0, 1);
        auto* t = o.Add<BackgroundTriangle>();
        // The scale is twice the elapsed share of the life: a quarter of the way through it is
        // 0.5.
        t->curve = Curve::Linear({{0, 0}, {1, 2}});
        t->startDelay = delay;
        return t;
    }

    Camera* cam = nullptr;
    BackgroundScript* bg = nullptr;
};

TEST_F(BackgroundTest, ThirtyBlendStepsThenTheExactColour) {
    BackgroundTriangle* tri = AddTriangle();
    Step(1);
    {
        RandomScript scheme1(0.75f);  // scheme 1 of 2
        BackgroundScript::NewColor();
    }
    EXPECT_EQ(bg->colorScheme, 1);
    EXPECT_EQ(BackgroundScript::TriangleColor(), Color(1, 1, 0, 0.5f));
    EXPECT_FLOAT_EQ(cam->background.b, 0.1f);  // the first step runs at once
    // With the step already taken this makes 30. Blue goes 0.1, 0.19, 0.271 and so on, up to about
    // 0.958.
    Step(29);
    // Thirty tenths leave 0.9^30 of the way.
    EXPECT_NEAR(cam->background.b, 1 - std::pow(0.9f, 30.0f), 1e-4f);
    EXPECT_NE(cam->background, Color(0, 0, 1, 1));
    auto* sr = tri->Get<SpriteRenderer>();
    EXPECT_NEAR(sr->color.g, 1 - std::pow(0.9f, 30.0f), 1e-4f);
    // Tenths of the remaining way never arrive, so the 31st frame has to set the target colours
    // outright.
    Step(1);
    EXPECT_EQ(cam->background, Color(0, 0, 1, 1));
    EXPECT_EQ(sr->color, Color(1, 1, 0, 0.5f));
}

struct SchemeCase {
    int colorCount;
    float draw;
    int scheme;
};

class SchemeDraw : public BackgroundTest, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(SchemeDraw, AnOddLastColourIsNeverAScheme) {
    // Five colours make 5 / 2 = 2 schemes. A draw of 1.0 times 2 would give index 2, so it has to
    // be held at the last scheme, 1.
    bg->colors.resize(static_cast<size_t>(GetParam().colorCount), Color(0.5f, 0.5f, 0.5f, 1));
    Step(1);
    {
        RandomScript draw(GetParam().draw);
        BackgroundScript::NewColor();
    }
    EXPECT_EQ(bg->colorScheme, GetParam().scheme);
}

INSTANTIATE_TEST_SUITE_P(Counts, SchemeDraw,
                         ::testing::Values(SchemeCase{4, 0.49f, 0}, SchemeCase{4, 1.0f, 1},
                                           SchemeCase{5, 1.0f, 1}, SchemeCase{6, 1.0f, 2}),
                         [](const auto& p) {
                             return testing_support::CaseName(
                                 std::to_string(p.param.colorCount) + " colours draw " +
                                 std::to_string(static_cast<int>(p.param.draw * 100)) + " percent");
                         });

TEST_F(BackgroundTest, TrianglesLiveAroundTheViewAndGrowAlongTheirCurve) {
    // x, y, life length, turn speed: the upper ends of every range.
    RandomScript script(1.0f);
    BackgroundTriangle* tri = AddTriangle();
    Step(1, 1.0 / 60);
    Object& o = tri->object();
    // Camera (1, 2), size 5, aspect 0.5: x up to 1 + 3.75, y up to 2 + 10.
    EXPECT_FLOAT_EQ(o.Position().x, 4.75f);
    EXPECT_FLOAT_EQ(o.Position().y, 12);
    EXPECT_FLOAT_EQ(o.Position().z, 5);
    EXPECT_FLOAT_EQ(tri->rotateSpeed, 30);
    // The first step of the life runs in the triangle's first frame, at t = 0.
    EXPECT_NEAR(o.LocalScale().x, 2 * (1.0f / 60) / 15, 1e-5f);
    // 14.5 s more bring the age to about 14.517 s of a 15 s life, so the triangle is still in its
    // first place.
    Step(58, 0.25);
    EXPECT_NEAR(o.LocalScale().x, 2 * (1.0f / 60 + 58 * 0.25f) / 15, 1e-4f);
    EXPECT_FLOAT_EQ(o.Position().y, 12);
    script.Set(0.0f);
    // The ages are now 14.767 s and 15.017 s: the second frame ends the life and takes the new
    // draws of 0.
    Step(2, 0.25);  // t reaches 1 within these: a new life at once
    // Re-placed at the lower ends once t reached 1.
    EXPECT_FLOAT_EQ(o.Position().x, 1 - 3.75f);
    EXPECT_FLOAT_EQ(o.Position().y, 2 - 2.5f);
    EXPECT_FLOAT_EQ(tri->rotateSpeed, -30);
}

TEST_F(BackgroundTest, ATriangleFarBelowTheViewIsPlacedAnewAtOnce) {
    RandomScript script(0.5f);
    BackgroundTriangle* tri = AddTriangle();
    Step(2);
    const float halfway = tri->object().LocalScale().x;
    EXPECT_GT(halfway, 0);
    // The triangle stands at y = 2 + 3.75 = 5.75, while the lowest place for a new one is now 30 -
    // 2.5 = 27.5.
    cam->object().SetPosition({1, 30, -10});  // the triangle is now far below
    Step(1);
    EXPECT_FLOAT_EQ(tri->object().Position().y, 30 + 3.75f);
    // A new life starts its growth over, so the scale drops below what two frames had built up.
    EXPECT_LT(tri->object().LocalScale().x, halfway);
}

TEST_F(BackgroundTest, ADelayedTriangleStaysHiddenUntilItsDelayHasPassed) {
    BackgroundTriangle* late = AddTriangle(1.0f);
    BackgroundTriangle* now = AddTriangle(0);
    Step(1);
    EXPECT_FALSE(late->Get<SpriteRenderer>()->enabled());
    EXPECT_TRUE(now->Get<SpriteRenderer>()->enabled());
    // 70 frames last about 1.17 s, which is past the delay of 1 s.
    Step(70, 1.0 / 60);
    EXPECT_TRUE(late->Get<SpriteRenderer>()->enabled());
}

}  // namespace
