// The yardstick of the start, memory and window figures: the least an SDL2 program does to show
// a picture. By default it opens an offscreen software renderer of the game's headless screen
// size, makes one texture, draws one frame with it and exits. With --window it opens a window of
// that size with the accelerated renderer, as the game's window does, and draws the same frame
// once a refresh (vsync) until it is closed or killed, or for --frames N frames: the least a
// window showing a moving picture costs (bench/idle_window_cpu.sh), and with --frames 1 the
// least a window's start to its first shown frame takes.
//   twirlix_minimal_sdl [WxH] [--window [--frames N]]   (default 1080x1920)
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: twirlix_minimal_sdl [WxH] [--window [--frames N]]\n");
    return 2;
}

// One 256x256 picture, as a game's sprite would be.
SDL_Texture* Picture(SDL_Renderer* renderer) {
    const int side = 256;
    std::vector<Uint32> pixels(static_cast<size_t>(side) * side, 0xffffffffu);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, side, side);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), side * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

void Draw(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h, float offset) {
    SDL_SetRenderDrawColor(renderer, 18, 44, 62, 255);
    SDL_RenderClear(renderer);
    const SDL_FRect where{w * 0.5f - 128 + offset, h * 0.5f - 128, 256, 256};
    SDL_RenderCopyF(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
}

int Window(int w, int h, long frames) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "twirlix_minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("minimal", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          w, h, SDL_WINDOW_RESIZABLE);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC)
            : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "twirlix_minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = Picture(renderer);
    int drawW = w, drawH = h;
    SDL_GetRendererOutputSize(renderer, &drawW, &drawH);
    // The picture moves a pixel a frame, so every frame shows something new, as a game's does.
    for (long frame = 0; frames <= 0 || frame < frames; ++frame) {
        for (SDL_Event e; SDL_PollEvent(&e);)
            if (e.type == SDL_QUIT) {
                SDL_Quit();
                return 0;
            }
        Draw(renderer, texture, drawW, drawH, static_cast<float>(frame % 200 - 100));
    }
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int w = 1080, h = 1920;
    bool window = false;
    long frames = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--window") == 0)
            window = true;
        else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::strtol(argv[++i], nullptr, 10);
        else if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc)
            ++i;  // what bench/idle_window_cpu.sh gives the game; nothing is kept here
        else if (std::sscanf(argv[i], "%dx%d", &w, &h) != 2 || w <= 0 || h <= 0)
            return Usage();
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (window) return Window(w, h, frames);
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "twirlix_minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* texture = Picture(renderer);
    Draw(renderer, texture, w, h, 0);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    SDL_Quit();
    return 0;
}
