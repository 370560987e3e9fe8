// The yardstick of the start and memory figures: the least an SDL2 program does to show a
// picture. It opens an offscreen software renderer of the game's headless screen size, makes one
// texture, draws one frame with it and exits.
//   twirlix_minimal_sdl [WxH]   (default 1080x1920)
#include <SDL.h>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    int w = 1080, h = 1920;
    if (argc > 1 && std::sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        std::fprintf(stderr, "usage: twirlix_minimal_sdl [WxH]\n");
        return 2;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_Surface* screen = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = screen ? SDL_CreateSoftwareRenderer(screen) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "twirlix_minimal_sdl: %s\n", SDL_GetError());
        return 1;
    }
    // One 256x256 picture, as a game's sprite would be.
    const int side = 256;
    std::vector<Uint32> pixels(static_cast<size_t>(side) * side, 0xffffffffu);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, side, side);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), side * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, 18, 44, 62, 255);
    SDL_RenderClear(renderer);
    const SDL_FRect where{w * 0.5f - 128, h * 0.5f - 128, 256, 256};
    SDL_RenderCopyF(renderer, texture, nullptr, &where);
    SDL_RenderPresent(renderer);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(screen);
    SDL_Quit();
    return 0;
}
