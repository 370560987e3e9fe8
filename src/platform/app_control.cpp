/*
 * Keeps one process-wide quit flag in the engine context; a request stays set until it is cleared.
 */
#include "platform/app_control.h"

#include "platform/backend/engine_context.h"

namespace engine {
void AppControl::RequestQuit() {
    Context().app.quitRequested = true;
}
bool AppControl::QuitRequested() {
    return Context().app.quitRequested;
}
void AppControl::ClearQuitRequest() {
    Context().app.quitRequested = false;
}
}  // namespace engine
