// Draws a map with the installed Quimbara::sdl2 on SDL2's software renderer
// (no display) and prints what it reads back; then a refused load.
#include <SDL.h>

#include <cstdio>

#include <quimbara/sdl2/SdlMapView.h>

namespace {

void printPixel(SDL_Surface* surface, int x, int y) {
    const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    std::printf("sdl2 pixel alpha %d\n", p[3]);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) return 1;
    {
        quimbara::SdlMapView view(renderer);
        if (!view.load(argv[1])) {
            std::printf("refused: %s\n", view.problem().c_str());
            return 1;
        }
        std::printf("sdl2 layers %zu\n", view.map().layers.size());
        view.drawAllLayers(0, 0, 64, 64);
        SDL_RenderFlush(renderer);
        printPixel(surface, 8, 8);
        const bool refused = !view.load("no_such_map.tmx");
        std::printf("sdl2 refused %d, layers %zu\n", refused, view.map().layers.size());
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}
