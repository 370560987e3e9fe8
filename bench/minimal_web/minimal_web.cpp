// The yardstick of the browser figures (docs/performance.md): the least an SDL2 page does to
// show a picture, built with the same emscripten and SDL2 as the game's page. It opens SDL's
// window on the page's canvas at the screen's pixel ratio with the accelerated renderer
// (WebGL), makes one 256x256 texture and draws it at every animation frame, noting the time of
// the first in window.minimalMarks.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <vector>

namespace {

SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
long gFrames = 0;

void Frame() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(gRenderer, &w, &h);
    SDL_SetRenderDrawColor(gRenderer, 18, 44, 62, 255);
    SDL_RenderClear(gRenderer);
    const SDL_FRect where{static_cast<float>(w) * 0.5f - 128, static_cast<float>(h) * 0.5f - 128,
                          256, 256};
    SDL_RenderCopyF(gRenderer, gTexture, nullptr, &where);
    SDL_RenderPresent(gRenderer);
    if (++gFrames == 1) {
        EM_ASM({
            window.minimalMarks = {'first-frame' : performance.now()};
            window.dispatchEvent(new Event('minimal:first-frame'));
        });
    }
}

}  // namespace

int main() {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight);
    SDL_Window* window = SDL_CreateWindow("minimal", 0, 0, static_cast<int>(cssWidth),
                                          static_cast<int>(cssHeight), SDL_WINDOW_ALLOW_HIGHDPI);
    gRenderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (!gRenderer) return 1;
    const int side = 256;
    std::vector<Uint32> pixels(static_cast<size_t>(side) * side, 0xffffffffu);
    gTexture = SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                 side, side);
    SDL_UpdateTexture(gTexture, nullptr, pixels.data(), side * 4);
    SDL_SetTextureBlendMode(gTexture, SDL_BLENDMODE_BLEND);
    emscripten_set_main_loop(Frame, 0, false);
    return 0;
}
