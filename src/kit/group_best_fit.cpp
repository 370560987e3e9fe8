/*
 * Gives all texts of a group one font size. A start or a changed text launches a routine that
 * marks its own component as the group's holder, waits a frame, then measures and sets the active
 * members; meanwhile further routines for that group end at once. The mark sits in the component,
 * so it must be cleared whenever the routine is ended early.
 */
#include "kit/group_best_fit.h"

#include <climits>

#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

void GroupBestFit::OnCreated() {
    textComponent = Ref<Text>(Get<Text>());
}

void GroupBestFit::OnStart() {
    StartRoutine(UpdateGroup(groupID));
}

void GroupBestFit::OnFrame() {
    const Text* label = textComponent.get();
    if (!label) return;
    if (!lastText || *lastText != label->text) StartRoutine(UpdateGroup(groupID));
    lastText = label->text;
}

void GroupBestFit::OnDisabled() {
    // Routines die with an inactive object; a flag left set would block its group for good.
    if (!object().ActiveInHierarchy()) ReleasePending();
}

void GroupBestFit::OnDestroyed() {
    ReleasePending();
}

void GroupBestFit::ReleasePending() {
    pendingGroup_ = -1;
}

bool GroupBestFit::GroupPending(int group) const {
    for (const GroupBestFit* member : world().FindAll<GroupBestFit>())
        if (member->pendingGroup_ == group) return true;
    return false;
}

Routine GroupBestFit::UpdateGroup(int group) {
    if (group < 0) co_return;  // a negative group has no re-fit to wait on
    if (GroupPending(group)) co_return;
    pendingGroup_ = group;
    co_await NextFrame{};
    // Freed before measuring, so a text that changes from here on can ask for a new re-fit.
    pendingGroup_ = -1;

    // Keeps this value only when no member has a text, and then the second loop sets nothing
    // either.
    int smallest = INT_MAX;
    for (GroupBestFit* member : world().FindAll<GroupBestFit>()) {
        if (member->groupID != group) continue;
        Text* label = member->textComponent.get();
        if (!label) continue;
        label->SetBestFit(true);
        const int size = label->BestFitSize();
        if (size < smallest) smallest = size;
    }
    for (GroupBestFit* member : world().FindAll<GroupBestFit>()) {
        if (member->groupID != group) continue;
        Text* label = member->textComponent.get();
        if (!label) continue;
        label->SetBestFit(false);
        label->SetFontSize(smallest);
    }
}
