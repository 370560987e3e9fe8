/*
 * Holds the shared HUD reference that both class-wide calls test first.
 */
#include "screens/hud.h"

engine::Ref<HUD> HUD::instance;

void HUD::NewLevel(int /*level*/) {
    if (!instance) return;
}

void HUD::GameOver(bool /*newHS*/) {
    if (!instance) return;
}
