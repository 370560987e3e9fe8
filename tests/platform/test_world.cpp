// The frame loop's order, routine waits and what destroyed or hidden owners do to routines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/curve.h"
#include "platform/event.h"
#include "platform/funcs.h"
#include "platform/random.h"
#include "platform/world.h"
#include "support/case_names.h"
#include "support/engine_doubles.h"

using namespace engine;

namespace {

// Drives a World by hand, one Frame call at a time, and compares what its components noted with
// the expected log. Recorder and Waiter write through Note into the log that the WorldTest fixture
// owns, so they can note only while the fixture has both that log and the current world set.
// Tables cover the kinds of wait and what an owner does to its routines; further tests cover scene
// loads, templates and searches. The tests of random numbers, angles, curves and events at the end
// need no running world.
std::vector<std::string>* gLog = nullptr;
// Stamps each entry with the current world's frame number, so one string tells both what ran and
// when: "r.start" in the first frame becomes "r.start@1". What is noted before any frame has run
// gets "@0".
void Note(std::string s) {
    gLog->push_back(std::move(s) + "@" + std::to_string(World::Current().Time().frame));
}

// Notes every lifecycle call under its id. Anything noted before a test assigns its own id carries
// the default "r", so tests with several recorders should compare only later entries by id.
struct Recorder : Component {
    std::string id = "r";
    void OnCreated() override { Note(id + ".created"); }
    void OnEnabled() override { Note(id + ".enabled"); }
    void OnDisabled() override { Note(id + ".disabled"); }
    void OnStart() override { Note(id + ".start"); }
    void OnFrame() override { Note(id + ".frame"); }
    void OnStep() override { Note(id + ".step"); }
    void OnAfterFrame() override { Note(id + ".after"); }
    void OnDestroyed() override { Note(id + ".destroyed"); }
};

// Runs one kind of wait and notes when it resumes.
struct Waiter : Component {
    int kind = 0;  // 0 next frame, 1 end of frame, 2 seconds, 3 real seconds
    float seconds = 0;
    // Counts finished waits, so that the owner tests can tell a routine that was ended (0) from
    // one that ran through (2).
    int resumed = 0;
    void OnStart() override { StartRoutine(Run()); }
    Routine Run() {
        Note("begin");
        // Waiting twice shows that the second wait is measured from the frame in which the first
        // one resumed, not from the start of the routine.
        for (int i = 0; i < 2; ++i) {
            switch (kind) {
                case 0:
                    co_await NextFrame{};
                    break;
                case 1:
                    co_await EndOfFrame{};
                    break;
                case 2:
                    co_await Seconds{seconds};
                    break;
                default:
                    co_await RealSeconds{seconds};
                    break;
            }
            ++resumed;
            Note("resume");
        }
    }
};

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gLog = &log;
        World::SetCurrent(&world);
    }
    void TearDown() override {
        // Destroying notes "destroyed" entries, which need both the log and the current world, so
        // this comes before either is cleared. It also cannot be left to the world's own
        // destructor: log is declared after world and is therefore gone first.
        world.DestroyEverything();
        World::SetCurrent(nullptr);
        gLog = nullptr;
    }
    World world;
    std::vector<std::string> log;
};

TEST_F(WorldTest, LifecycleCallsFollowTheFrameOrder) {
    auto& o = world.CreateObject("a");
    o.Add<Recorder>();
    // 0.02 s is exactly one fixed step, so the step appears once, and ahead of the frame call.
    world.Frame(0.02);
    std::vector<std::string> expected{"r.created@0", "r.enabled@0", "r.start@1",
                                      "r.step@1",    "r.frame@1",   "r.after@1"};
    EXPECT_EQ(log, expected);
}

