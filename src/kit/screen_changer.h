#pragma once
// Switches between the sub-screens (UI panels) of one scene: every panel fades out, then the
// chosen one is shown and fades in while the others are hidden. Fades run in real time.
#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/ui.h"

class ScreenChanger : public engine::Component {
  public:
    /// The sub-screens, in index order.
    std::vector<engine::Ref<engine::RectTransform>> screens;
    /// Index of the sub-screen shown; set at the end of every change.
    int current = 0;
    /// Seconds of each fade (out, then in).
    float length = 0.25f;

    /// Fades everything out, then shows sub-screen `index` and fades it in. An index outside
    /// the list is ignored; a call during a change replaces that change.
    void SetScreen(int index);

  private:
    engine::Routine Change(int index);
};
