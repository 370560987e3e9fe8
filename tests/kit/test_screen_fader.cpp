// Scene transitions through the fader: the cover's timing, interrupted transitions, the
// immediate fade-out used at start-up, and what happens without a fader or with two.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "kit/screen_fader.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Builds small scenes whose cameras differ in colour, starts transitions between them, and steps
// frame by frame while checking the cover's alpha, the current scene and the number of builds. A
// step is 1/60 s, so a 0.25 s fade takes 15 frames: the load comes at the end of frame 15 and the
// cover is hidden again at frame 30. The fader registers itself in the game's parts and outlives
// scene 0, which is how the helpers still reach it after a load. This colour belongs to scene 0's
// camera, and the cover is expected to take it over.
constexpr Color kStartColor = Color::Bytes(17, 44, 61);

// Runs a call once, from inside a frame's per-frame phase.
struct CallInFrame : Component {
    std::function<void()> call;
    void OnFrame() override {
        if (!call) return;
        // The call is taken out and the member cleared before it runs, so it cannot run again in
        // the next frame, and a call stored while it runs is not wiped. Clearing is needed because
        // a moved-from std::function is not guaranteed to be empty.
        auto c = std::move(call);
        call = nullptr;
        c();
    }
};

void AddCamera(World& world, Color background) {
    Object& o = world.CreateObject("Main Camera");
    o.tag = "MainCamera";
    o.Add<Camera>()->background = background;
}

Object& AddFader(World& world, const char* name) {
    Object& fader = world.CreateObject(name);
    Object& canvasObject = world.CreateObject("FaderCanvas", &fader);
    canvasObject.Add<Canvas>()->sortOrder = 1000;
    Object& cover = world.CreateObject("Cover", &canvasObject);
    cover.Add<RectTransform>()->Stretch();
    cover.Add<UiImage>();
    // Added last, when the canvas and the cover already sit below it. Nothing here hands them
    // over; the tests read them back from the fader's own `canvas` and `image`.
    fader.Add<ScreenFader>();
    return fader;
}

class ScreenFaderTest : public testing_support::HeadlessTest {
  protected:
    // Scene 0 holds the fader (unless asked not to); scenes 1 to 3 each have their own camera
    // colour and count how often they were built.
    void Build(bool withFader = true) {
        // `withFader` is captured by value because the builder runs after Build's argument may be
        // gone. `caller` points into the scene built here, so tests that go on to other scenes
        // create a new one.
        world().RegisterScene(0, "Start", [this, withFader](World& w) {
            AddCamera(w, kStartColor);
            if (withFader) AddFader(w, "ScreenFader");
            caller = w.CreateObject("Caller").Add<CallInFrame>();
        });
        for (int i = 1; i <= 3; ++i)
            world().RegisterScene(i, "Scene" + std::to_string(i), [this, i](World& w) {
                // Counts builds rather than loads asked for, so an interrupted request leaves its
                // entry at 0.
                ++builds[i];
                AddCamera(w, Color(0.1f * i, 0.2f, 0.3f));
            });
        world().LoadSceneNow(0);
        Step();
    }
    // Needs a registered fader, so it is of no use after Build(false).
    UiImage& Cover() { return *game().parts.fader->image; }
    bool CanvasActive() { return game().parts.fader->canvas->object().ActiveInHierarchy(); }

    std::map<int, int> builds;
    CallInFrame* caller = nullptr;
};

TEST_F(ScreenFaderTest, StartRegistersAndPreparesAClearCover) {
    Build();
    ASSERT_TRUE(game().parts.fader);
    ASSERT_TRUE(game().parts.fader->image);
    ASSERT_TRUE(game().parts.fader->canvas);
    EXPECT_EQ(game().parts.fader->camera.get(), Camera::Main());
    EXPECT_FLOAT_EQ(Cover().Alpha(), 0.0f);
    EXPECT_EQ(Cover().color, kStartColor);
    EXPECT_TRUE(game().parts.fader->object().KeptAcrossLoads());
    // At the start the canvas is active with a clear cover; it is switched off only once a
    // transition has ended.
    EXPECT_TRUE(CanvasActive());
}

TEST_F(ScreenFaderTest, LoadSceneFadesInLoadsThenFadesOut) {
    Build();
    ScreenFader::LoadScene(3, 0.25f);
    EXPECT_TRUE(CanvasActive());
    EXPECT_FLOAT_EQ(Cover().Alpha(), 0.0f);

    // 15 frames of 1/60 s make the 0.25 s fade-in; the load comes at the end of the last one.
    for (int f = 1; f < 15; ++f) {
        Step();
        EXPECT_NEAR(Cover().Alpha(), f / 15.0f, 1e-4f) << "fade-in frame " << f;
        EXPECT_EQ(world().CurrentScene(), 0);
    }
    Step();
    EXPECT_FLOAT_EQ(Cover().Alpha(), 1.0f);
    EXPECT_EQ(world().CurrentScene(), 3);
    EXPECT_EQ(builds[3], 1);

    // The fade-out takes frames 16 to 30 after the call; the load itself adds no extra frame.
    for (int f = 1; f < 15; ++f) {
        Step();
        EXPECT_NEAR(Cover().Alpha(), 1.0f - f / 15.0f, 1e-4f) << "fade-out frame " << f;
        EXPECT_EQ(Cover().color, kStartColor) << "the cover keeps the old scene's colour";
        EXPECT_TRUE(CanvasActive());
    }
    Step();
    EXPECT_FLOAT_EQ(Cover().Alpha(), 0.0f);
    EXPECT_FALSE(CanvasActive());
    // The fader picked up the new scene's camera for the next transition.
    EXPECT_EQ(game().parts.fader->camera.get(), Camera::Main());
    EXPECT_EQ(game().parts.fader->camera->background, Color(0.1f * 3, 0.2f, 0.3f));
    EXPECT_EQ(builds[3], 1);
}

