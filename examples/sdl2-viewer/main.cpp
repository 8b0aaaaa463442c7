// sdl2-viewer: a map in an SDL2 window through quimbara::SdlMapView.
//
//     sdl2-viewer [MAP] [--frames N] [--keys KEYS] [--screenshot OUT.bmp]
//                 [--outlines GROUP] [--layers FIRST:LAST]
//
// Arrow keys scroll the camera over the map (four pixels a frame, kept
// inside the map's picture); a sprite (a square drawn with SDL2's own
// calls) stands at the middle of the window, between the map's last layer
// and the ones below it. The map is loaded again when it or a file it names
// is saved. Escape or closing the window quits. MAP defaults to
// data/maps/showcase.tmx (run from bin/).
//
// For runs without a person at the keys (the end-to-end test):
// --frames N stops after N frames, --keys holds arrows for frames in turn
// ("right:20,down:5": Right for 20 frames, then Down for 5), and
// --screenshot writes the last frame as a BMP. --outlines GROUP outlines
// the objects of that object group over the map (drawObjectShapes), as a
// level designer checks triggers and collision boxes. --layers FIRST:LAST
// draws only the layers from FIRST to LAST (names at any depth; a group
// with its children: drawLayersBetween), the sprite on top.
#include <SDL.h>

#include <cstdio>
#include <string>
#include <vector>

#include <quimbara/sdl2/SdlMapView.h>
#include "Viewer.h"

namespace {

using namespace viewer;

constexpr int kSpriteSide = 24;

void drawSprite(SDL_Renderer* renderer) {
    const SDL_Rect square{(kWidth - kSpriteSide) / 2, (kHeight - kSpriteSide) / 2, kSpriteSide,
                          kSpriteSide};
    SDL_SetRenderDrawColor(renderer, 230, 40, 40, 255);
    SDL_RenderFillRect(renderer, &square);
}

bool saveScreenshot(SDL_Renderer* renderer, const std::string& path) {
    SDL_Surface* shot =
        SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    const bool saved = shot != nullptr &&
                       SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888,
                                            shot->pixels, shot->pitch) == 0 &&
                       SDL_SaveBMP(shot, path.c_str()) == 0;
    SDL_FreeSurface(shot);
    return saved;
}

int run(Options& options, SDL_Renderer* renderer) {
    quimbara::SdlMapView view(renderer);
    if (!view.load(options.map)) {
        reportLoadProblem("sdl2-viewer", view.problem());
        return 1;
    }
    int layers = static_cast<int>(view.map().layers.size());
    TMXPixelRect bounds = view.pixelBounds();
    std::string shownProblem;
    quimbara::Camera2D camera = cameraAtCorner(bounds);
    Uint32 last = SDL_GetTicks();
    for (int frame = 0; options.frames < 0 || frame < options.frames; ++frame) {
        if (quitWanted()) break;
        if (reloadWhenSaved(view, "sdl2-viewer", shownProblem)) {
            layers = static_cast<int>(view.map().layers.size());
            bounds = view.pixelBounds();
        }
        Uint8 held[SDL_NUM_SCANCODES];
        heldKeys(options, held);
        moveCamera(camera, held, bounds);
        const Uint32 now = SDL_GetTicks();
        view.update(static_cast<int>(now - last));
        last = now;

        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (!options.firstLayer.empty()) {
            if (!view.drawLayersBetween(options.firstLayer, options.lastLayer, camera)) {
                std::printf("sdl2-viewer: no layers from %s to %s\n", options.firstLayer.c_str(),
                            options.lastLayer.c_str());
                return 1;
            }
            drawSprite(renderer);
        } else {
            view.drawLayers(0, layers - 2, camera);
            drawSprite(renderer);
            view.drawLayers(layers - 1, layers - 1, camera);
        }
        if (!options.outlines.empty())
            view.drawObjectShapes(options.outlines, kOutlineColour, camera);
        if (!options.screenshot.empty() && frame + 1 == options.frames &&
            !saveScreenshot(renderer, options.screenshot)) {
            std::printf("sdl2-viewer: cannot write %s\n", options.screenshot.c_str());
            return 1;
        }
        SDL_RenderPresent(renderer);
    }
    int cornerX = 0, cornerY = 0;
    cameraCorner(camera, cornerX, cornerY);
    std::printf("bounds %d %d %d %d\ncamera %d %d\n", bounds.x, bounds.y, bounds.width,
                bounds.height, cornerX, cornerY);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::printf(
            "usage: sdl2-viewer [MAP] [--frames N] [--keys KEYS] [--screenshot OUT.bmp] "
            "[--outlines GROUP] [--layers FIRST:LAST]\n");
        return 2;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::printf("sdl2-viewer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("sdl2-viewer", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    int status = 1;
    if (renderer == nullptr)
        std::printf("sdl2-viewer: %s\n", SDL_GetError());
    else
        status = run(options, renderer);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return status;
}
