// Texts of one group end with one shared size: the smallest size best fit finds for any of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/group_best_fit.h"
#include "platform/ui.h"
#include "support/headless_test.h"

using namespace engine;

namespace {

// Puts labels under one canvas, each with its own group number and largest best-fit size, then
// steps frames and reads back the font sizes. The rects are roomy, so a group should end at the
// smallest `largest` among its active labels. `members` keeps the labels in order of creation, and
// the tests address them by that index. The first fit comes in the second frame after the start;
// the later tests change a text, switch a label on late, or hide one while its group still waits.
class GroupBestFitTest : public testing_support::HeadlessTest {
  protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        canvas = &world().CreateObject("Canvas");
        canvas->Add<Canvas>();
    }

    /// A short text in a roomy rect, so best fit lands exactly on `largest`.
    GroupBestFit& AddMember(int group, int largest, bool active = true) {
        Object& o = world().CreateObject("Label" + std::to_string(members.size()), canvas);
        auto* rect = o.Add<RectTransform>();
        rect->sizeDelta = {1000, 300};
        auto* text = o.Add<Text>();
        text->text = "Ab";
        text->settings.bestFitMin = 10;
        text->settings.bestFitMax = largest;
        // 60 lies above the `largest` values used here, so a label that still reads 60 has not
        // been fitted.
        text->settings.fontSize = 60;
        auto* fit = o.Add<GroupBestFit>();
        fit->groupID = group;
        // Switched off only after the components are added and before any step, so an inactive
        // label already knows its text but has had no frame in which to join its group.
        o.SetActive(active);
        members.push_back(fit);
        return *fit;
    }
    // Works before the first step and for inactive labels too, because the component fetches its
    // text on creation.
    static Text& TextOf(GroupBestFit* member) { return *member->textComponent; }

    Object* canvas = nullptr;
    std::vector<GroupBestFit*> members;
};

TEST_F(GroupBestFitTest, FetchesItsOwnTextWhenCreated) {
    GroupBestFit& member = AddMember(0, 40);
    EXPECT_EQ(member.textComponent.get(), member.Get<Text>());
}

TEST_F(GroupBestFitTest, EveryMemberTakesTheSmallestSizeWithBestFitOff) {
    for (int largest : {40, 32, 36}) AddMember(0, largest);
    // 36 loses to 32 in group 0 but stands alone here, so a minimum taken across groups would show
    // up as 32.
    GroupBestFit& other = AddMember(1, 36);
    Step(2);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextOf(members[i]).settings.fontSize, 32) << i;
        EXPECT_FALSE(TextOf(members[i]).settings.bestFit) << i;
    }
    EXPECT_EQ(TextOf(&other).settings.fontSize, 36) << "another group keeps its own size";
}

TEST_F(GroupBestFitTest, AtSceneStartOneRoutinePerGroupWaitsAndTheFitComesAFrameLater) {
    for (int largest : {40, 32, 36}) AddMember(0, largest);
    AddMember(2, 20);
    Step();
    // Four labels in two groups leave two routines, one for group 0 and one for group 2.
    EXPECT_EQ(world().RunningRoutineCount(), 2) << "the later starts of a group end at once";
    EXPECT_TRUE(members[0]->GroupPending(0));
    EXPECT_FALSE(members[0]->GroupPending(1));
    EXPECT_TRUE(members[0]->GroupPending(2));
    EXPECT_EQ(TextOf(members[0]).settings.fontSize, 60) << "nothing is fitted in the first frame";

    Step();
    EXPECT_EQ(world().RunningRoutineCount(), 0);
    for (int group : {0, 1, 2}) EXPECT_FALSE(members[0]->GroupPending(group)) << group;
    EXPECT_EQ(TextOf(members[0]).settings.fontSize, 32);
    EXPECT_EQ(TextOf(members[3]).settings.fontSize, 20);
}

TEST_F(GroupBestFitTest, GroupsZeroAndFiveFitWithNoGroupBetween) {
    AddMember(0, 40);
    AddMember(5, 36);
    Step(3);
    for (int group : {0, 5}) EXPECT_FALSE(members[0]->GroupPending(group)) << group;
    EXPECT_EQ(TextOf(members[0]).settings.fontSize, 40);
    EXPECT_EQ(TextOf(members[1]).settings.fontSize, 36);
}

TEST_F(GroupBestFitTest, ATextChangeRefitsTheWholeGroupInTheNextFrame) {
    for (int largest : {40, 32, 36}) AddMember(0, largest);
    Step(3);
    ASSERT_EQ(TextOf(members[1]).settings.fontSize, 32);

    // Member 2 now fits smaller; a change of member 0's text alone triggers the re-fit.
    TextOf(members[2]).settings.bestFitMax = 24;
    TextOf(members[0]).text = "Cd";
    Step();
    // The first step after the change leaves the old size; the second brings 24, the least of 40,
    // 32 and 24.
    EXPECT_EQ(TextOf(members[1]).settings.fontSize, 32);
    Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TextOf(members[i]).settings.fontSize, 24) << i;
        EXPECT_FALSE(TextOf(members[i]).settings.bestFit) << i;
    }
}

TEST_F(GroupBestFitTest, AnInactiveMemberKeepsItsSizeUntilItJoins) {
    AddMember(0, 40);
    AddMember(0, 36);
    GroupBestFit& late = AddMember(0, 20, false);
    Step(3);
    EXPECT_EQ(TextOf(members[0]).settings.fontSize, 36);
    EXPECT_EQ(TextOf(&late).settings.fontSize, 60);

    late.object().SetActive(true);
    Step(2);
    for (GroupBestFit* member : members) EXPECT_EQ(TextOf(member).settings.fontSize, 20);
}

TEST_F(GroupBestFitTest, AGroupWhosePendingMemberWasHiddenStillRefitsLater) {
    GroupBestFit& first = AddMember(0, 40);
    AddMember(0, 36);
    Step();
    // Hidden between the frame that starts the wait and the frame that would fit.
    first.object().SetActive(false);  // its waiting routine ends with the object
    Step();
    EXPECT_FALSE(members[1]->GroupPending(0));

    TextOf(members[1]).text = "Cd";
    Step(2);
    // Only the second label is still active, so its own limit of 36 decides.
    EXPECT_EQ(TextOf(members[1]).settings.fontSize, 36);
    EXPECT_FALSE(TextOf(members[1]).settings.bestFit);
}

}  // namespace