TEST_F(ScreenFaderTest, RunsInRealTimeWhenTheGameIsPaused) {
    Build();
    world().SetTimeScale(0);
    ScreenFader::LoadScene(2, 0.25f);
    // The first 15 steps reach the load and the next 15 clear the cover, the same counts as with
    // time running.
    Step(15);
    EXPECT_EQ(world().CurrentScene(), 2);
    Step(15);
    EXPECT_FALSE(CanvasActive());
    world().SetTimeScale(1);
}

TEST_F(ScreenFaderTest, SecondLoadSceneStopsTheFirst) {
    Build();
    ScreenFader::LoadScene(3, 0.25f);
    Step(6);
    EXPECT_NEAR(Cover().Alpha(), 0.4f, 1e-4f);

    ScreenFader::LoadScene(2, 0.25f);
    EXPECT_FLOAT_EQ(Cover().Alpha(), 0.0f) << "the cover restarts from clear at once";
    Step(14);
    // 20 frames have passed since the first call, whose load would have come at frame 15. Scene 0
    // being current here shows that it was stopped.
    EXPECT_NEAR(Cover().Alpha(), 14 / 15.0f, 1e-4f);
    EXPECT_EQ(world().CurrentScene(), 0);
    Step();
    EXPECT_EQ(world().CurrentScene(), 2);
    // Much longer than the 15 frames of the fade-out, so a leftover load of scene 3 would have
    // time to appear.
    Step(40);
    EXPECT_EQ(builds[3], 0) << "the first request never reached its load";
    EXPECT_EQ(builds[2], 1);
    EXPECT_FALSE(CanvasActive());
}

TEST_F(ScreenFaderTest, SecondLoadSceneDuringTheFadeOutRestartsFromClear) {
    Build();
    ScreenFader::LoadScene(1, 0.25f);
    Step(20);  // scene 1 loaded at frame 15, the cover is fading out
    ASSERT_EQ(world().CurrentScene(), 1);
    ScreenFader::LoadScene(3, 0.25f);
    EXPECT_FLOAT_EQ(Cover().Alpha(), 0.0f);
    EXPECT_TRUE(CanvasActive());
    // This reaches frame 30 after the first call, where its own fade-out would have switched the
    // canvas off.
    Step(10);
    EXPECT_TRUE(CanvasActive()) << "the stopped fade-out must not hide the cover";
    Step(5);
    EXPECT_EQ(world().CurrentScene(), 3);
    Step(14);
    EXPECT_TRUE(CanvasActive());
    Step();
    EXPECT_FALSE(CanvasActive());
    EXPECT_EQ(builds[1], 1);
}

TEST_F(ScreenFaderTest, FadeOutSceneLoadsInTheSameFrameAndClearsTheCover) {
    Build();
    // Made from inside a frame, so that the load falls at the end of that same step.
    caller->call = [] { ScreenFader::FadeOutScene(1, 0.5f); };
    Step();
    EXPECT_EQ(world().CurrentScene(), 1) << "loaded at the end of the calling frame";
    EXPECT_FLOAT_EQ(Cover().Alpha(), 1.0f) << "the new scene appears under an opaque cover";
    // 0.5 s make 30 frames, and the first lowered alpha, 29/30, comes one frame after the load.
    for (int f = 1; f < 30; ++f) {
        Step();
        EXPECT_NEAR(Cover().Alpha(), 1.0f - f / 30.0f, 1e-4f) << "frame " << f;
    }
    Step();
    EXPECT_FLOAT_EQ(Cover().Alpha(), 0.0f);
    EXPECT_FALSE(CanvasActive());
    EXPECT_EQ(builds[1], 1);
}

TEST_F(ScreenFaderTest, WithoutAFaderScenesLoadAtOnce) {
    const std::function<void()> calls[] = {[] { ScreenFader::LoadScene(3, 0.25f); },
                                           [] { ScreenFader::FadeOutScene(3, 0.25f); }};
    Build(false);
    ASSERT_FALSE(game().parts.fader);
    int expected = 0;
    for (const auto& call : calls) {
        // A new caller for each round, since the first call replaces the scene that the earlier
        // one was built in.
        caller = world().CreateObject("Caller").Add<CallInFrame>();
        caller->call = call;
        Step();
        EXPECT_EQ(world().CurrentScene(), 3);
        EXPECT_EQ(builds[3], ++expected);
    }
}