TEST_F(WorldTest, FixedStepsFollowGameTime) {
    auto& o = world.CreateObject("a");
    o.Add<Recorder>();
    world.SetTimeScale(0.5f);
    world.Frame(0.08);  // 0.04 s of game time: two steps
    world.SetTimeScale(1);
    // At 0.02 s a step, 1/3 s holds 16 whole steps and leaves about 0.013 s over, too little for a
    // seventeenth.
    world.Frame(1.0);  // clamped to 1/3 s: 16 steps with the leftover
    auto steps = std::count_if(log.begin(), log.end(),
                               [](const std::string& s) { return s.rfind("r.step", 0) == 0; });
    EXPECT_EQ(steps, 2 + 16);
    EXPECT_NEAR(world.Time().time, 0.04 + 1.0 / 3.0, 1e-6);
    // Real time is neither scaled nor clamped: 0.08 + 1.0, while game time above took 0.04 + 1/3.
    EXPECT_NEAR(world.Time().realTime, 1.08, 1e-9);
}

// One row of the wait table: delta is the real time handed to each frame, before timeScale
// applies, and expected is the whole log, so an extra resume fails as surely as a missing one.
struct WaitCase {
    const char* name;
    int kind;
    float seconds;
    double delta;
    float timeScale;
    std::vector<std::string> expected;
};

// Takes the parameter through WithParamInterface because WorldTest is already a Test;
// TestWithParam would bring in a second Test base.
class RoutineWaits : public WorldTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaits, ResumeInTheRightFrame) {
    const WaitCase& c = GetParam();
    world.SetTimeScale(c.timeScale);
    auto* w = world.CreateObject("w").Add<Waiter>();
    // Set before the first frame, because OnStart launches the routine that reads these fields.
    w->kind = c.kind;
    w->seconds = c.seconds;
    // Six frames bound what the log can show. With 0.25 s at 0.1 s a frame, the wait begun at 0.1
    // s ends in frame 4; the second, begun at 0.4 s, would need frame 7, so that row expects a
    // single resume.
    for (int i = 0; i < 6; ++i) world.Frame(c.delta);
    EXPECT_EQ(log, c.expected) << c.name;
}

// The tests are named by index, since the rows' names contain spaces, which a test name may not.
// With the end-of-frame wait, the first resume falls in frame 1 itself and the second wait, begun
// there, ends with frame 2.
INSTANTIATE_TEST_SUITE_P(
    Table, RoutineWaits,
    ::testing::Values(
        WaitCase{"next frame", 0, 0, 0.1, 1, {"begin@1", "resume@2", "resume@3"}},
        WaitCase{"end of frame resumes in the frame it started",
                 1,
                 0,
                 0.1,
                 1,
                 {"begin@1", "resume@1", "resume@2"}},
        WaitCase{"game seconds", 2, 0.25f, 0.1, 1, {"begin@1", "resume@4"}},
        WaitCase{
            "game seconds slowed down", 2, 0.1f, 0.1, 0.5f, {"begin@1", "resume@3", "resume@5"}},
        WaitCase{"real seconds ignore the time scale",
                 3,
                 0.2f,
                 0.1,
                 0.5f,
                 {"begin@1", "resume@3", "resume@5"}},
        WaitCase{
            "zero seconds still waits a frame", 2, 0, 0.1, 1, {"begin@1", "resume@2", "resume@3"}}),
    [](const auto& param) { return "case" + std::to_string(param.index); });

struct OwnerCase {
    const char* name;
    int action;  // 0 destroy object, 1 hide object, 2 hide parent, 3 stop routines, 4 disable
    // -1 stands for a waiter that no longer exists, as opposed to 0, one that lives but never
    // resumed.
    int resumesAfter;
};

