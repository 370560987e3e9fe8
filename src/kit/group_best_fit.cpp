#include "kit/group_best_fit.h"

#include <climits>

#include "platform/ui.h"
#include "platform/world.h"

using namespace engine;

std::vector<bool> GroupBestFit::isResizing;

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
    if (pendingGroup_ < 0) return;
    const auto slot = static_cast<size_t>(pendingGroup_);
    if (slot < isResizing.size()) isResizing[slot] = false;
    pendingGroup_ = -1;
}

Routine GroupBestFit::UpdateGroup(int group) {
    if (group < 0) co_return;  // a negative group has no entry to wait on
    const auto slot = static_cast<size_t>(group);
    while (isResizing.size() < slot + 1) isResizing.push_back(false);
    if (isResizing[slot]) co_return;
    isResizing[slot] = true;
    pendingGroup_ = group;
    co_await NextFrame{};
    pendingGroup_ = -1;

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
    isResizing[slot] = false;
}
