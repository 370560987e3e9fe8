/*
 * Runs each change of panel as a single routine, so current is only written by a change that
 * reached its end.
 */
#include "kit/screen_changer.h"

using namespace engine;

void ScreenChanger::SetScreen(int index) {
    if (index < 0 || index >= static_cast<int>(screens.size())) return;
    // Otherwise the older change would wake from its wait and show its own panel over the newer
    // choice.
    StopAllRoutines();
    StartRoutine(Change(index));
}

Routine ScreenChanger::Change(int index) {
    for (const Ref<RectTransform>& screen : screens)
        if (RectTransform* rt = screen.get())
            for (Graphic* g : rt->object().GetAllInChildren<Graphic>())
                g->CrossFadeAlpha(0, length);
    co_await RealSeconds{length};
    for (int i = 0; i < static_cast<int>(screens.size()); ++i) {
        RectTransform* rt = screens[i].get();
        if (!rt) continue;
        if (i == index) {
            rt->object().SetActive(true);
            for (Graphic* g : rt->object().GetAllInChildren<Graphic>()) {
                // Makes the fade-in start from clear, whatever alpha the graphic had.
                g->SetAlpha(0);
                g->CrossFadeAlpha(1, length);
            }
        } else {
            rt->object().SetActive(false);
        }
    }
    current = index;
}
