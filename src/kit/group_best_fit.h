#pragma once
// Labels that stand side by side share one font size: every text with the same group number is
// fitted on its own, and the whole group then takes the smallest of the sizes found. A start or
// a text change anywhere in the group re-fits all of it one frame later, once per frame at most.
#include <optional>
#include <string>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace engine {
class Text;
}

class GroupBestFit : public engine::Component {
  public:
    /// The text on the same object, fetched when the component is created.
    engine::Ref<engine::Text> textComponent;
    /// The text as it was at the end of the previous frame; empty until the first frame.
    std::optional<std::string> lastText;
    /// Scene data: the group number, 0 or more.
    int groupID = 0;

    /// Whether an active member of group `group` in this one's world holds a re-fit waiting
    /// for the next frame.
    bool GroupPending(int group) const;

    void OnCreated() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDisabled() override;
    void OnDestroyed() override;

  private:
    /// Waits one frame, then gives every active member of group `group` the smallest best-fit
    /// size among them, with best fit off. Ends at once while a re-fit of the group is pending.
    engine::Routine UpdateGroup(int group);
    /// Frees the pending re-fit held by a routine of this component that the engine has ended.
    void ReleasePending();

    /// The group whose re-fit this component's routine holds, waiting for the next frame; a
    /// group has at most one such holder among its members.
    int pendingGroup_ = -1;
};