class RoutineOwners : public WorldTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(RoutineOwners, WhatTheOwnerDoesToItsRoutines) {
    const OwnerCase& c = GetParam();
    auto& parent = world.CreateObject("p");
    auto& child = world.CreateObject("c", &parent);
    auto* w = child.Add<Waiter>();
    w->kind = 0;
    world.Frame(0.1);  // starts, waits for the next frame
    switch (c.action) {
        case 0:
            world.Destroy(&child);
            break;
        case 1:
            child.SetActive(false);
            break;
        case 2:
            parent.SetActive(false);
            break;
        case 3:
            w->StopAllRoutines();
            break;
        case 4:
            w->SetEnabled(false);
            break;
    }
    if (c.action == 1) child.SetActive(true);  // showing again does not revive it
    if (c.action == 2) parent.SetActive(true);
    // Taken before the next frame, while w can still be used even if its object is marked for
    // destruction. Afterwards only the reference may be asked, as w itself may point at nothing.
    Ref<Waiter> ref(w);
    world.Frame(0.1);
    // Two frames are just enough for both of the waiter's waits, so a routine that was kept
    // reaches 2.
    world.Frame(0.1);
    int resumed = ref ? ref->resumed : -1;
    EXPECT_EQ(resumed, c.resumesAfter) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, RoutineOwners,
                         ::testing::Values(OwnerCase{"destroyed owner: gone, no resume", 0, -1},
                                           OwnerCase{"hidden owner ends its routines", 1, 0},
                                           OwnerCase{"hidden ancestor ends them too", 2, 0},
                                           OwnerCase{"stopped routines", 3, 0},
                                           OwnerCase{"a disabled component keeps its routines", 4,
                                                     2}),
                         [](const auto& p) { return testing_support::CaseName(p.param.name); });

TEST_F(WorldTest, RoutineThatStopsItsOwnersRoutinesEndsCleanly) {
    struct SelfStopper : Component {
        int after = 0;
        void OnStart() override { StartRoutine(Run()); }
        Routine Run() {
            // Waiting first makes the stop happen inside a resumed routine, not while OnStart is
            // still launching it.
            co_await NextFrame{};
            StopAllRoutines();
            // The stop is an ordinary call, so the body runs on to this wait; it is here that it
            // must never come back.
            co_await NextFrame{};
            ++after;
        }
    };
    auto* s = world.CreateObject("s").Add<SelfStopper>();
    for (int i = 0; i < 4; ++i) world.Frame(0.1);
    EXPECT_EQ(s->after, 0);
    EXPECT_EQ(world.RunningRoutineCount(), 0);
}

TEST_F(WorldTest, RefsReadEmptyOnceDestroyedAndScenesKeepMarkedObjects) {
    world.RegisterScene(0, "A",
                        [](World& w) { w.CreateObject("fromA").Add<Recorder>()->id = "a"; });
    world.RegisterScene(1, "B", [](World& w) { w.CreateObject("fromB"); });
    world.LoadSceneNow(0);
    auto& kept = world.CreateObject("kept");
    kept.Add<Recorder>()->id = "k";
    kept.KeepAcrossLoads();
    Ref<Object> a(world.Find("fromA"));
    ASSERT_TRUE(a);
    world.LoadScene("B");
    EXPECT_TRUE(a) << "a load happens at the end of the frame";
    // The queued load is carried out within this frame, which is why the old scene's recorder is
    // noted as destroyed in frame 1.
    world.Frame(0.1);
    EXPECT_FALSE(a);
    EXPECT_NE(world.Find("kept"), nullptr);
    EXPECT_NE(world.Find("fromB"), nullptr);
    EXPECT_EQ(world.CurrentScene(), 1);
    EXPECT_NE(std::find(log.begin(), log.end(), "a.destroyed@1"), log.end());
}

