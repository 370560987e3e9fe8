#include "effects/background_script.h"

engine::Ref<BackgroundScript> BackgroundScript::instance;

void BackgroundScript::NewColor() {
    if (!instance) return;
}
