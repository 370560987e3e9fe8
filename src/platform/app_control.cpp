/*
 * Holds one process-wide quit flag that stays set until it is explicitly cleared.
 */
#include "platform/app_control.h"

namespace engine {
namespace {
bool gQuit = false;
}
void AppControl::RequestQuit() {
    gQuit = true;
}
bool AppControl::QuitRequested() {
    return gQuit;
}
void AppControl::ClearQuitRequest() {
    gQuit = false;
}
}  // namespace engine