// What a caller hands the next scene, as a game screen's own request type would.
struct Handed {
    std::string what;
};

// Scene 4 notes what each of its builds was handed.
void RegisterHandedScene(World& world, std::vector<std::string>& built) {
    // `built` is held by reference, so the vector must outlive every build of scene 4.
    world.RegisterScene(4, "Handed", [&built](World& w) {
        AddCamera(w, Color::Black());
        const Handed* handed = w.SceneRequest<Handed>();
        built.push_back(handed ? handed->what : "nothing");
    });
}

std::string HandedNow(const World& world) {
    // The request is looked up by its type, and a null result is reported as "nothing".
    const Handed* handed = world.SceneRequest<Handed>();
    return handed ? handed->what : "nothing";
}

TEST_F(ScreenFaderTest, TheSceneGetsTheRequestOfTheCallThatLoadedIt) {
    Build();
    std::vector<std::string> built;
    RegisterHandedScene(world(), built);
    struct Case {
        const char* name;
        std::function<void()> play;  // the calls, up to the frame of the load
        const char* handed;
    };
    const Case cases[] = {
        {"carried through the fade",
         [this, &built] {
             ScreenFader::LoadScene(4, 0.25f, Handed{"a price"});
             Step(14);
             EXPECT_TRUE(built.empty()) << "not before the cover is opaque";
             Step();
         },
         "a price"},
        {"a later call replaces the scene and its request",
         [this] {
             ScreenFader::LoadScene(3, 0.25f, Handed{"first"});
             // Interrupts at alpha 0.4, before the load, when the first request is still waiting
             // with its scene.
             Step(6);
             ScreenFader::LoadScene(4, 0.25f, Handed{"second"});
             Step(15);
         },
         "second"},
        {"a later call without one leaves none behind",
         [this] {
             ScreenFader::LoadScene(4, 0.25f, Handed{"stale"});
             Step(6);
             ScreenFader::LoadScene(4, 0.25f);
             Step(15);
         },
         "nothing"},
        {"carried by the fade-out of start-up",
         [this] {
             // Created in whatever scene the previous case left, because the caller from scene 0
             // has gone by then.
             world().CreateObject("Caller").Add<CallInFrame>()->call = [] {
                 ScreenFader::FadeOutScene(4, 0.5f, Handed{"the menu"});
             };
             Step();
         },
         "the menu"},
    };
    // The cases share one world and run in order, so later ones start in scene 4 already. There
    // the current scene proves little; the cleared `built` list shows that a new load took place
    // and what it carried.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        built.clear();
        c.play();
        EXPECT_EQ(world().CurrentScene(), 4);
        EXPECT_EQ(built, std::vector<std::string>{c.handed}) << "one build, with the request";
        // Lets the fade-out finish, 15 frames or 30 for the start-up case, so the next case begins
        // without a running transition.
        Step(40);
        EXPECT_FALSE(CanvasActive());
        EXPECT_EQ(HandedNow(world()), c.handed) << "the scene keeps it after the cover clears";
    }
    EXPECT_EQ(builds[3], 0) << "the interrupted load never happened";
}

TEST_F(ScreenFaderTest, WithoutAFaderTheRequestStillArrives) {
    const std::function<void()> calls[] = {
        [] { ScreenFader::LoadScene(4, 0.25f, Handed{"faded"}); },
        [] { ScreenFader::FadeOutScene(4, 0.25f, Handed{"cut"}); }};
    Build(false);
    std::vector<std::string> built;
    RegisterHandedScene(world(), built);
    for (const auto& call : calls) {
        world().CreateObject("Caller").Add<CallInFrame>()->call = call;
        // The second round reloads scene 4 from within itself, and the new request must replace
        // the old one.
        Step();
    }
    EXPECT_EQ(built, (std::vector<std::string>{"faded", "cut"}));
}

TEST_F(ScreenFaderTest, FaderOutlivesItsSceneAndASecondOneRemovesItself) {
    Build();
    ScreenFader* first = game().parts.fader.get();
    world().RegisterScene(4, "WithFader", [](World& w) {
        AddCamera(w, Color::Black());
        AddFader(w, "SecondFader");
    });
    ScreenFader::LoadScene(4, 0.25f);
    // The load comes at frame 15; two more frames let the second fader start and remove itself.
    Step(17);
    EXPECT_EQ(world().CurrentScene(), 4);
    EXPECT_EQ(game().parts.fader.get(), first);
    EXPECT_EQ(world().Find("SecondFader"), nullptr);
    EXPECT_NE(world().Find("ScreenFader"), nullptr);
    // Frame 37 lies past the 30 that the transition needs, so a hidden canvas means the first
    // fader kept running.
    Step(20);
    EXPECT_FALSE(CanvasActive()) << "the registered fader still finishes its transition";
}

}  // namespace
