// The rewarded-video service: the listener list, the test double's reports, the desktop
// service's own clip, and no service at all.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/rewarded_video.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "support/fake_rewarded_video.h"
#include "support/headless_test.h"
#include "support/log_capture.h"

using namespace engine;
using testing_support::FakeRewardedVideo;
using testing_support::LogCapture;

namespace {

// One log shared by several listeners, so comparing it with an expected vector checks the order of
// calls between listeners as well as within one.
struct Noted {
    std::vector<std::string> lines;
};

// Turns each callback into one line that starts with the listener's id. The noted pointer must be
// set before the first report, because every callback writes through it. OnError drops its
// message, so an expected error line is just "l error".
struct NoteListener : RewardedVideoListener {
    Noted* noted = nullptr;
    std::string id;
    void OnReady(const std::string& p) override { noted->lines.push_back(id + " ready " + p); }
    void OnError(const std::string&) override { noted->lines.push_back(id + " error"); }
    void OnStarted(const std::string& p) override { noted->lines.push_back(id + " started " + p); }
    void OnFinished(const std::string& p, ShowResult r) override {
        // Indexed by the numeric value of ShowResult, so the names must stay in the enum's order
        // and cover each of its values.
        static const char* names[] = {"finished", "skipped", "failed"};
        noted->lines.push_back(id + " " + names[static_cast<int>(r)] + " " + p);
    }
};

// Component and listener in one object, so the service can tie the registration to the life of
// something in the world.
struct NoteComponent : Component, NoteListener {};

class RewardedVideoTest : public testing_support::HeadlessTest {
  protected:
    NoteComponent* AddComponentListener(RewardedVideoService& service, const std::string& id) {
        auto* c = world().CreateObject(id).Add<NoteComponent>();
        c->noted = &noted;
        c->id = id;
        // Passed twice, as the listener and as the component behind it. The log and id are already
        // set, so a report may arrive at any time from here on.
        service.AddListener(c, c);
        return c;
    }
    Noted noted;
};

TEST_F(RewardedVideoTest, ListenersHearInOrderAndDestroyedComponentsAreSkipped) {
    auto owned = std::make_unique<FakeRewardedVideo>();
    // Taken before the move empties the pointer. The object stays at the same address, so the test
    // can go on driving it after the service is installed.
    FakeRewardedVideo& ads = *owned;
    RewardedVideoService::Install(std::move(owned));
    AddComponentListener(ads, "a");
    NoteListener plain;
    plain.noted = &noted;
    plain.id = "b";
    // Registered without a component, between the two that have one, so the order check covers
    // both kinds.
    ads.AddListener(&plain);
    NoteComponent* c = AddComponentListener(ads, "c");

    ads.SetReady("rewardedVideo", true);
    EXPECT_EQ(noted.lines,
              (std::vector<std::string>{"a ready rewardedVideo", "b ready rewardedVideo",
                                        "c ready rewardedVideo"}));
    noted.lines.clear();

    // Destruction is only asked for here and no frame runs before the report, so the service must
    // skip a listener whose object still exists.
    world().Destroy(&c->object());
    ads.ReportFinished("rewardedVideo", ShowResult::Finished);
    EXPECT_EQ(noted.lines,
              (std::vector<std::string>{"a finished rewardedVideo", "b finished rewardedVideo"}))
        << "a component whose destruction was asked for hears nothing more";
    Step();
    // Of the three entries, the one for "c" is gone once a frame has passed.
    EXPECT_EQ(ads.ListenerCount(), 2);
}

TEST_F(RewardedVideoTest, FakeReportsWhatTheTestDecides) {
    FakeRewardedVideo ads;
    NoteListener listener;
    listener.noted = &noted;
    listener.id = "l";
    ads.AddListener(&listener);
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    ads.SetReady("rewardedVideo", true);
    EXPECT_TRUE(ads.IsReady("rewardedVideo"));
    EXPECT_FALSE(ads.IsReady("video"));
    ads.Show("rewardedVideo");
    // Finish takes no placement name; its result goes to the placement last shown. Turning
    // readiness off afterwards adds no line, which is why only three are expected.
    ads.Finish(ShowResult::Skipped);
    ads.SetReady("rewardedVideo", false);
    EXPECT_FALSE(ads.IsReady("rewardedVideo"));
    EXPECT_EQ(ads.Shown(), std::vector<std::string>{"rewardedVideo"});
    EXPECT_EQ(noted.lines,
              (std::vector<std::string>{"l ready rewardedVideo", "l started rewardedVideo",
                                        "l skipped rewardedVideo"}));
}

// The desktop service, offering one placement.
class LocalVideoTest : public RewardedVideoTest {
  protected:
    static constexpr const char* kCaption = "Watch to earn a prize";
    void SetUp() override {
        RewardedVideoTest::SetUp();
        InstallLocal();
    }
    // Separate from SetUp so that a test can start again with a service that has not been
    // initialised.
    static void InstallLocal() {
        RewardedVideoService::Install(
            MakeLocalRewardedVideo({.placements = {"rewardedVideo"}, .caption = kCaption}));
    }
    RewardedVideoService& Local() { return RewardedVideoService::Get(); }
    // Brings the service to the point where a clip can be shown. The step delivers the ready
    // report and the clear drops it, so tests see only what they cause themselves. The listener's
    // object is kept across loads, or the scene load test would lose it before the clip ends.
    void Ready() {
        Local().Initialize("1734529");
        AddComponentListener(Local(), "l")->object().KeepAcrossLoads();
        Step();
        noted.lines.clear();
    }
    // Looked up afresh on each call, because the overlay exists only while a clip is up; null
    // means no clip.
    Object* Overlay() { return world().Find("RewardedVideoOverlay"); }
};

TEST_F(LocalVideoTest, ReadyOnlyForTheRewardedPlacementOnceInitialised) {
    EXPECT_FALSE(Local().IsReady("rewardedVideo"));
    Local().Initialize("1734529");
    // Added after Initialize, yet it still hears the ready report, because that report is held
    // until the next frame.
    AddComponentListener(Local(), "l");
    EXPECT_TRUE(noted.lines.empty()) << "reports wait for the next frame";
    Step();
    EXPECT_EQ(noted.lines, std::vector<std::string>{"l ready rewardedVideo"});
    EXPECT_TRUE(Local().IsReady("rewardedVideo"));
    EXPECT_FALSE(Local().IsReady("video"));
}

TEST_F(LocalVideoTest, ClipPlaysFiveRealSecondsOnTopOfEverything) {
    Ready();
    world().SetTimeScale(0);  // a paused game does not hold the clip up
    Local().Show("rewardedVideo");
    // The start is reported inside Show itself, with no frame in between.
    EXPECT_EQ(noted.lines, std::vector<std::string>{"l started rewardedVideo"});
    ASSERT_NE(Overlay(), nullptr);
    Canvas* canvas = Overlay()->Get<Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortOrder, 1000) << "above the scene fader's cover";
    EXPECT_NE(world().Find("RewardedVideoSkip"), nullptr);
    Object* caption = world().Find("Caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Get<Text>()->text, kCaption);
    EXPECT_FALSE(Local().IsReady("rewardedVideo")) << "one clip at a time";

    // The clip is still up after 299 frames and gone on the 300th: five seconds at 60 frames a
    // second.
    Step(299);
    EXPECT_EQ(noted.lines.size(), 1u);
    EXPECT_NE(Overlay(), nullptr);
    Step();
    EXPECT_EQ(noted.lines.back(), "l finished rewardedVideo");
    EXPECT_EQ(Overlay(), nullptr);
    EXPECT_TRUE(Local().IsReady("rewardedVideo"));
    world().SetTimeScale(1);
}

TEST_F(LocalVideoTest, SkipEndsTheClipAsSkipped) {
    Ready();
    Local().Show("rewardedVideo");
    Step(60);
    Object* skip = world().Find("RewardedVideoSkip");
    ASSERT_NE(skip, nullptr);
    // Clicked from code, so no pointer has to be routed to the button. The 60 frames before it
    // leave the clip far from its natural end.
    skip->Get<Button>()->Click();
    Step();
    EXPECT_EQ(noted.lines,
              (std::vector<std::string>{"l started rewardedVideo", "l skipped rewardedVideo"}));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalVideoTest, ClipSurvivesASceneLoad) {
    world().RegisterScene(1, "Other", [](World&) {});
    Ready();
    Local().Show("rewardedVideo");
    // Loaded before a single frame of the clip has run, so the overlay and its whole countdown
    // have to outlive the old scene.
    world().LoadSceneNow(1);
    Step(300);
    EXPECT_EQ(noted.lines.back(), "l finished rewardedVideo");
}

TEST_F(LocalVideoTest, UnreadyPlacementFailsWithAnError) {
    Ready();
    // This placement is not among those the service was given. The general error comes first, then
    // the failed result with the name, and no start is reported.
    Local().Show("video");
    Step();
    EXPECT_EQ(noted.lines, (std::vector<std::string>{"l error", "l failed video"}));
    EXPECT_EQ(Overlay(), nullptr);
}

TEST_F(LocalVideoTest, BadGameIdIsReportedOnceAndLeavesVideosOff) {
    // The second id begins with digits, so a check that stopped at the first valid part would let
    // it through.
    for (const char* id : {"", "12ab"}) {
        // A fresh service for each id, so the second is not judged by the first one's failure. The
        // component of the earlier pass is registered with the replaced service and adds no second
        // error line.
        InstallLocal();
        noted.lines.clear();
        // Must exist before Initialize to catch its diagnostic. Being made anew in each pass, it
        // counts one id only.
        LogCapture log;
        Local().Initialize(id);
        AddComponentListener(Local(), "l");
        Step();
        EXPECT_EQ(log.diagnostics.size(), 1u) << "id \"" << id << "\"";
        EXPECT_EQ(noted.lines, std::vector<std::string>{"l error"});
        EXPECT_FALSE(Local().IsReady("rewardedVideo"));
    }
}

TEST_F(RewardedVideoTest, WithNoServiceInstalledNothingIsEverReady) {
    RewardedVideoService::Install(nullptr);
    // Get still returns a usable object after null was installed, so callers need no check.
    // Initialising it reports neither ready nor error, while Show fails just as for an unready
    // placement.
    RewardedVideoService& none = RewardedVideoService::Get();
    none.Initialize("1734529");
    AddComponentListener(none, "l");
    Step();
    EXPECT_TRUE(noted.lines.empty());
    EXPECT_FALSE(none.IsReady("rewardedVideo"));
    none.Show("rewardedVideo");
    Step();
    EXPECT_EQ(noted.lines, (std::vector<std::string>{"l error", "l failed rewardedVideo"}));
    EXPECT_EQ(world().Find("RewardedVideoOverlay"), nullptr);
}

}  // namespace