// A load hands the scene it builds what the caller gave it, and nothing that an earlier load
// was given.
TEST_F(WorldTest, AScenesRequestComesWithItsLoadAndStaysUntilTheNext) {
    // Filled by the build functions, whereas current() below reads the request between loads;
    // together they show it is there during the build and after it.
    std::vector<std::string> built;  // what each build found
    const auto note = [&built](World& w) {
        const std::string* request = w.SceneRequest<std::string>();
        built.push_back(request ? *request : "none");
    };
    world.RegisterScene(0, "A", note);
    world.RegisterScene(1, "B", note);
    const auto current = [this] {
        const std::string* request = world.SceneRequest<std::string>();
        return request ? *request : "none";
    };

    world.LoadSceneNow(0, std::string("at once"));
    world.LoadScene(1, std::string("at the end of the frame"));
    EXPECT_EQ(current(), "at once") << "the scene being left keeps its own until the load";
    world.Frame(0.1);
    EXPECT_EQ(current(), "at the end of the frame");

    world.LoadScene("A", std::string("overruled"));
    // The later call replaces the waiting one, so the two lead to a single build.
    world.LoadScene("A", std::string("by name, the later one"));
    world.Frame(0.1);
    world.Frame(0.1);
    EXPECT_EQ(current(), "by name, the later one") << "kept for the scene's life";

    world.LoadScene(1, std::string("stale"));
    world.LoadScene(1);
    world.Frame(0.1);
    EXPECT_EQ(current(), "none") << "a later load without one drops the earlier one's";
    world.LoadSceneNow(0);
    EXPECT_EQ(current(), "none");

    // Seven load calls give five builds, as two of them were overruled before their frame ended.
    const std::vector<std::string> expected{"at once", "at the end of the frame",
                                            "by name, the later one", "none", "none"};
    EXPECT_EQ(built, expected);
}

// The scene is loaded with an int and read as a string. The message is matched up to the type's
// name, whose spelling depends on the compiler.
TEST(WorldDeathTest, ARequestReadAsAnotherTypeStopsTheProgram) {
    EXPECT_DEATH(
        {
            World world;
            world.RegisterScene(4, "Roll", [](World&) {});
            world.LoadSceneNow(4, 40);
            (void)world.SceneRequest<std::string>();
        },
        "scene 4 \"Roll\" was loaded with a request of type");
}

TEST_F(WorldTest, TemplatesCloneFreshCopies) {
    ObjectTemplate t("Tile", [](Object& root) {
        root.Add<Recorder>()->id = "t";
        root.world().CreateObject("sprite", &root).SetLocalPosition({0, 1, 0});
    });
    Object& a = t.Clone(world, {2, 0, 0}, Quat::Euler(0, 0, 90));
    Object& b = t.Clone(world, {5, 0, 0}, {});
    EXPECT_NE(&a, &b);
    EXPECT_EQ(a.name, "Tile");
    Vec3 sp = a.FindChild("sprite")->Position();
    // The child's local (0, 1) turns to (-1, 0), and the clone's position (2, 0) brings it to (1,
    // 0).
    EXPECT_NEAR(sp.x, 1, 1e-5);  // (0, 1) turned by 90 degrees
    EXPECT_NEAR(sp.y, 0, 1e-5);
    Object& under = t.CloneUnder(world, b);
    EXPECT_EQ(under.Parent(), &b);
}

TEST_F(WorldTest, SearchesSeeOnlyActiveObjects) {
    auto& root = world.CreateObject("root");
    auto& hidden = world.CreateObject("hidden", &root);
    hidden.Add<Recorder>();
    hidden.SetActive(false);
    EXPECT_EQ(root.GetInChildren<Recorder>(), nullptr);
    EXPECT_NE(root.GetInChildren<Recorder>(true), nullptr);
    EXPECT_EQ(world.Find("hidden"), nullptr);
}

