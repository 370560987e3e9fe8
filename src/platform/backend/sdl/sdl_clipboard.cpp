// The system clipboard through SDL. It needs SDL's video subsystem, which a window has; a
// headless run has none, and says so instead of pretending the text was copied.
#include <SDL.h>

#include "platform/desktop.h"

namespace engine {

namespace {

bool ClipboardReady(std::string* error) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        if (error) *error = "no display to hold a clipboard";
        return false;
    }
    return true;
}

}  // namespace

bool SetClipboardText(const std::string& text, std::string* error) {
    if (!ClipboardReady(error)) return false;
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        if (error) *error = SDL_GetError();
        return false;
    }
    return true;
}

std::string ClipboardText() {
    if (!ClipboardReady(nullptr) || !SDL_HasClipboardText()) return "";
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
}

}  // namespace engine
