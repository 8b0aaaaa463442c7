// Draws a map with the installed Quimbara::sdl2 on SDL2's software renderer
// (no display) and prints what it reads back; then a refused load; then the
// map as the one map of a world (a .world file written in the current
// folder) drawn through SdlWorldView.
#include <SDL.h>

#include <cstdio>
#include <fstream>

#include <quimbara/sdl2/SdlMapView.h>
#include <quimbara/sdl2/SdlWorldView.h>

namespace {

void printPixel(SDL_Surface* surface, int x, int y) {
    const auto* p = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    std::printf("sdl2 pixel alpha %d\n", p[3]);
}

// The map at (16, 16) of a world, seen from the world's corner: its pixel
// (8, 8) is the target's (24, 24).
bool drawWorldOf(const char* mapPath, const TMXPixelRect& bounds, SDL_Renderer* renderer,
                 SDL_Surface* surface) {
    std::ofstream("sdl2_consumer.world")
        << "{\"type\": \"world\", \"maps\": [{\"fileName\": \"" << mapPath
        << "\", \"x\": 16, \"y\": 16, \"width\": " << bounds.width
        << ", \"height\": " << bounds.height << "}]}";
    quimbara::SdlWorldView world(renderer);
    if (!world.load("sdl2_consumer.world")) return false;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    world.drawAllLayers(0, 0, 64, 64);
    SDL_RenderFlush(renderer);
    std::printf("sdl2 world maps loaded %zu, ", world.loadedCount());
    printPixel(surface, 24, 24);
    return true;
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
        if (!drawWorldOf(argv[1], view.pixelBounds(), renderer, surface)) return 1;
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return 0;
}