TEST(Random, RangesFollowTheirEndRules) {
    int values[] = {0, 0, 0};
    {
        testing_support::RandomScript script(1.0f);
        EXPECT_EQ(Random::Range(-1, 2), 1) << "the top of an integer range is never drawn";
        EXPECT_EQ(Random::Range(3.0f, 5.0f), 5.0f) << "float ranges include their top";
        script.Set(0.0f);
        EXPECT_EQ(Random::Range(-1, 2), -1);
        EXPECT_EQ(Random::Range(4, 4), 4);
        script.Set(1.5f);
        EXPECT_EQ(Random::Value(), 1.0f) << "a source's values are clamped to [0, 1]";
    }
    // The script's block has closed, so these draws come from the seeded generator. About 1000 of
    // the 3000 should land on each value; the fixed seed keeps the result the same from run to
    // run.
    Random::Seed(7);
    for (int i = 0; i < 3000; ++i) values[Random::Range(0, 3)]++;
    for (int v : values) EXPECT_GT(v, 850);
    for (int i = 0; i < 1000; ++i) {
        float f = Random::Value();
        ASSERT_GE(f, 0.0f);
        ASSERT_LE(f, 1.0f);
    }
}

// A range whose min is above its max runs through zero: 340..20 holds 350 and 10 but not 30.
// Angles outside a single turn are wrapped first, so -10 counts as 350 and 380 as 20.
TEST(Funcs, IsBetweenAnglesTable) {
    struct C {
        float angle, min, max;
        bool inclusive, expected;
    } cases[] = {
        {10, 0, 20, true, true},    {0, 0, 20, true, true},     {0, 0, 20, false, false},
        {350, 340, 20, true, true}, {10, 340, 20, false, true}, {30, 340, 20, true, false},
        {-10, 340, 20, true, true}, {380, 0, 30, true, true},   {20, 340, 20, false, false},
    };
    for (const C& c : cases)
        EXPECT_EQ(Funcs::IsBetweenAngles(c.angle, c.min, c.max, c.inclusive), c.expected)
            << c.angle << " in " << c.min << ".." << c.max;
}

TEST(Funcs, ShuffleSwapsWithDrawsFromTheRest) {
    std::vector<float> script{0.0f, 0.99f, 0.5f};
    size_t at = 0;
    std::vector<int> v{1, 2, 3, 4};
    {
        testing_support::RandomScript draws([&] { return script[at++ % script.size()]; });
        Funcs::Shuffle(v);  // i=0: j=0; i=1: j=1+floor(0.99*3)=3; i=2: j=2+floor(0.5*2)=3
    }
    // The swaps take 1 2 3 4 to 1 4 3 2 at i=1 and then to 1 4 2 3 at i=2.
    EXPECT_EQ(v, (std::vector<int>{1, 4, 2, 3}));
}

TEST(Curve, HermiteBetweenKeysHeldOutside) {
    Curve lin = Curve::Linear({{0, 0}, {10, 20}});
    EXPECT_FLOAT_EQ(lin.Evaluate(5), 10);
    EXPECT_FLOAT_EQ(lin.Evaluate(-3), 0);
    EXPECT_FLOAT_EQ(lin.Evaluate(30), 20);
    EXPECT_FLOAT_EQ(lin.LastKeyTime(), 10);
    Curve flat({{0, 1, 0, 0}, {1, 3, 0, 0}});
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 2);  // symmetric ease with flat tangents
    // A straight line would give exactly 1.5 here; the ease covers 3(0.25)² - 2(0.25)³ = 0.156 of
    // the rise from 1 to 3, about 1.31.
    EXPECT_LT(flat.Evaluate(0.25f), 1.5f);
}

TEST(Event, ListenersRunInOrderAndLeaveWithTheirOwner) {
    IntEvent e;
    std::vector<int> got;
    // This recorder belongs to no world and gLog is null here, so making and deleting it must not
    // reach any of its noting calls.
    auto owner = std::make_unique<Recorder>();
    e.AddListener([&](int v) { got.push_back(v); });
    e.AddListener([&](int v) { got.push_back(v * 10); }, owner.get());
    e.Invoke(2);
    // Deleting the owner drops its listener without a call to the event, so the 3 arrives once and
    // no 30 follows.
    owner.reset();
    e.Invoke(3);
    EXPECT_EQ(got, (std::vector<int>{2, 20, 3}));
    EXPECT_EQ(e.Count(), 1);
}

}  // namespace
